// The rooms as the server keeps them, with scripted players: each connection's answers are
// recorded instead of sent, sign-ins come from a directory the test fills, and time is a manual
// clock. Refusals, host hand-over, kicks, chat, gifts, the quick game, the room list and the
// return of a dropped player.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "server/rooms/room_registry.h"
#include "unit/server/server_fixture.h"

namespace {

using namespace Tazmerin::Testing::ServerTests;

using RecordingOutbox = Tazmerin::Testing::RecordingOutbox<
    Response::FailedOperationResponse, Response::CreateRoomResponse, Response::JoinRoomResponse,
    Response::PlayerJoinedResponse, Response::PlayerLeftResponse, Response::RoomHostChangedResponse,
    Response::KickPlayerResponse, Response::RoomSettingsChangedResponse, Response::ChatMessageResponse,
    Response::GiftPlayerResponse, Response::UpdatePlayerInfoResponse, Response::QuickGameResponse,
    Response::LobbiesQueryResponse, TazmerinServer::Common::PlayerConnectionResponse>;
using Answer = RecordingOutbox::Answer;

// Drives a RoomRegistry directly through its requests and connection events, then reads from the
// outbox what each connection was told. Connection n signs in by default as account n with player
// id 100 + n, so connection 1 is player 101. Taking a connection's answers empties its list, so a
// test clears what its setup produced before the step it checks. Time stands still unless a test
// moves the clock, and a held seat runs out when ExpireHeldSeats is then called. RoomReturn builds
// on the same helpers, starting from a player who has already dropped.
class RoomRegistryTest : public RoomsFixture<RecordingOutbox> {
public: // the refusal table's cases call the helpers
    // These profile values come back in the join, avatar and room tests below, so changing them
    // here means changing the expected numbers there.
    RoomRegistryTest() : RoomsFixture({.AvatarId = 2, .Crowns = 3, .Experience = 150.0f}) {}

    // Returns whatever is waiting for the asking connection, including answers left from earlier
    // steps, so clear those first if the count matters. What the request sent to other connections
    // stays in the outbox for the test to take.
    template <class R>
    std::vector<Answer> Ask(ConnectionId connection, const R& request)
    {
        rooms.Handle(connection, request);
        return out.Take(connection);
    }

    // For requests that should be refused: the result is the Error key of the failure sent back to
    // the asker.
    template <class R>
    std::string FailureOf(ConnectionId connection, const R& request)
    {
        return Only<Response::FailedOperationResponse>(connection, Ask(connection, request)).Error;
    }

    // Signs connection in and creates a room; returns its code.
    std::string Create(ConnectionId connection, Request::CreateRoomRequest request = {})
    {
        SignIn(connection);
        return Only<Response::CreateRoomResponse>(connection, Ask(connection, request)).RoomCode;
    }

    // Seats the connection in the room and returns the answer it got. The announcement to those
    // already seated is left in their lists.
    Response::JoinRoomResponse Join(ConnectionId connection, const std::string& code)
    {
        // A connection signed in beforehand keeps its profile. The kick test relies on this:
        // connection 7 signs in as account 2 with id 300 and must still be that account when it
        // joins another room.
        if (!players.signedIn.contains(connection)) {
            SignIn(connection);
        }
        return Only<Response::JoinRoomResponse>(connection, Ask(connection, Request::JoinRoomRequest{code, false}));
    }

    // Creates a room of `count` players on connections first, first + 1, ...
    std::string Fill(ConnectionId first, int count, Request::CreateRoomRequest request = {})
    {
        const std::string code = Create(first, request);
        for (int index = 1; index < count; ++index) {
            Join(first + static_cast<ConnectionId>(index), code);
        }
        // Draining waits until everyone is seated, because each join is announced to the earlier
        // players. In Fill(1, 3) connection 1 hears of both 2 and 3, and clearing it inside the
        // joining loop would leave the later announcement behind.
        for (int index = 0; index < count; ++index) {
            out.Take(first + static_cast<ConnectionId>(index));
        }
        return code;
    }

    // Words, Awards and NextPlayerId are left at their defaults here, unlike in the match tests.
    // With no word data a start by the host ends in FeatureUnavailable, which one of the refusal
    // cases expects.
    RoomRegistry rooms{{out, log, clock, players}, {}, 99};
};

TEST_F(RoomRegistryTest, CreatingGivesAFiveCharacterCodeAndTheHostsNameAsTitle)
{
    SignIn(1);
    const auto created = Only<Response::CreateRoomResponse>(
        1, Ask(1, Request::CreateRoomRequest{.GameMode = 2, .GameType = 0, .GameLanguage = 1, .GameSpeed = 2, .IsPrivate = true}));
    EXPECT_EQ(created.RoomTitle, "Player 1");
    EXPECT_EQ(created.GameMode, 2);
    EXPECT_EQ(created.GameLanguage, 1);
    EXPECT_EQ(created.GameSpeed, 2);
    EXPECT_TRUE(created.IsPrivate);
    ASSERT_EQ(created.RoomCode.size(), 5u);
    // The code is generated, so the test checks its shape, five characters from the alphabet, and
    // then that the registry finds the room under it.
    for (const char character : created.RoomCode) {
        EXPECT_NE(RoomCodes::kAlphabet.find(character), std::string_view::npos) << created.RoomCode;
    }
    ASSERT_NE(rooms.Find(created.RoomCode), nullptr);
    EXPECT_EQ(rooms.Find(created.RoomCode)->HostId(), Id(1));
}

TEST_F(RoomRegistryTest, AJoinerGetsTheOthersAndTheOthersGetTheJoiner)
{
    const std::string code = Create(1);
    std::string lower = code;
    for (char& character : lower) {
        // std::tolower is undefined for negative values other than EOF, and a plain char may be
        // signed, hence the cast to unsigned char first.
        character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    }
    // Joining with the lower-case form must reach the same room, and the answer carries the code
    // in its original spelling.
    const auto joined = Join(2, lower);
    EXPECT_EQ(joined.RoomCode, code);
    EXPECT_EQ(joined.HostId, Id(1));
    ASSERT_EQ(joined.Players.size(), 1u); // the client adds itself
    EXPECT_EQ(joined.Players[0].Id, Id(1));
    EXPECT_EQ(joined.Players[0].UserName, "Player 1");
    EXPECT_EQ(joined.Players[0].AvatarId, 2);
    EXPECT_EQ(joined.Players[0].CrownCount, 3);
    EXPECT_FLOAT_EQ(joined.Players[0].Experience, 150.0f);

    // Create already took the host's own answer, so what is left for connection 1 is the
    // announcement of the joiner.
    const auto announced = Only<Response::PlayerJoinedResponse>(1, out.Take(1));
    EXPECT_EQ(announced.Player.Id, Id(2));
    EXPECT_EQ(announced.Player.UserName, "Player 2");
}

// One row of the refusal table: attempt sets up its own situation on a fresh fixture and returns
// the key it was answered with, which must equal key. The name becomes part of the test's name, so
// it has to be unique and made of letters and digits.
struct Refusal {
    const char* name;
    std::function<std::string(RoomRegistryTest&)> attempt;
    std::string_view key;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Refusal.
// Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class RoomRefusals : public RoomRegistryTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RoomRefusals, AnswerWithTheirKey)
{
    EXPECT_EQ(GetParam().attempt(*this), GetParam().key);
}

// The unknown settings lie just past values other tests use successfully: type 1, language 4 and
// speed 2 are accepted, while 2, 5 and 3 are refused. Mode 3 can be chosen for a room but not
// started, and mode 4 cannot be chosen at all. StartModeThree also has no word data, yet expects
// ModeNotAvailable, so the mode must be checked before the words; StartByGuest likewise puts the
// host check before them. In JoinSignedOut the room is created while the argument is evaluated, so
// the joiner is the one not signed in.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoomRefusals,
    ::testing::Values(
        Refusal{"CreateSignedOut", [](RoomRegistryTest& t) { return t.FailureOf(1, Request::CreateRoomRequest{}); }, Keys::NotLoggedIn},
        Refusal{"JoinSignedOut", [](RoomRegistryTest& t) { return t.FailureOf(2, Request::JoinRoomRequest{t.Create(1), false}); },
                Keys::NotLoggedIn},
        Refusal{"UnknownType",
                [](RoomRegistryTest& t) { t.SignIn(1); return t.FailureOf(1, Request::CreateRoomRequest{.GameType = 2}); },
                Keys::InvalidRoomSettings},
        Refusal{"UnknownMode",
                [](RoomRegistryTest& t) { t.SignIn(1); return t.FailureOf(1, Request::CreateRoomRequest{.GameMode = 4}); },
                Keys::InvalidRoomSettings},
        Refusal{"UnknownLanguage",
                [](RoomRegistryTest& t) { t.SignIn(1); return t.FailureOf(1, Request::CreateRoomRequest{.GameLanguage = 5}); },
                Keys::InvalidRoomSettings},
        Refusal{"UnknownSpeed",
                [](RoomRegistryTest& t) { t.SignIn(1); return t.FailureOf(1, Request::CreateRoomRequest{.GameSpeed = 3}); },
                Keys::InvalidRoomSettings},
        Refusal{"NoSuchCode",
                [](RoomRegistryTest& t) { t.Create(1); t.SignIn(2); return t.FailureOf(2, Request::JoinRoomRequest{"ZZZZZ", false}); },
                Keys::RoomNotFound},
        Refusal{"CodeOfAnotherLength",
                [](RoomRegistryTest& t) { t.SignIn(2); return t.FailureOf(2, Request::JoinRoomRequest{"ABCDEF", false}); },
                Keys::RoomNotFound},
        Refusal{"Full",
                [](RoomRegistryTest& t) { const auto code = t.Fill(1, 8); t.SignIn(9); return t.FailureOf(9, Request::JoinRoomRequest{code, false}); },
                Keys::RoomFull},
        Refusal{"AlreadyThere",
                [](RoomRegistryTest& t) { const auto code = t.Create(1); return t.FailureOf(1, Request::JoinRoomRequest{code, false}); },
                Keys::AlreadyInRoom},
        Refusal{"KickByGuest",
                [](RoomRegistryTest& t) { t.Fill(1, 3); return t.FailureOf(2, Request::KickPlayerRequest{RoomRegistryTest::Id(3)}); }, Keys::NotHost},
        Refusal{"KickSelf", [](RoomRegistryTest& t) { t.Fill(1, 2); return t.FailureOf(1, Request::KickPlayerRequest{RoomRegistryTest::Id(1)}); },
                Keys::InvalidRequest},
        Refusal{"KickStranger", [](RoomRegistryTest& t) { t.Fill(1, 2); return t.FailureOf(1, Request::KickPlayerRequest{RoomRegistryTest::Id(7)}); },
                Keys::InvalidRequest},
        Refusal{"SettingsByGuest",
                [](RoomRegistryTest& t) { t.Fill(1, 2); return t.FailureOf(2, Request::ChangeRoomSettingRequest{}); }, Keys::NotHost},
        Refusal{"SettingsOutOfRange",
                [](RoomRegistryTest& t) { t.Fill(1, 2); return t.FailureOf(1, Request::ChangeRoomSettingRequest{.Speed = 9}); },
                Keys::InvalidRoomSettings},
        Refusal{"StartByGuest", [](RoomRegistryTest& t) { t.Fill(1, 2); return t.FailureOf(2, Request::GameStartRequest{}); },
                Keys::NotHost},
        Refusal{"StartModeThree",
                [](RoomRegistryTest& t) { t.Fill(1, 2, {.GameMode = 3}); return t.FailureOf(1, Request::GameStartRequest{}); },
                Keys::ModeNotAvailable},
        Refusal{"StartWithoutWordData",
                [](RoomRegistryTest& t) { t.Fill(1, 2); return t.FailureOf(1, Request::GameStartRequest{}); },
                Keys::FeatureUnavailable},
        Refusal{"ChatOutsideARoom",
                [](RoomRegistryTest& t) { t.SignIn(1); return t.FailureOf(1, Request::ChatMessageRequest{"hi"}); }, Keys::NotInRoom},
        Refusal{"GiftToStranger",
                [](RoomRegistryTest& t) { t.Fill(1, 2); return t.FailureOf(2, Request::GiftPlayerRequest{RoomRegistryTest::Id(5)}); },
                Keys::InvalidRequest}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoomRegistryTest, TheEarliestRemainingPlayerBecomesHostAndAnEmptyRoomGoes)
{
    const std::string code = Fill(1, 3);
    Ask(1, Request::LeaveRoomRequest{});
    // The order matters as well as the content: the others hear that 101 left before they hear
    // that 102 is the host.
    for (const ConnectionId connection : {2u, 3u}) {
        const std::vector<Answer> heard = out.Take(connection);
        ASSERT_EQ(heard.size(), 2u);
        EXPECT_EQ(std::get<Response::PlayerLeftResponse>(heard[0]).Id, Id(1));
        EXPECT_EQ(std::get<Response::RoomHostChangedResponse>(heard[1]).Id, Id(2));
    }
    EXPECT_EQ(rooms.Find(code)->HostId(), Id(2));

    // A guest leaving changes no host.
    Join(4, code);
    // Clears the announcement of player 104, so the next answer read from connection 2 can only
    // come from the expired seat.
    out.Take(2);
    rooms.OnDisconnected(3); // held
    // Exactly 60 seconds is already too long: the hold ends when the full minute is reached, while
    // at 59 seconds the seat is still kept.
    clock.steady += 60s;
    rooms.ExpireHeldSeats();
    EXPECT_EQ(Only<Response::PlayerLeftResponse>(2, out.Take(2)).Id, Id(3));

    Ask(2, Request::LeaveRoomRequest{});
    // Player 103 is gone by now, so the next in order of joining is 104, although that player
    // arrived after the first change of host.
    EXPECT_EQ(rooms.Find(code)->HostId(), Id(4));
    Ask(4, Request::LeaveRoomRequest{});
    EXPECT_EQ(rooms.Find(code), nullptr);
    EXPECT_EQ(rooms.RoomCount(), 0u);
}

TEST_F(RoomRegistryTest, AKickedPlayerIsToldAndCannotComeBackEvenOnANewConnection)
{
    const std::string code = Fill(1, 3);
    // The host receives the same two answers as the third player, the kick and then the departure.
    // The kicked player gets the kick alone.
    EXPECT_TRUE(Ask(1, Request::KickPlayerRequest{Id(2)}).size() == 2u);
    const std::vector<Answer> toKicked = out.Take(2);
    ASSERT_EQ(toKicked.size(), 1u);
    EXPECT_EQ(std::get<Response::KickPlayerResponse>(toKicked[0]).Id, Id(2));
    const std::vector<Answer> toThird = out.Take(3);
    ASSERT_EQ(toThird.size(), 2u);
    EXPECT_EQ(std::get<Response::KickPlayerResponse>(toThird[0]).Id, Id(2));
    EXPECT_EQ(std::get<Response::PlayerLeftResponse>(toThird[1]).Id, Id(2));
    EXPECT_EQ(rooms.Find(code)->Members().size(), 2u);

    EXPECT_EQ(FailureOf(2, Request::JoinRoomRequest{code, false}), Keys::KickedFromRoom);
    // Connection 7 has a new player id, 300, but the same account 2. The refusal therefore has to
    // follow the account; a ban kept by connection or player id would let this join through.
    SignIn(7, /*account*/ 2, /*player*/ 300);
    EXPECT_EQ(FailureOf(7, Request::JoinRoomRequest{code, false}), Keys::KickedFromRoom);
    // Other rooms are open to them.
    const std::string other = Create(4);
    EXPECT_EQ(Join(7, other).RoomCode, other);
}

TEST_F(RoomRegistryTest, ChatGoesToTheOthersCutAtAHundredUnitsAndAtMostOnceInTwoSeconds)
{
    Fill(1, 3);
    // 99 letters and a character outside the basic plane: the pair would be cut in half.
    const std::string text = std::string(99, 'a') + "\xF0\x9F\x98\x80" + "tail";
    // The emoji is four bytes in UTF-8 but two UTF-16 units, numbers 100 and 101 of this text. A
    // cut at 100 units would split it, so it is dropped whole and 99 letters remain.
    EXPECT_TRUE(Ask(2, Request::ChatMessageRequest{text}).empty()); // not echoed
    for (const ConnectionId connection : {1u, 3u}) {
        const auto message = Only<Response::ChatMessageResponse>(connection, out.Take(connection));
        EXPECT_EQ(message.Id, Id(2));
        EXPECT_EQ(message.Message, std::string(99, 'a'));
    }

    const std::string turkish = "Çığ düştü, şöyle öğle";
    // One millisecond short of two seconds the message is dropped. The dropped attempt does not
    // restart the wait, since the same text gets through 1 ms later, 2000 ms after the first
    // message.
    clock.steady += 1999ms;
    Ask(2, Request::ChatMessageRequest{turkish});
    EXPECT_TRUE(out.Take(1).empty());
    clock.steady += 1ms;
    Ask(2, Request::ChatMessageRequest{turkish});
    EXPECT_EQ(Only<Response::ChatMessageResponse>(1, out.Take(1)).Message, turkish);
    // The limit is the sender's own.
    Ask(3, Request::ChatMessageRequest{"me too"});
    EXPECT_EQ(Only<Response::ChatMessageResponse>(1, out.Take(1)).Message, "me too");

    // Chat text must stay out of the server's log, so fragments of two delivered messages are
    // searched for in every line written.
    for (const std::string& line : logLines) {
        EXPECT_EQ(line.find("aaaa"), std::string::npos) << line;
        EXPECT_EQ(line.find("me too"), std::string::npos) << line;
    }
}

// A message that would fill the others' chat with blank lines, turn itself around or drive a
// terminal reaches them on one line and as typed; one with nothing visible left reaches nobody.
TEST_F(RoomRegistryTest, ChatReachesTheOthersOnOneLineWithoutControls)
{
    Fill(1, 2);
    // The 98 line breaks become one space, and the direction override and the escape character
    // vanish while the printable "[31m" stays. "look" and the breaks alone make 102 units, so the
    // text has to be cleaned before it is cut at 100; otherwise nothing after the breaks would
    // arrive.
    Ask(2, Request::ChatMessageRequest{"look" + std::string(98, '\n') + "\u202Eere\x1b[31mh"});
    EXPECT_EQ(Only<Response::ChatMessageResponse>(1, out.Take(1)).Message, "look ere[31mh");
    // Steps past the sender's two-second limit, so that the silence that follows is due to the
    // empty message and not to the limit.
    clock.steady += 2s;
    Ask(2, Request::ChatMessageRequest{std::string(98, '\n') + "\u202E"});
    EXPECT_TRUE(out.Take(1).empty());
    // Nothing was shown, so nothing counts against the sender's next message.
    Ask(2, Request::ChatMessageRequest{"ok"});
    EXPECT_EQ(Only<Response::ChatMessageResponse>(1, out.Take(1)).Message, "ok");
}

TEST_F(RoomRegistryTest, GiftsGoToEveryoneAndAvatarsToTheOthers)
{
    Fill(1, 3);
    // Unlike chat, a gift is echoed to its sender, so connection 2 hears it along with the other
    // two.
    EXPECT_EQ(Only<Response::GiftPlayerResponse>(2, Ask(2, Request::GiftPlayerRequest{Id(3)})).Target, Id(3));
    for (const ConnectionId connection : {1u, 3u}) {
        const auto gift = Only<Response::GiftPlayerResponse>(connection, out.Take(connection));
        EXPECT_EQ(gift.Sender, Id(2));
        EXPECT_EQ(gift.Target, Id(3));
    }

    // The player who changed the avatar hears nothing back. The update for the others also carries
    // the experience from the profile, not just the new avatar.
    rooms.OnAvatarChanged(3, 5);
    EXPECT_TRUE(out.Take(3).empty());
    const auto update = Only<Response::UpdatePlayerInfoResponse>(1, out.Take(1));
    EXPECT_EQ(update.Id, Id(3));
    EXPECT_EQ(update.AvatarId, 5);
    EXPECT_FLOAT_EQ(update.Experience, 150.0f);
}

TEST_F(RoomRegistryTest, SettingsFromTheHostGoToEveryoneAndKeepTheGameType)
{
    const std::string code = Fill(1, 2, {.GameType = 1});
    // Handle is called directly because Ask would take the host's copy of the change, which the
    // loop below reads together with the guest's.
    rooms.Handle(1, Request::ChangeRoomSettingRequest{.Mode = 0, .Language = 4, .Speed = 1, .IsPrivate = true});
    for (const ConnectionId connection : {1u, 2u}) {
        const auto changed = Only<Response::RoomSettingsChangedResponse>(connection, out.Take(connection));
        EXPECT_EQ(changed.NewLanguage, 4);
        EXPECT_EQ(changed.NewSpeed, 1);
        EXPECT_TRUE(changed.NewLobbyIsPrivate);
    }
    // The change request names no game type, so the type 1 chosen at creation must survive it.
    EXPECT_EQ(rooms.Find(code)->Settings().GameType, 1);
}

// Each room but the expected one fails on a single point: one has 2 players against 4, one is
// private with 6, one is full with 8, and one has 7 players but another language. The connection
// ranges do not overlap, so no player sits in two rooms.
TEST_F(RoomRegistryTest, AQuickGameIsTheFullestOpenPublicRoomOfThatLanguage)
{
    Fill(1, 2, {.GameLanguage = 1});
    const std::string fullest = Fill(10, 4, {.GameLanguage = 1});
    Fill(20, 6, {.GameLanguage = 1, .IsPrivate = true});
    Fill(30, 8, {.GameLanguage = 1});
    Fill(40, 7, {.GameLanguage = 0});

    SignIn(50);
    EXPECT_EQ(Only<Response::QuickGameResponse>(50, Ask(50, Request::QuickGameRequest{1})).RoomCode, fullest);
    // When no room of the language exists, the answer is still a QuickGameResponse with an empty
    // code, not a failure.
    EXPECT_EQ(Only<Response::QuickGameResponse>(50, Ask(50, Request::QuickGameRequest{3})).RoomCode, "");
}

TEST_F(RoomRegistryTest, TheRoomListShowsAtMostFiftyPublicRoomsWithFreeSeats)
{
    const std::string hidden = Create(1, {.IsPrivate = true});
    const std::string full = Fill(2, 8);
    std::vector<std::string> open;
    // Makes 52 open rooms, two more than the list may hold, so the limit is really reached.
    for (ConnectionId connection = 100; connection < 152; ++connection) {
        open.push_back(Create(connection, {.GameType = 1, .GameLanguage = 2}));
    }
    // Connection 1 hosts the private room itself, and even its own request does not list that
    // room.
    const auto listed = Only<Response::LobbiesQueryResponse>(1, Ask(1, Request::GetLobbiesRequest{})).Lobbies;
    ASSERT_EQ(listed.size(), RoomRegistry::kListedRooms);
    EXPECT_EQ(listed[0].Code, open[0]); // oldest first
    EXPECT_EQ(listed[0].Title, "Player 100");
    EXPECT_EQ(listed[0].PlayerCount, 1);
    EXPECT_EQ(listed[0].GameType, 1);
    EXPECT_EQ(listed[0].Language, 2);
    for (const auto& room : listed) {
        EXPECT_NE(room.Code, hidden);
        EXPECT_NE(room.Code, full);
    }
}

class RoomReturn : public RoomRegistryTest {
protected:
    // Player 2 (account 2) is in player 1's room and drops.
    void SetUp() override
    {
        code = Fill(1, 3);
        // The hold starts at the clock's current time. The registry hears of the drop while the
        // directory still has the profile, and the sign-in is erased afterwards.
        rooms.OnDisconnected(2);
        players.signedIn.erase(2);
    }

    // Signs account 2 in on connection 9, which the server first gave player id 900.
    void SignInAgain()
    {
        SignIn(9, 2, 900);
        rooms.OnSignedIn(9);
    }

    // What a returning connection hears: its old player id, then the room.
    Response::JoinRoomResponse Returned(ConnectionId connection, std::int32_t oldId)
    {
        // Fatal ASSERT macros need a function returning void, so the size is tested again by hand
        // to keep heard[0] and heard[1] in range. The get_if calls and the default response let a
        // wrong answer fail the test without throwing or crashing.
        const std::vector<Answer> heard = out.Take(connection);
        EXPECT_EQ(heard.size(), 2u);
        if (heard.size() != 2u) {
            return {};
        }
        const auto* id = std::get_if<TazmerinServer::Common::PlayerConnectionResponse>(&heard[0]);
        EXPECT_TRUE(id != nullptr && id->Id == oldId);
        const auto* room = std::get_if<Response::JoinRoomResponse>(&heard[1]);
        EXPECT_NE(room, nullptr);
        return room != nullptr ? *room : Response::JoinRoomResponse{};
    }

    std::string code;
};

TEST_F(RoomReturn, WithinTheHoldTheSeatIsKeptAndTheReturnGetsItsOldIdAndTheRoom)
{
    clock.steady += 59s;
    rooms.ExpireHeldSeats();
    EXPECT_TRUE(out.Take(1).empty());
    EXPECT_EQ(rooms.Find(code)->Members().size(), 3u);
    // Someone joining meanwhile sees the held seat.
    EXPECT_EQ(Join(4, code).Players.size(), 3u);
    out.Take(1);
    out.Take(3);

    SignInAgain();
    // The directory is told once to change connection 9 from id 900 back to 102, so the player's
    // identity in the room does not change.
    EXPECT_EQ(players.renumbered, (std::vector<std::pair<ConnectionId, std::int32_t>>{{9, Id(2)}}));
    const auto room = Returned(9, Id(2));
    EXPECT_EQ(room.RoomCode, code);
    EXPECT_EQ(room.HostId, Id(1));
    // Three others are listed, 101, 103 and 104, the last of whom joined during the hold.
    ASSERT_EQ(room.Players.size(), 3u);
    for (const auto& player : room.Players) {
        EXPECT_NE(player.Id, Id(2)); // the client adds itself
    }
    // The others see no change at all: the same seat under the same id.
    for (const ConnectionId other : {1u, 3u, 4u}) {
        EXPECT_TRUE(out.Take(other).empty()) << "connection " << other;
    }
    // The returned player also keeps the second place among the members, the order that decides
    // who becomes host next.
    EXPECT_EQ(rooms.Find(code)->Members()[1].PlayerId, Id(2));

    // The seat is live again: the hold is over and chat flows both ways under the old id.
    clock.steady += 10s;
    // By now 69 seconds have passed since the drop. Had the return not ended the hold, this call
    // would remove the player.
    rooms.ExpireHeldSeats();
    EXPECT_TRUE(out.Take(1).empty());
    Ask(9, Request::ChatMessageRequest{"back"});
    EXPECT_EQ(Only<Response::ChatMessageResponse>(1, out.Take(1)).Id, Id(2));
    Ask(1, Request::ChatMessageRequest{"welcome"});
    EXPECT_EQ(Only<Response::ChatMessageResponse>(9, out.Take(9)).Id, Id(1));
    // A kick by the old id must reach the new connection, which shows that the seat now points to
    // connection 9.
    EXPECT_TRUE(Ask(1, Request::KickPlayerRequest{Id(2)}).size() == 2u);
    EXPECT_EQ(Only<Response::KickPlayerResponse>(9, out.Take(9)).Id, Id(2));
}

TEST_F(RoomReturn, AfterTheHoldThePlayerHasLeftAndSigningInGivesNoRoomNorAnId)
{
    clock.steady += 60s;
    rooms.ExpireHeldSeats();
    EXPECT_EQ(Only<Response::PlayerLeftResponse>(1, out.Take(1)).Id, Id(2));
    EXPECT_EQ(Only<Response::PlayerLeftResponse>(3, out.Take(3)).Id, Id(2));
    EXPECT_EQ(rooms.Find(code)->Members().size(), 2u);

    SignInAgain();
    EXPECT_TRUE(out.Take(9).empty());
    EXPECT_TRUE(out.Take(1).empty());
    // With no seat to return to, the new sign-in keeps the id 900 it was given.
    EXPECT_TRUE(players.renumbered.empty());
}

TEST_F(RoomReturn, AHostWhoComesBackIsStillTheHostUnderTheSameId)
{
    rooms.OnDisconnected(1);
    players.signedIn.erase(1);
    // A host's drop is not announced and hands nothing over while the seat is held, even though
    // connection 3 is the one player still connected.
    EXPECT_TRUE(out.Take(3).empty());
    EXPECT_EQ(rooms.Find(code)->HostId(), Id(1));

    SignIn(8, 1, 800);
    rooms.OnSignedIn(8);
    EXPECT_EQ(Returned(8, Id(1)).HostId, Id(1));
    EXPECT_TRUE(out.Take(3).empty());
    EXPECT_EQ(FailureOf(3, Request::KickPlayerRequest{Id(1)}), Keys::NotHost);
    // Two answers, as for the host in the kick test, show that the host's rights moved to
    // connection 8 along with the seat.
    EXPECT_EQ(Ask(8, Request::KickPlayerRequest{Id(3)}).size(), 2u);
}

TEST_F(RoomReturn, AConnectionWithASeatOfItsOwnLeavesItBeforeTakingTheHeldOne)
{
    // Connection 9 is account 7 in another room, then signs in as account 2.
    const std::string other = Create(7);
    Join(9, other);
    out.Take(7);
    out.Take(9);
    // Changes the account in place, as when one connection signs in to a second account without
    // dropping. Its player id is still 109, which is the id the other room hears leaving.
    players.signedIn[9].Account = 2;
    rooms.OnSignedIn(9);
    EXPECT_EQ(Only<Response::PlayerLeftResponse>(7, out.Take(7)).Id, Id(9));
    EXPECT_EQ(Returned(9, Id(2)).RoomCode, code);
    EXPECT_TRUE(out.Take(1).empty());
}

TEST_F(RoomReturn, SigningOutLeavesAtOnceAndATakenOverAccountKeepsItsSeat)
{
    // Signing out by choice gives no hold: the others hear of the departure with no time passing
    // and no call to ExpireHeldSeats.
    rooms.OnSignedOut(3, /*takenOver*/ false);
    EXPECT_EQ(Only<Response::PlayerLeftResponse>(1, out.Take(1)).Id, Id(3));

    // Player 1 signs in elsewhere: the seat moves with the account, and with it the id.
    rooms.OnSignedOut(1, /*takenOver*/ true);
    SignIn(8, 1, 800);
    rooms.OnSignedIn(8);
    EXPECT_EQ(Returned(8, Id(1)).RoomCode, code);
}

TEST_F(RoomRegistryTest, EachRoomEventIsOneLogLineWithTheRoomCode)
{
    const std::string code = Create(1);
    Join(2, code);
    Join(3, code);
    Ask(1, Request::KickPlayerRequest{Id(3)});
    Ask(1, Request::LeaveRoomRequest{});
    Ask(2, Request::LeaveRoomRequest{});
    // A kick gives one line and no extra "left" line. The host leaving gives two, the departure
    // and the new host, and the last player leaving also gives two, the departure and the removal
    // of the room.
    const std::vector<std::string> expected = {
        "room " + code + ": created by player 101",   "room " + code + ": player 102 joined",
        "room " + code + ": player 103 joined",       "room " + code + ": player 103 kicked",
        "room " + code + ": player 101 left",         "room " + code + ": player 102 is the host",
        "room " + code + ": player 102 left",         "room " + code + ": removed"};
    EXPECT_EQ(logLines.size(), expected.size());
    // The loop stops at the shorter list, so a missing or extra line is reported by the size check
    // above while the lines that do exist are still compared.
    for (std::size_t index = 0; index < expected.size() && index < logLines.size(); ++index) {
        // Looks for the text inside the line because the log puts the time and level in front of
        // it.
        EXPECT_NE(logLines[index].find(expected[index]), std::string::npos) << logLines[index];
    }
}

TEST(RoomCodes, TypedCodesAreMatchedWithoutCaseAndLookAlikesAreNoCode)
{
    EXPECT_EQ(RoomCodes::Normalize("ab3xy"), "AB3XY");
    EXPECT_EQ(RoomCodes::Normalize("AB3XY"), "AB3XY");
    EXPECT_EQ(RoomCodes::Normalize("AB0XY"), std::nullopt); // zero is not in the alphabet
    EXPECT_EQ(RoomCodes::Normalize("ABIXY"), std::nullopt);
    EXPECT_EQ(RoomCodes::Normalize("ABXY"), std::nullopt);
    // Spaces are not trimmed: the trailing one makes six characters, and the input is refused as
    // no code.
    EXPECT_EQ(RoomCodes::Normalize("ABXYZ "), std::nullopt);
    for (const char lookAlike : {'0', 'O', '1', 'I', 'L'}) {
        EXPECT_EQ(RoomCodes::kAlphabet.find(lookAlike), std::string_view::npos) << lookAlike;
    }
}

} // namespace
