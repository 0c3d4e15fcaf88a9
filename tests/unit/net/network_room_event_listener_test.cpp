// The room event listener: each response handler fed through the packet codec as it arrives
// from the network, with the shared state it changes and the event it raises, and each send
// operation with the request that goes out.
#include "net/network_room_event_listener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "engine/services/log.h"
#include "protocol/packet_catalog.h"
#include "support/client_state.h"

namespace {

namespace Common = TazmerinServer::Common;
namespace Request = TazmerinServer::Common::Packets::Request;
namespace Response = TazmerinServer::Common::Packets::Response;
using Tovik::Tazmerin::Session::GameSetup;
using Player = Common::Player;

// The other player ids in these tests avoid 7, so an entry with this id can only be the local
// player.
constexpr int kLocalId = 7;

// Stands in for the connection manager: its codec with the records registered, and every
// message sent kept.
class RecordingChannel final : public PacketChannel {
public:
    RecordingChannel()
    {
        // Players travel inside JoinRoomResponse and lobbies inside LobbiesQueryResponse, so the
        // codec has to know these records before such a packet passes through it.
        _codec.RegisterRecord<Common::Player>();
        _codec.RegisterRecord<Common::LobbyInfo>();
        _codec.RegisterRecord<Common::LeaderboardData>();
    }

    // The listener subscribes its handlers on this codec, which is why decoding in Receive is
    // enough to reach them.
    Common::PacketCodec& Codec() override { return _codec; }

    // Delivers one response the way the network does: as the bytes of a message.
    template <class P>
    void Receive(const P& response)
    {
        // Encoding and decoding run to the end within the call, so a test can check state and
        // events right after Receive. A field lost in serialisation would show up here as well.
        const std::vector<std::uint8_t> bytes = _codec.Encode(response);
        _codec.Decode(bytes);
    }

    // The sent messages that decode as a P, in order.
    template <class P>
    std::vector<P> SentAs() const
    {
        std::vector<P> found;
        // A separate decoder, so that replaying the sent messages does not run the listener's
        // handlers. It has no records registered, which suits the plain requests read here; a
        // packet that nests a record would need them. The callback does nothing, because Sent also
        // holds messages of types this decoder has no subscriber for.
        Common::PacketCodec decoder([](const std::string&) {});
        decoder.Subscribe<P>([&](const P& packet) { found.push_back(packet); });
        for (const auto& message : Sent) {
            decoder.Decode(message);
        }
        return found;
    }

    // Encoded messages of every type, in sending order. The size therefore counts all requests,
    // while SentAs picks out one type.
    std::vector<std::vector<std::uint8_t>> Sent;

protected:
    // The span does not own its bytes, so they are copied before the caller's buffer goes away.
    void SendMessage(std::span<const std::uint8_t> message) override { Sent.emplace_back(message.begin(), message.end()); }

private:
    Common::PacketCodec _codec;
};

// Avatar and experience follow from the id, so mixed-up players are noticed: player 2 has avatar 2
// and 20 experience. The id must fit in 16 bits for the avatar.
Player MakePlayer(std::int32_t id, const char* name, bool gameLoaded = false)
{
    Player player;
    player.Id = id;
    player.UserName = name;
    player.AvatarId = static_cast<std::int16_t>(id);
    player.GameLoaded = gameLoaded;
    player.Experience = 10.0f * static_cast<float>(id);
    return player;
}

// Gives each test a listener on a recording channel and a known local profile. Tests feed
// responses with channel.Receive or call the listener, then read the current room, the profile,
// the raised events and the sent messages.
class ListenerTest : public Tazmerin::Testing::ClientStateTest {
protected:
    void SetUp() override
    {
        ClientStateTest::SetUp();
        // The local id and the profile are shared state outside the listener, so they are set
        // again for each test, after the base class has done its own set-up.
        GameSetup::LocalPlayerId = kLocalId;
        PlayerData& profile = UserData::User();
        profile.DisplayName = "Yerel";
        profile.Experience = 250.0f;
        profile.AvatarId = 3;
        profile.CrownCount = 2;
    }

    // Joins through a real response. The list holds the other players only, since the listener
    // adds the local one itself, and the first of them becomes the host. Mode 2, type 1, language
    // 4, speed 0 and private are the starting values later tests compare with.
    std::shared_ptr<Lobby> JoinRoomOf(std::vector<Player> players)
    {
        Response::JoinRoomResponse response;
        response.RoomCode = "ABCDE";
        response.RoomTitle = "Odam";
        response.GameMode = 2;
        response.GameType = 1;
        response.GameLanguage = 4;
        response.GameSpeed = 0;
        response.IsPrivate = true;
        // Must come before the move on the next line, which empties the list. An empty list gives
        // host 0.
        response.HostId = players.empty() ? 0 : players.front().Id;
        response.Players = std::move(players);
        channel.Receive(response);
        return NetworkRoomEventListener::CurrentRoom;
    }

    // Declared before the listener, which is built on it, so it is constructed first and destroyed
    // last.
    RecordingChannel channel;
    NetworkRoomEventListener listener{channel};
};

// The listener takes every response of the catalogue but these: the player's id is the network
// manager's, and the client has no use for the other two.
TEST_F(ListenerTest, HandlesEveryResponseTheServerSends)
{
    const std::uint64_t notTheListeners[] = {Common::PlayerConnectionResponse::TypeId,
                                             Response::CountdownCompleteResponse::TypeId,
                                             Response::PlayerStatResponse::TypeId};
    // Visits each response type in the catalogue. The fixture has already built the listener, so
    // its subscriptions are in place. The comparison works both ways: a missing handler fails, and
    // so does a handler for one of the three exceptions.
    Common::AllResponses::ForEach([&]<class R>() {
        const bool handled = std::ranges::find(notTheListeners, R::TypeId) == std::end(notTheListeners);
        EXPECT_EQ(channel.Codec().IsSubscribed(R::TypeId), handled) << R::TypeName;
    });
}

TEST_F(ListenerTest, ACreatedRoomHoldsOnlyTheLocalPlayerAsHost)
{
    std::shared_ptr<Lobby> raised;
    auto subscription = listener.OnCreateRoom.Subscribe([&](const std::shared_ptr<Lobby>& room) { raised = room; });
    // The response names no player and no host. Both are filled in from the local id and the
    // profile that SetUp wrote, as the checks below show.
    channel.Receive(Response::CreateRoomResponse{.RoomTitle = "Yerel's room",
                                                 .GameMode = 1,
                                                 .GameType = 0,
                                                 .GameLanguage = 3,
                                                 .GameSpeed = 2,
                                                 .IsPrivate = true,
                                                 .RoomCode = "QWERT"});

    const std::shared_ptr<Lobby> room = NetworkRoomEventListener::CurrentRoom;
    ASSERT_TRUE(room);
    // The event, the listener and the matchmaking service share one Lobby object, so a change made
    // through one is visible through the others.
    EXPECT_EQ(raised, room);
    EXPECT_EQ(MatchmakingService::CurrentRoom, room);
    EXPECT_EQ(room->HostId, kLocalId);
    EXPECT_EQ(room->Title, "Yerel's room");
    EXPECT_EQ(room->Code, "QWERT");
    EXPECT_EQ(room->Mode, 1);
    EXPECT_EQ(room->Language, 3);
    EXPECT_EQ(room->Speed, 2);
    EXPECT_TRUE(room->IsPrivate);
    EXPECT_TRUE(room->InGamePlayers.empty());
    ASSERT_EQ(room->Players.size(), 1u);
    const Player& local = *room->Players.front();
    EXPECT_EQ(local.Id, kLocalId);
    EXPECT_EQ(local.UserName, "Yerel");
    EXPECT_FLOAT_EQ(local.Experience, 250.0f);
    EXPECT_EQ(local.AvatarId, 3);
    EXPECT_EQ(local.CrownCount, 2);
    EXPECT_FALSE(local.GameLoaded);
}

TEST_F(ListenerTest, AJoinedRoomListsTheServersPlayersThenTheLocalOne)
{
    int raised = 0;
    auto subscription = listener.OnJoinRoom.Subscribe([&](const std::shared_ptr<Lobby>&) { ++raised; });
    // Three players from the server and the appended local one make four entries, with the local
    // player at index 3. Only Ben has loaded the match, so he alone is in InGamePlayers.
    const auto room = JoinRoomOf({MakePlayer(1, "Ayşe"), MakePlayer(2, "Ben", true), MakePlayer(3, "Can")});

    ASSERT_TRUE(room);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(MatchmakingService::CurrentRoom, room);
    EXPECT_EQ(room->HostId, 1);
    EXPECT_EQ(room->Code, "ABCDE");
    EXPECT_EQ(room->GameType, 1);
    ASSERT_EQ(room->Players.size(), 4u);
    EXPECT_EQ(room->Players[0]->UserName, "Ayşe");
    EXPECT_EQ(room->Players[2]->UserName, "Can");
    EXPECT_EQ(room->Players[3]->Id, kLocalId);
    ASSERT_EQ(room->InGamePlayers.size(), 1u);
    // One object in both lists.
    EXPECT_EQ(room->InGamePlayers[0], room->Players[1]);
}

// Text from the server is cut to the protocol's limits (UTF-16 units) before anything shows
// it: names to 20, room titles to 32, chat to 100, and never inside a character.
TEST_F(ListenerTest, ServerTextIsCutToItsLimitsForDisplay)
{
    std::string longName;
    for (int i = 0; i < 500; ++i) {
        // One UTF-16 unit but two bytes in UTF-8. Twenty units are therefore the first 40 bytes,
        // which is what substr(0, 2 * 20) expects below.
        longName += "ş";
    }
    // The emoji takes two units, the 20th and the 21st. Keeping 20 units would split it, so it
    // goes entirely and 19 letters remain.
    const std::string emojiAtTheEdge = std::string(19, 'a') + "\U0001F600";
    Response::JoinRoomResponse join;
    join.RoomCode = "ABCDE";
    join.RoomTitle = std::string(200, 'T');
    join.Players = {MakePlayer(1, longName.c_str()), MakePlayer(2, emojiAtTheEdge.c_str())};
    channel.Receive(join);
    const std::shared_ptr<Lobby> room = NetworkRoomEventListener::CurrentRoom;
    ASSERT_TRUE(room);
    EXPECT_EQ(room->Title, std::string(32, 'T'));
    EXPECT_EQ(room->Players[0]->UserName, longName.substr(0, 2 * 20));
    EXPECT_EQ(room->Players[1]->UserName, std::string(19, 'a'));

    Response::PlayerJoinedResponse joined;
    joined.Player = MakePlayer(3, longName.c_str());
    // A player who arrives later comes through another handler than the join list, so the same
    // limit is checked there.
    channel.Receive(joined);
    EXPECT_EQ(room->Players.back()->UserName, longName.substr(0, 2 * 20));

    std::string chat;
    auto chatSubscription = listener.OnChatMessageReceive.Subscribe([&](int, const std::string& text) { chat = text; });
    channel.Receive(Response::ChatMessageResponse{.Id = 1, .Message = std::string(300, 'c')});
    EXPECT_EQ(chat, std::string(100, 'c'));
    // What a server should not have passed on still shows on one line and as typed: breaks are
    // one space, an override and the escape of a terminal sequence are gone.
    channel.Receive(Response::ChatMessageResponse{.Id = 1, .Message = "look" + std::string(98, '\n') +
                                                                        "\u202Eere\x1b[31mh"});
    // The raw message has 112 units, with the visible text after the 98 line breaks. A cut to 100
    // units before the cleaning would have lost "ere", so the breaks are collapsed first. Only the
    // escape character itself is removed; the "[31m" after it stays as ordinary text.
    EXPECT_EQ(chat, "look ere[31mh");

    std::vector<std::string> titles;
    // The titles are read inside the event, so they are checked as subscribers get them, already
    // cut from 90 to 32.
    auto lobbySubscription = listener.OnLobbyQuery.Subscribe([&](const Response::LobbiesQueryResponse& response) {
        for (const auto& lobby : response.Lobbies) {
            titles.push_back(lobby.Title);
        }
    });
    Response::LobbiesQueryResponse lobbies;
    lobbies.Lobbies.push_back(Common::LobbyInfo{.Title = std::string(90, 'L'), .Code = "QWERT"});
    channel.Receive(lobbies);
    EXPECT_EQ(titles, std::vector<std::string>{std::string(32, 'L')});
}

TEST_F(ListenerTest, ASecondJoinReplacesTheRoomAndLeavesTheOldOneStale)
{
    const auto first = JoinRoomOf({MakePlayer(1, "Ayşe")});
    const auto second = JoinRoomOf({MakePlayer(4, "Deniz"), MakePlayer(5, "Ece")});
    EXPECT_NE(first, second);
    EXPECT_EQ(MatchmakingService::CurrentRoom, second);
    // One server player plus the local one. The old room keeps its two entries, since the second
    // join builds a new Lobby instead of refilling this one; a holder of the old pointer sees no
    // further updates.
    EXPECT_EQ(first->Players.size(), 2u);
    EXPECT_EQ(second->Players.size(), 3u);
}

// Updates may arrive when there is no room, for example after leaving. Each of these four handlers
// has to return before it touches the room or raises its event.
TEST_F(ListenerTest, RoomUpdatesWithoutARoomChangeNothingAndRaiseNothing)
{
    int raised = 0;
    Tazmerin::Engine::SubscriptionSet subscriptions;
    subscriptions += listener.OnRoomSettingsChange.Subscribe([&] { ++raised; });
    subscriptions += listener.OnPlayerJoinRoom.Subscribe([&](const auto&) { ++raised; });
    subscriptions += listener.OnPlayerUpdate.Subscribe([&](const auto&) { ++raised; });
    subscriptions += listener.OnPlayerEliminate.Subscribe([&](const auto&) { ++raised; });

    channel.Receive(Response::RoomSettingsChangedResponse{.NewMode = 1});
    channel.Receive(Response::PlayerJoinedResponse{.Player = MakePlayer(1, "Ayşe")});
    channel.Receive(Response::UpdatePlayerInfoResponse{.Id = 1, .AvatarId = 2, .Experience = 5});
    channel.Receive(Response::EliminatePlayerResponse{.Id = 1});

    EXPECT_EQ(raised, 0);
    EXPECT_FALSE(NetworkRoomEventListener::CurrentRoom);
    EXPECT_FALSE(MatchmakingService::CurrentRoom);
}

TEST_F(ListenerTest, NewRoomSettingsAreCopiedIntoTheCurrentRoom)
{
    const auto room = JoinRoomOf({MakePlayer(1, "Ayşe")});
    int raised = 0;
    auto subscription = listener.OnRoomSettingsChange.Subscribe([&] { ++raised; });
    // All four values differ from those JoinRoomOf set, so each check below proves a copy. The
    // response carries no game type, which must stay at 1.
    channel.Receive(Response::RoomSettingsChangedResponse{.NewMode = 1, .NewLanguage = 2, .NewSpeed = 2, .NewLobbyIsPrivate = false});
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(room->Mode, 1);
    EXPECT_EQ(room->Language, 2);
    EXPECT_EQ(room->Speed, 2);
    EXPECT_FALSE(room->IsPrivate);
    EXPECT_EQ(room->GameType, 1);
}

TEST_F(ListenerTest, AJoiningPlayerWhoLoadedTheMatchLandsInBothListsOfACreatedRoom)
{
    Response::CreateRoomResponse created;
    created.RoomCode = "QWERT";
    // The created room already holds the local player at index 0, so Ben lands at 1 and Can at 2.
    channel.Receive(created);
    std::shared_ptr<Player> joined;
    auto subscription = listener.OnPlayerJoinRoom.Subscribe([&](const std::shared_ptr<Player>& player) { joined = player; });

    channel.Receive(Response::PlayerJoinedResponse{.Player = MakePlayer(2, "Ben", true)});
    channel.Receive(Response::PlayerJoinedResponse{.Player = MakePlayer(3, "Can", false)});

    const std::shared_ptr<Lobby> room = MatchmakingService::CurrentRoom;
    ASSERT_EQ(room->Players.size(), 3u);
    ASSERT_EQ(room->InGamePlayers.size(), 1u);
    EXPECT_EQ(room->InGamePlayers[0], room->Players[1]);
    // The event passes the very object stored in the room, not a copy. Can joined last, so he is
    // the one remembered.
    EXPECT_EQ(joined, room->Players[2]);
}

TEST_F(ListenerTest, APlayerUpdateChangesAvatarAndExperienceOfThatPlayerOnly)
{
    const auto room = JoinRoomOf({MakePlayer(1, "Ayşe"), MakePlayer(2, "Ben")});
    std::vector<std::shared_ptr<Player>> updated;
    auto subscription = listener.OnPlayerUpdate.Subscribe([&](const std::shared_ptr<Player>& player) { updated.push_back(player); });

    channel.Receive(Response::UpdatePlayerInfoResponse{.Id = 2, .AvatarId = 9, .Experience = 420.0f});
    // Nobody in the room has id 99, so this update is dropped without an event and the list of
    // updated players stays at one.
    channel.Receive(Response::UpdatePlayerInfoResponse{.Id = 99, .AvatarId = 1, .Experience = 1.0f});

    ASSERT_EQ(updated.size(), 1u);
    EXPECT_EQ(updated[0], room->Players[1]);
    EXPECT_EQ(room->Players[1]->AvatarId, 9);
    EXPECT_FLOAT_EQ(room->Players[1]->Experience, 420.0f);
    EXPECT_EQ(room->Players[0]->AvatarId, 1);
}

// The handler searches InGamePlayers, not Players. Only Ayşe has loaded the match, so only she can
// be marked dead.
TEST_F(ListenerTest, AnEliminationMarksTheInGamePlayerOrLogsThatThereIsNone)
{
    const auto room = JoinRoomOf({MakePlayer(1, "Ayşe", true), MakePlayer(2, "Ben")});
    std::vector<std::int32_t> eliminated;
    auto subscription = listener.OnPlayerEliminate.Subscribe(
        [&](const Response::EliminatePlayerResponse& response) { eliminated.push_back(response.Id); });

    // The capture starts before the first elimination, so the check after it shows that a player
    // who is found logs nothing.
    Tazmerin::Engine::ScopedLogCapture log;
    channel.Receive(Response::EliminatePlayerResponse{.Id = 1, .Reason = 0});
    EXPECT_FALSE(log.HasError("{CLIENT_NOT_EXIST_PLAYER_ELIMINATION}"));
    // Ben is in the room but not in the match.
    channel.Receive(Response::EliminatePlayerResponse{.Id = 2, .Reason = 1});

    EXPECT_TRUE(room->Players[0]->IsDead);
    EXPECT_FALSE(room->Players[1]->IsDead);
    EXPECT_TRUE(log.HasError("{CLIENT_NOT_EXIST_PLAYER_ELIMINATION}"));
    // The event is raised for both ids: a missing player is logged but does not stop the
    // announcement.
    EXPECT_EQ(eliminated, (std::vector<std::int32_t>{1, 2}));
}

// EventBus and listener events as "Name(value)" in the order raised.
class AwardEvents {
public:
    // The callbacks hold this object's address, so it must stay where it is while it is
    // subscribed.
    explicit AwardEvents(NetworkRoomEventListener& listener)
    {
        _subscriptions += EventBus::OnEmeraldChanged.Subscribe([this](int value) { Record("Emerald", value); });
        _subscriptions += EventBus::OnCoinChanged.Subscribe([this](int value) { Record("Coin", value); });
        // The fraction is dropped to fit the common integer form, so 202.0 is recorded as
        // Experience(202).
        _subscriptions += EventBus::OnExperienceChanged.Subscribe(
            [this](float value) { Record("Experience", static_cast<int>(value)); });
        _subscriptions += EventBus::OnLevelChanged.Subscribe([this](int value) { Record("Level", value); });
        _subscriptions += listener.OnUpdateUserData.Subscribe(
            [this](const Response::UpdateUserData& data) { Record("UpdateUserData", data.Id); });
        // This event and the next have no single number to show, so a 0 stands in and only their
        // place in the order counts.
        _subscriptions += listener.OnUpdateDisplayName.Subscribe(
            [this](const Request::UpdateDisplayNameResponse&) { Record("UpdateDisplayName", 0); });
        _subscriptions += listener.OnUnlockedAvatar.Subscribe(
            [this](const Response::UnlockAvatarResponse&) { Record("UnlockedAvatar", 0); });
    }
    std::vector<std::string> Seen;

private:
    void Record(const char* name, int value) { Seen.push_back(std::string(name) + "(" + std::to_string(value) + ")"); }
    // Declared after Seen and so destroyed before it, while the vector the callbacks append to
    // still exists.
    Tazmerin::Engine::SubscriptionSet _subscriptions;
};

TEST_F(ListenerTest, AwardsForTheLocalPlayerGoIntoTheProfileEmeraldsCoinsThenExperience)
{
    PlayerData& profile = UserData::User();
    // Amounts are added to these values: 1 + 1 gives 2 emeralds, 100 + 6 gives 106 letters and 190
    // + 12 gives 202 experience, which is level 3. Coins are kept in TotalLetters. The listener's
    // own event comes last, so its subscribers read a finished profile.
    profile.EmeraldCount = 1;
    profile.TotalLetters = 100;
    profile.Experience = 190.0f;
    AwardEvents events(listener);

    channel.Receive(Response::UpdateUserData{.Id = kLocalId, .Coin = 6, .Emerald = 1, .XP = 12});

    EXPECT_EQ(events.Seen, (std::vector<std::string>{"Emerald(2)", "Coin(106)", "Experience(202)", "Level(3)",
                                                     "UpdateUserData(7)"}));
}

TEST_F(ListenerTest, AwardsForAnotherPlayerChangeNoAmountButAreStillAnnounced)
{
    UserData::User().TotalLetters = 100;
    AwardEvents events(listener);
    // Id 8 is not the local player, so none of the amount events fires; the listener's event is
    // still raised for whoever shows the award.
    channel.Receive(Response::UpdateUserData{.Id = 8, .Coin = 6, .Emerald = 1, .XP = 12});
    EXPECT_EQ(events.Seen, (std::vector<std::string>{"UpdateUserData(8)"}));
    EXPECT_EQ(UserData::User().TotalLetters, 100);
}

TEST_F(ListenerTest, AwardsRaiseTheLevelThatTheRoomShowsForEachPlayer)
{
    auto room = std::make_shared<Lobby>();
    // The room is built by hand so that both players start from the same 95 experience.
    for (const int id : {kLocalId, 8}) {
        auto player = std::make_shared<Player>();
        player->Id = id;
        player->Experience = 95.0f;
        room->Players.push_back(player);
    }
    NetworkRoomEventListener::CurrentRoom = room;
    channel.Receive(Response::UpdateUserData{.Id = kLocalId, .Coin = 6, .Emerald = 0, .XP = 12});
    channel.Receive(Response::UpdateUserData{.Id = 8, .Coin = 6, .Emerald = 0, .XP = 4});
    // No such player is in the room, so this award must leave the others alone and not fail on the
    // missing entry.
    channel.Receive(Response::UpdateUserData{.Id = 99, .Coin = 1, .Emerald = 0, .XP = 4});
    // 95 + 12 gives 107, which is level 2. The other player gets 95 + 4 and stays at 99.
    EXPECT_EQ(room->GetPlayer(kLocalId)->Level(), 2);
    EXPECT_FLOAT_EQ(room->GetPlayer(8)->Experience, 99.0f);
    // The current room is static and would otherwise carry over into the next test.
    NetworkRoomEventListener::CurrentRoom = nullptr;
}

TEST_F(ListenerTest, ANewDisplayNameAndAnUnlockedAvatarSetTheEmeraldsBeforeTheirEvents)
{
    AwardEvents events(listener);
    // The emerald counts in both responses are new totals, not differences: 40 is replaced by 15,
    // not added to it.
    channel.Receive(Request::UpdateDisplayNameResponse{.DisplayName = "Yeni Ad", .EmeraldCount = 40});
    channel.Receive(Response::UnlockAvatarResponse{.EmeraldCount = 15, .UnlockedAvatar = "Fox"});
    EXPECT_EQ(UserData::User().DisplayName, "Yeni Ad");
    EXPECT_EQ(UserData::User().EmeraldCount, 15);
    EXPECT_EQ(events.Seen, (std::vector<std::string>{"Emerald(40)", "UpdateDisplayName(0)", "Emerald(15)",
                                                     "UnlockedAvatar(0)"}));
}

TEST_F(ListenerTest, ResponsesWithoutStateReachTheirEventsWithTheirValues)
{
    std::vector<std::string> seen;
    Tazmerin::Engine::SubscriptionSet subscriptions;
    subscriptions += listener.OnOperationFail.Subscribe([&](const std::string& error) { seen.push_back("fail " + error); });
    subscriptions += listener.OnChatMessageReceive.Subscribe(
        [&](int id, const std::string& text) { seen.push_back("chat " + std::to_string(id) + " " + text); });
    subscriptions += listener.OnHostChanged.Subscribe([&](int id) { seen.push_back("host " + std::to_string(id)); });
    subscriptions += listener.OnPlayerLeave.Subscribe([&](int id) { seen.push_back("left " + std::to_string(id)); });
    subscriptions += listener.OnPlayerKicked.Subscribe([&](int id) { seen.push_back("kicked " + std::to_string(id)); });
    subscriptions += listener.OnPlayersInRoom.Subscribe(
        [&](const std::vector<Player>& players) { seen.push_back("players " + std::to_string(players.size())); });
    subscriptions += listener.OnTurnChanged.Subscribe(
        [&](const Response::TurnChangedResponse& turn) { seen.push_back("turn " + turn.NewWordPart); });

    channel.Receive(Response::FailedOperationResponse{.Error = "ROOM_FULL"});
    // The angle brackets come through unchanged: the listener cuts and cleans text but does not
    // escape markup, which is left to whoever displays it.
    channel.Receive(Response::ChatMessageResponse{.Id = 3, .Message = "selam <b>"});
    channel.Receive(Response::RoomHostChangedResponse{.Id = 4});
    channel.Receive(Response::PlayerLeftResponse{.Id = 5});
    channel.Receive(Response::KickPlayerResponse{.Id = 6});
    channel.Receive(Response::PlayersInRoomResponse{.Players = {MakePlayer(1, "Ayşe"), MakePlayer(2, "Ben")}});
    channel.Receive(Response::TurnChangedResponse{.Id = 1, .NewWordPart = "AR"});

    EXPECT_EQ(seen, (std::vector<std::string>{"fail ROOM_FULL", "chat 3 selam <b>", "host 4", "left 5", "kicked 6",
                                              "players 2", "turn AR"}));
}

struct ChatCase {
    std::string typed;
    // Expected both in the outgoing request and in the local event.
    std::string sent;
};

class ListenerChat : public ListenerTest, public ::testing::WithParamInterface<ChatCase> {};

TEST_P(ListenerChat, SendsAtMostAHundredUnitsAndShowsThemAtOnce)
{
    std::vector<std::pair<int, std::string>> shown;
    auto subscription = listener.OnChatMessageReceive.Subscribe(
        [&](int id, const std::string& text) { shown.emplace_back(id, text); });

    // No response is fed in, so the shown message comes from the send itself. Both get the same
    // cut text, so the sender sees exactly what goes out.
    listener.SendChatMessage(kLocalId, GetParam().typed);

    const auto sent = channel.SentAs<Request::ChatMessageRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Message, GetParam().sent);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], std::make_pair(kLocalId, GetParam().sent));
}

// In the last case 98 letters and the 'ş' make 99 units. The emoji does not fit, and the "b" after
// it is dropped too although it would: the result is always a beginning of the typed text.
INSTANTIATE_TEST_SUITE_P(Texts, ListenerChat,
                         ::testing::Values(ChatCase{std::string(120, 'x'), std::string(100, 'x')},
                                           ChatCase{"merhaba", "merhaba"},
                                           // 'ş' is one unit; the emoji would need units 100 and 101.
                                           ChatCase{std::string(98, 'a') + "ş" + "\xF0\x9F\x98\x80" + "b",
                                                    std::string(98, 'a') + "ş"}));

TEST_F(ListenerTest, ChangingTheAvatarInARoomUpdatesTheLocalEntryAtOnce)
{
    const auto room = JoinRoomOf({MakePlayer(1, "Ayşe")});
    std::shared_ptr<Player> updated;
    auto subscription = listener.OnPlayerUpdate.Subscribe([&](const std::shared_ptr<Player>& player) { updated = player; });

    // Sends the request, stores the avatar in the profile and changes the local room entry, all
    // without waiting for the server.
    listener.ChangeAvatar(7);

    const auto sent = channel.SentAs<Request::UpdatePlayerInfoRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].AvatarId, 7);
    EXPECT_EQ(UserData::User().AvatarId, 7);
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated, room->Players.back());
    EXPECT_EQ(updated->AvatarId, 7);
    // The entry keeps the experience that the join copied from the profile; only the avatar
    // changes.
    EXPECT_FLOAT_EQ(updated->Experience, 250.0f);
}

TEST_F(ListenerTest, ChangingTheAvatarOutsideARoomOnlySendsAndStoresIt)
{
    int raised = 0;
    auto subscription = listener.OnPlayerUpdate.Subscribe([&](const auto&) { ++raised; });
    // Without a room there is no entry to change, so the event is not raised, but the request and
    // the stored avatar do not depend on one.
    listener.ChangeAvatar(7);
    EXPECT_EQ(channel.SentAs<Request::UpdatePlayerInfoRequest>().size(), 1u);
    EXPECT_EQ(UserData::User().AvatarId, 7);
    EXPECT_EQ(raised, 0);
}

TEST_F(ListenerTest, LeavingEmptiesTheListenersRoomBeforeTheServerAnswers)
{
    const auto room = JoinRoomOf({MakePlayer(1, "Ayşe")});
    listener.LeaveRoom();
    EXPECT_FALSE(NetworkRoomEventListener::CurrentRoom);
    // One current room: every name for it is empty at once.
    EXPECT_FALSE(MatchmakingService::CurrentRoom);
    // The test's own pointer keeps the Lobby alive: leaving drops the shared reference and does
    // not destroy the room for others who hold it.
    EXPECT_NE(room, nullptr);
    const auto sent = channel.SentAs<Request::LeaveRoomRequest>();
    ASSERT_EQ(sent.size(), 1u);
    // The request goes out with id 0 rather than the local player's id.
    EXPECT_EQ(sent[0].Id, 0);
}

TEST_F(ListenerTest, NewRoomSettingsAreStoredAsPreferredThenSent)
{
    const auto room = JoinRoomOf({MakePlayer(1, "Ayşe")});
    // The order here is language, mode, speed, private, unlike CreateRoom, which takes mode, type,
    // language, speed, private. The integers convert silently, so a swap would compile.
    listener.UpdateLobbySettings(3, 2, 0, true);

    EXPECT_EQ(UserData::GameLanguage(), 3);
    EXPECT_EQ(UserData::GameMode(), 2);
    EXPECT_EQ(UserData::GameSpeed(), 0);
    EXPECT_TRUE(UserData::IsLobbyPrivate());
    const auto sent = channel.SentAs<Request::ChangeRoomSettingRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Language, 3);
    EXPECT_EQ(sent[0].Mode, 2);
    EXPECT_EQ(sent[0].Speed, 0);
    EXPECT_TRUE(sent[0].IsPrivate);
    // The room changes only when the server confirms (or the room screen applies it).
    EXPECT_EQ(room->Language, 4);
}

TEST_F(ListenerTest, RequestsCarryTheirArguments)
{
    // Quick games take no argument and read the language from here. The value 2 differs from the 4
    // given to CreateRoom, so the two sources cannot be confused.
    UserData::SetGameLanguage(2);
    listener.CreateRoom(1, 0, 4, 2, true);
    // The code goes out as typed, in lower case; the listener does not change it.
    listener.JoinRoom("abcde");
    listener.RequestQuickGame();
    listener.KickPlayer(5);
    listener.GiftPlayer(6);
    listener.SubmitWord("KARA");
    listener.SendWordChange("KAR");

    const auto created = channel.SentAs<Request::CreateRoomRequest>();
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].GameMode, 1);
    EXPECT_EQ(created[0].GameType, 0);
    EXPECT_EQ(created[0].GameLanguage, 4);
    EXPECT_EQ(created[0].GameSpeed, 2);
    EXPECT_TRUE(created[0].IsPrivate);
    // Not an argument of CreateRoom; the listener sets it itself.
    EXPECT_FALSE(created[0].IsMobile);
    EXPECT_EQ(channel.SentAs<Request::JoinRoomRequest>().at(0).RoomCode, "abcde");
    EXPECT_EQ(channel.SentAs<Request::QuickGameRequest>().at(0).Language, 2);
    EXPECT_EQ(channel.SentAs<Request::KickPlayerRequest>().at(0).Id, 5);
    EXPECT_EQ(channel.SentAs<Request::GiftPlayerRequest>().at(0).TargetId, 6);
    EXPECT_EQ(channel.SentAs<Request::SubmitWordRequest>().at(0).Word, "KARA");
    EXPECT_EQ(channel.SentAs<Request::WordChangeRequest>().at(0).Word, "KAR");
    // Seven calls, seven messages: none of them sends anything extra, and storing the language
    // sends nothing.
    EXPECT_EQ(channel.Sent.size(), 7u);
}

} // namespace
