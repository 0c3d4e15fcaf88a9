// Matches played through the server's rooms, with scripted players on a manual clock: a whole
// match from the start to the winner and the room waiting again, the start's refusals, a player
// leaving on their turn, a drop and return mid-match, a joiner who waits, awards handed to the
// store, and the server's bots joining a host who starts alone or a public room left waiting.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "server/rooms/room_registry.h"
#include "support/match_fixture.h"
#include "unit/server/server_fixture.h"

namespace {

using namespace Tazmerin::Testing::ServerTests;

using RecordingOutbox = Tazmerin::Testing::RecordingOutbox<
    Response::FailedOperationResponse, Response::CreateRoomResponse, Response::JoinRoomResponse,
    Response::PlayerJoinedResponse, Response::PlayerLeftResponse, Response::RoomHostChangedResponse,
    Response::GameStartResponse, Response::PlayerLoadedResponse, Response::StartCountdownResponse,
    Response::TurnChangedResponse, Response::SubmitWordResponse, Response::WordUpdateResponse,
    Response::PlayerDecreaseHealthResponse, Response::EliminatePlayerResponse, Response::MatchWinnerResponse,
    Response::UpdateUserData>;
using Answer = RecordingOutbox::Answer;

// Plays matches through RoomRegistry by sending requests as numbered connections and reading what
// each one was sent. Seat creates and fills a room, StartPlaying brings it to the first turn, and
// Advance moves the clock and ticks the registry so that due timers run. The tests look both at
// the recorded answers and at the live match, which they reach through the code of the room seated
// last. Once there is a winner Current returns null, so it must be checked before a turn is read.
class RoomMatchTest : public RoomsFixture<RecordingOutbox> {
protected:
    // Bots are off unless a derived fixture asks for them, so a lone host has nobody to play
    // against by default.
    explicit RoomMatchTest(bool bots = false) : RoomsFixture({.AvatarId = 1, .Crowns = 0, .Experience = 0.0f})
    {
        // Both lists hold the same fixture words. Only English is set, which lets a test choose
        // another language and be refused for want of words.
        words.Set(Tazmerin::Words::Dictionary::FromLists(
            Tazmerin::Words::WordLanguage::English,
            {Tazmerin::Words::WordList::FromWords(Tazmerin::Testing::FixtureWords()),
             Tazmerin::Words::WordList::FromWords(Tazmerin::Testing::FixtureWords())}));
        RoomRegistry::Limits limits;
        // The bot tests rely on these numbers: three bots per room, and a wait of 30 s that they
        // approach as 29 s and then 1 s.
        limits.Bots = {.Enabled = bots, .Count = 3, .JoinWait = 30s, .Difficulty = BotDifficulty::Normal};
        rooms = std::make_unique<RoomRegistry>(
            RoomRegistry::Dependencies{.Out = out,
                                       .Log = log,
                                       .Clock = clock,
                                       .Players = players,
                                       .Words = &words,
                                       .Awards = &awards,
                                       .NextPlayerId = [this] { return nextBotId++; }},
            limits, 11u);
    }

    // Connection 1 hosts a room of the given settings; the others join it.
    std::string Seat(std::vector<ConnectionId> connections, Request::CreateRoomRequest settings = {})
    {
        // The list must not be empty, because its first connection becomes the host. It has to be
        // signed in before it may create a room.
        SignIn(connections.front());
        rooms->Handle(connections.front(), settings);
        code = Created(connections.front());
        // Join reads the member code, so the room must have been created and its code stored
        // before this loop.
        for (std::size_t index = 1; index < connections.size(); ++index) {
            Join(connections[index]);
        }
        // Removes the answers from creating and joining, so a test counts only what its own steps
        // cause.
        for (ConnectionId connection : connections) {
            out.Take(connection);
        }
        return code;
    }
    // Empties the connection's outbox while looking for the new room's code. If no room was
    // created it returns an empty string instead of reading the front of an empty list.
    std::string Created(ConnectionId connection)
    {
        const auto created = OfType<Response::CreateRoomResponse>(out.Take(connection));
        return created.empty() ? std::string() : created.front().RoomCode;
    }
    // Joins the room in code, that is, the one seated last. The answers stay in the outbox for the
    // test to read.
    void Join(ConnectionId connection)
    {
        SignIn(connection);
        rooms->Handle(connection, Request::JoinRoomRequest{.RoomCode = code});
    }

    // The host starts, everyone loads and the countdown runs out: the first turn is on.
    void StartPlaying(ConnectionId host, const std::vector<ConnectionId>& loading)
    {
        // The order matters: loading is reported only once a match exists, and the countdown
        // begins after the last report.
        rooms->Handle(host, Request::GameStartRequest{});
        for (ConnectionId connection : loading) {
            rooms->Handle(connection, Request::LoadingCompleteRequest{});
        }
        Advance(std::chrono::seconds(kDefaultCountdownSeconds));
    }

    // Makes one jump in time followed by one Tick. Callers therefore move by one turn or by a
    // small step, so that one deadline is handled before the next is worked out.
    void Advance(std::chrono::milliseconds by)
    {
        clock.Advance(by);
        rooms->Tick();
    }

    // The room must still exist. Null means that it is waiting and has no match.
    const Match* Current() const { return rooms->Find(code)->CurrentMatch(); }
    // Needs a match with a turn under way, so call it after the countdown and before the winner.
    std::int32_t OnTurn() const { return Current()->CurrentTurn().value().Player; }
    // Searches the signed-in players for the id, the reverse of the directory's own key. It gives
    // 0 if nobody signed in has it; the tests number their connections from 1.
    ConnectionId ConnectionOf(std::int32_t playerId) const
    {
        for (const auto& [connection, profile] : players.signedIn) {
            if (profile.PlayerId == playerId) {
                return connection;
            }
        }
        return 0;
    }

    // A fixture word the current turn accepts, not used yet.
    std::string Solution() const
    {
        // A word fits if it contains the part asked for anywhere in it. Used words are skipped
        // because the tests need one that will be accepted.
        const TurnRule rule = Current()->CurrentTurn().value().Rule;
        for (const std::string& word : Tazmerin::Testing::FixtureWords()) {
            if (word.find(rule.Part) != std::string::npos && !Current()->UsedWords().contains(word)) {
                return word;
            }
        }
        // Empty means that no unused fixture word fits, so a test should check for it before
        // submitting.
        return {};
    }

    // Lets turns run out until the match has a winner (at most `turns` of them).
    void ExpireUntilWinner(int turns = 40)
    {
        // Each pass jumps by exactly the length of the current turn, with nobody answering. The
        // null check comes first because the last expiry ends the match. The cap stops a match
        // that never finishes from hanging the test; the caller then sees that Current is not
        // null.
        for (int turn = 0; turn < turns && Current() != nullptr; ++turn) {
            Advance(std::chrono::seconds(Current()->CurrentTurn().value().Seconds));
        }
    }

    // The registry holds pointers to words and awards, and its id callback uses nextBotId. All
    // three are declared before rooms and so are destroyed after it; keep that order.
    Tazmerin::Words::WordLibrary words;
    Tazmerin::Testing::RecordingAwards awards;
    // Bot ids count up from 500, well above the signed-in players' ids, which are 100 plus the
    // account number.
    std::int32_t nextBotId = 500;
    std::unique_ptr<RoomRegistry> rooms;
    // Each Seat overwrites this, so a test with two rooms must copy the first code if it needs it
    // later.
    std::string code;
};

TEST_F(RoomMatchTest, AWholeMatchRunsThroughTheRoomAndTheRoomWaitsAgainAfterTheWinner)
{
    Seat({1, 2});
    rooms->Handle(1, Request::GameStartRequest{});
    for (ConnectionId connection : {1, 2}) {
        const auto answers = out.Take(connection);
        EXPECT_EQ(OfType<Response::GameStartResponse>(answers).size(), 1u) << connection;
    }
    ASSERT_TRUE(rooms->Find(code)->InMatch());
    // The flag is already set although nobody has reported loading: it marks a member as taking
    // part in the match, not as having finished loading.
    for (const RoomMember& member : rooms->Find(code)->Members()) {
        EXPECT_TRUE(member.GameLoaded) << member.PlayerId;
    }
    rooms->Handle(1, Request::LoadingCompleteRequest{});
    rooms->Handle(2, Request::LoadingCompleteRequest{});
    const auto loaded = out.Take(2);
    // Every report is announced with the running count, so connection 2 hears two of them, the
    // last saying 2. The countdown is sent just once.
    const auto counts = OfType<Response::PlayerLoadedResponse>(loaded);
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts.back().LoadedPlayerCount, 2);
    ASSERT_EQ(OfType<Response::StartCountdownResponse>(loaded).size(), 1u);
    Advance(std::chrono::seconds(kDefaultCountdownSeconds));

    // The player on turn answers; both hear the verdict and the award.
    const std::int32_t first = OnTurn();
    const std::string word = Solution();
    ASSERT_FALSE(word.empty());
    // Clears the turn and countdown messages, so the counts of one below belong to the submitted
    // word.
    out.Take(1);
    out.Take(2);
    rooms->Handle(ConnectionOf(first), Request::SubmitWordRequest{.Word = word});
    for (ConnectionId connection : {1, 2}) {
        const auto answers = out.Take(connection);
        const auto verdicts = OfType<Response::SubmitWordResponse>(answers);
        ASSERT_EQ(verdicts.size(), 1u);
        // FailType 0 is the accepted verdict. It goes to both players, with SenderId telling whose
        // word it was.
        EXPECT_EQ(verdicts.front().FailType, 0);
        EXPECT_EQ(verdicts.front().SenderId, first);
        EXPECT_EQ(OfType<Response::UpdateUserData>(answers).size(), 1u);
        EXPECT_EQ(OfType<Response::TurnChangedResponse>(answers).size(), 1u);
    }
    ASSERT_FALSE(awards.Stored.empty());
    EXPECT_EQ(awards.Stored.front().Player, first);
    // Player ids here are the account number plus 100, so player 101 must be stored under account
    // 1.
    EXPECT_EQ(awards.Stored.front().Account, std::optional<std::int64_t>(first - 100));
    // The award is one coin per letter: a word of five letters brings 5.
    EXPECT_EQ(awards.Stored.front().Award.Coins, static_cast<int>(word.size()));

    // Nobody answers from here on, so expiring turns alone must bring the match to its winner.
    ExpireUntilWinner();
    ASSERT_EQ(Current(), nullptr) << "the match did not end";
    const auto winners = OfType<Response::MatchWinnerResponse>(out.Take(1));
    ASSERT_EQ(winners.size(), 1u);
    // The winner's award is the last to reach the store, after those for words.
    EXPECT_EQ(awards.Stored.back().Player, winners.front().Id);
    EXPECT_EQ(awards.Stored.back().Award.Wins, 1);
    EXPECT_FALSE(rooms->Find(code)->InMatch());
    // The flag set at the start is cleared again, so the members no longer show as playing.
    for (const RoomMember& member : rooms->Find(code)->Members()) {
        EXPECT_FALSE(member.GameLoaded) << member.PlayerId;
    }
    EXPECT_TRUE(std::any_of(logLines.begin(), logLines.end(), [&](const std::string& line) {
        return line.find("match started room=" + code + " players=2 type=0 language=en") != std::string::npos;
    }));
    EXPECT_TRUE(std::any_of(logLines.begin(), logLines.end(), [&](const std::string& line) {
        return line.find("match ended room=" + code + " winner=" + std::to_string(winners.front().Id)) !=
               std::string::npos;
    }));

    // The room can start again.
    rooms->Handle(1, Request::GameStartRequest{});
    EXPECT_EQ(OfType<Response::GameStartResponse>(out.Take(1)).size(), 1u);
}

TEST_F(RoomMatchTest, StartIsRefusedToTheGuestDuringAMatchInModeThreeAndWithoutWords)
{
    Seat({1, 2});
    rooms->Handle(2, Request::GameStartRequest{});
    EXPECT_EQ(OfType<Response::FailedOperationResponse>(out.Take(2)).at(0).Error, Keys::NotHost);
    // The first start succeeds and its answers are dropped; the second, sent while the match runs,
    // is the one refused.
    rooms->Handle(1, Request::GameStartRequest{});
    out.Take(1);
    rooms->Handle(1, Request::GameStartRequest{});
    EXPECT_EQ(OfType<Response::FailedOperationResponse>(out.Take(1)).at(0).Error, Keys::InvalidRequest);

    // Each case takes fresh connections, since the earlier ones still sit in their rooms.
    Seat({3, 4}, Request::CreateRoomRequest{.GameMode = 3});
    rooms->Handle(3, Request::GameStartRequest{});
    EXPECT_EQ(OfType<Response::FailedOperationResponse>(out.Take(3)).at(0).Error, Keys::ModeNotAvailable);

    // Spanish words are not loaded here.
    Seat({5, 6}, Request::CreateRoomRequest{.GameLanguage = 4});
    // The room itself could be created in this language; the lack of words shows only when the
    // host starts.
    rooms->Handle(5, Request::GameStartRequest{});
    EXPECT_EQ(OfType<Response::FailedOperationResponse>(out.Take(5)).at(0).Error, Keys::FeatureUnavailable);

    // Alone, with bots off, there is nobody to play against.
    Seat({7});
    rooms->Handle(7, Request::GameStartRequest{});
    EXPECT_EQ(OfType<Response::FailedOperationResponse>(out.Take(7)).at(0).Error, Keys::InvalidRequest);
}

TEST_F(RoomMatchTest, APlayerLeavingOnTheirTurnIsEliminatedAndTheNextTurnStartsAtOnce)
{
    Seat({1, 2, 3});
    StartPlaying(1, {1, 2, 3});
    const std::int32_t leaving = OnTurn();
    // Picks a listener who is not the one leaving: connection 1, or 2 when 1 is on turn.
    const ConnectionId stays = ConnectionOf(leaving) == 1 ? 2 : 1;
    out.Take(stays);
    rooms->Handle(ConnectionOf(leaving), Request::LeaveRoomRequest{});

    const auto answers = out.Take(stays);
    const auto eliminated = OfType<Response::EliminatePlayerResponse>(answers);
    ASSERT_EQ(eliminated.size(), 1u);
    EXPECT_EQ(eliminated.front().Id, leaving);
    // Leaving gives reason 1, the same value that a dropped connection gives in a later test.
    EXPECT_EQ(eliminated.front().Reason, 1);
    const auto turns = OfType<Response::TurnChangedResponse>(answers);
    // The clock has not moved since the request, so the new turn comes from the leave itself and
    // not from a timer.
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_NE(turns.front().Id, leaving);
    // The elimination and the new turn come while the player is still in the room.
    EXPECT_LT(IndexOf<Response::EliminatePlayerResponse>(answers), IndexOf<Response::PlayerLeftResponse>(answers));
    EXPECT_LT(IndexOf<Response::TurnChangedResponse>(answers), IndexOf<Response::PlayerLeftResponse>(answers));
    EXPECT_EQ(OnTurn(), turns.front().Id);
}

TEST_F(RoomMatchTest, TheLastOpponentLeavingMakesTheWinnerAndTheRoomWaits)
{
    Seat({1, 2});
    StartPlaying(1, {1, 2});
    out.Take(1);
    rooms->Handle(2, Request::LeaveRoomRequest{});
    // No time passes here either: with one player left, the request that removes the other also
    // decides the match.
    const auto winners = OfType<Response::MatchWinnerResponse>(out.Take(1));
    ASSERT_EQ(winners.size(), 1u);
    EXPECT_EQ(winners.front().Id, Id(1));
    EXPECT_FALSE(rooms->Find(code)->InMatch());
}

TEST_F(RoomMatchTest, ADroppedPlayerIsOutOfTheMatchAndComesBackToTheRoomToWait)
{
    Seat({1, 2, 3});
    StartPlaying(1, {1, 2, 3});
    const std::int32_t onTurn = OnTurn();
    // Picks someone who is not on turn: 3, or 2 when 3 is on turn. Connection 1 is left alone
    // because its outbox is the one read.
    const ConnectionId dropping = ConnectionOf(onTurn) == 3 ? 2 : 3;
    const std::int32_t droppedId = Id(dropping);
    out.Take(1);
    rooms->OnDisconnected(dropping);
    const auto eliminated = OfType<Response::EliminatePlayerResponse>(out.Take(1));
    ASSERT_EQ(eliminated.size(), 1u);
    EXPECT_EQ(eliminated.front().Id, droppedId);
    EXPECT_EQ(eliminated.front().Reason, 1);
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(OnTurn(), onTurn) << "the turn of someone else goes on";

    // Signing in again within the hold, on a new connection, which takes back the old id.
    Advance(10s);
    // The directory still lists the old connection. Removing it leaves the account signed in on
    // connection 9 alone.
    players.signedIn.erase(dropping);
    // The new connection starts with player id 209. The checks below expect the old id in the room
    // and no member numbered 209.
    SignIn(9, static_cast<AccountId>(dropping), 209);
    rooms->OnSignedIn(9);
    const auto back = OfType<Response::JoinRoomResponse>(out.Take(9));
    ASSERT_EQ(back.size(), 1u);
    for (const TazmerinServer::Common::Player& player : back.front().Players) {
        EXPECT_TRUE(player.GameLoaded) << "player " << player.Id << " is still playing";
    }
    ASSERT_NE(rooms->Find(code)->Find(droppedId), nullptr);
    // The seat is back but the player is not in the match, so the flag is false while it is true
    // for those still playing.
    EXPECT_FALSE(rooms->Find(code)->Find(droppedId)->GameLoaded);
    EXPECT_EQ(rooms->Find(code)->Find(209), nullptr);
    EXPECT_FALSE(Current()->IsAlive(droppedId));

    // A word from the waiting player is no part of the match.
    rooms->Handle(9, Request::SubmitWordRequest{.Word = "STATE"});
    // No verdict comes at all, not even a failing one.
    EXPECT_TRUE(OfType<Response::SubmitWordResponse>(out.Take(9)).empty());

    ExpireUntilWinner();
    ASSERT_EQ(Current(), nullptr);
    EXPECT_NE(rooms->Find(code)->Find(droppedId), nullptr) << "the returned player is still in the room";
}

TEST_F(RoomMatchTest, APlayerJoiningDuringAMatchWaitsWhileTheOthersShowAsPlaying)
{
    Seat({1, 2});
    StartPlaying(1, {1, 2});
    Join(3);
    const auto joined = OfType<Response::JoinRoomResponse>(out.Take(3));
    ASSERT_EQ(joined.size(), 1u);
    // There are three members now, but the joiner's list leaves out the joiner and so has two.
    ASSERT_EQ(joined.front().Players.size(), 2u);
    for (const TazmerinServer::Common::Player& player : joined.front().Players) {
        EXPECT_TRUE(player.GameLoaded);
    }
    const auto announced = OfType<Response::PlayerJoinedResponse>(out.Take(1));
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_FALSE(announced.front().Player.GameLoaded);
    EXPECT_FALSE(Current()->IsAlive(Id(3)));
    // The match's messages reach the waiting player too.
    Advance(std::chrono::seconds(Current()->CurrentTurn().value().Seconds));
    // An expired turn costs health, and that message goes to the whole room, not just to those
    // playing.
    EXPECT_FALSE(OfType<Response::PlayerDecreaseHealthResponse>(out.Take(3)).empty());
}

// The same fixture with bots switched on. TEST_F creates a fixture without arguments, so the
// switch needs a class of its own.
class RoomBotsTest : public RoomMatchTest {
protected:
    RoomBotsTest() : RoomMatchTest(true) {}
};

TEST_F(RoomBotsTest, AHostStartingAloneGetsThreeBotsWhoPlayTheMatchToItsEnd)
{
    Seat({1});
    rooms->Handle(1, Request::GameStartRequest{});
    const auto answers = out.Take(1);
    const auto joined = OfType<Response::PlayerJoinedResponse>(answers);
    // Three is the bot count set in the fixture's limits, and each bot is announced separately.
    ASSERT_EQ(joined.size(), 3u);
    std::set<std::string> names;
    for (const auto& bot : joined) {
        EXPECT_EQ(bot.Player.UserName.rfind("Bot ", 0), 0u) << bot.Player.UserName;
        EXPECT_GE(bot.Player.Id, 500);
        names.insert(bot.Player.UserName);
    }
    EXPECT_EQ(names.size(), 3u) << "bots' names are distinct";
    // The bots sit down before the match starts.
    EXPECT_LT(IndexOf<Response::PlayerJoinedResponse>(answers), IndexOf<Response::GameStartResponse>(answers));
    // The host's report is enough to go on: nothing is sent on behalf of the bots.
    rooms->Handle(1, Request::LoadingCompleteRequest{});

    // The host never answers; the bots type and submit on their own clock.
    std::vector<Answer> seen;
    // Small steps let the bots type and submit between ticks. The cap is 20000 steps of 100 ms, or
    // 2000 s of match time, so an endless match fails instead of hanging.
    for (int step = 0; step < 20000 && Current() != nullptr; ++step) {
        Advance(100ms);
        // Take empties the outbox, so the answers of each step are gathered in seen for the checks
        // after the loop.
        for (Answer& answer : out.Take(1)) {
            seen.push_back(std::move(answer));
        }
    }
    ASSERT_EQ(Current(), nullptr) << "the match did not end";
    const auto verdicts = OfType<Response::SubmitWordResponse>(seen);
    // An accepted word from anyone but the host must be a bot's, as the host submits nothing.
    EXPECT_TRUE(std::any_of(verdicts.begin(), verdicts.end(), [&](const auto& verdict) {
        return verdict.FailType == 0 && verdict.SenderId != Id(1);
    })) << "a bot found a word";
    EXPECT_FALSE(OfType<Response::WordUpdateResponse>(seen).empty()) << "the bots' typing is shown";
    const auto winners = OfType<Response::MatchWinnerResponse>(seen);
    ASSERT_EQ(winners.size(), 1u);
    EXPECT_NE(winners.front().Id, Id(1));
    // A bot's awards are announced, but there is no account to store them in.
    for (const auto& stored : awards.Stored) {
        // Compares two truths: the host's awards must carry an account, and those of anyone else
        // must not.
        EXPECT_EQ(stored.Account.has_value(), stored.Player == Id(1)) << stored.Player;
    }
}

// The lines of the log that tell of the end of a match in the room.
std::vector<std::string> MatchEnds(const std::vector<std::string>& lines, const std::string& code)
{
    std::vector<std::string> ends;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(ends),
                 [&](const std::string& line) { return line.find("match ended room=" + code + " ") != std::string::npos; });
    return ends;
}

TEST_F(RoomBotsTest, AMatchWhoseOnlyPersonLeftLogsItsEndWithNoWinner)
{
    Seat({1});
    rooms->Handle(1, Request::GameStartRequest{});
    rooms->Handle(1, Request::LoadingCompleteRequest{});
    Advance(std::chrono::seconds(kDefaultCountdownSeconds));
    ASSERT_NE(Current(), nullptr);
    rooms->Handle(1, Request::LeaveRoomRequest{});
    ASSERT_EQ(rooms->Find(code), nullptr);
    const auto ends = MatchEnds(logLines, code);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_NE(ends.front().find("winner=none"), std::string::npos) << ends.front();
}

TEST_F(RoomBotsTest, AMatchWhoseOnlyPersonDroppedLogsItsEndOnce)
{
    Seat({1});
    rooms->Handle(1, Request::GameStartRequest{});
    rooms->Handle(1, Request::LoadingCompleteRequest{});
    Advance(std::chrono::seconds(kDefaultCountdownSeconds));
    rooms->OnDisconnected(1);
    for (int step = 0; step < 700 && rooms->Find(code) != nullptr; ++step) {
        Advance(100ms);
    }
    ASSERT_EQ(rooms->Find(code), nullptr) << "the held seat ran out and the room went";
    EXPECT_EQ(MatchEnds(logLines, code).size(), 1u);
}

// How a match of three bots and a silent host goes when its room is visited every 100 ms, or
// only when the clock reaches one of the rooms' deadlines, as the server's loop sleeps.
struct BotMatchRun {
    int botTurns = 0;
    int botAccepted = 0;
    int passes = 0;
};

class RoomBotsDrivenTest : public RoomBotsTest {
protected:
    BotMatchRun Play(bool byDeadlines)
    {
        Seat({1});
        rooms->Handle(1, Request::GameStartRequest{});
        rooms->Handle(1, Request::LoadingCompleteRequest{});
        BotMatchRun run;
        for (; run.passes < 20000 && Current() != nullptr; ++run.passes) {
            if (byDeadlines) {
                const auto due = rooms->NextDeadline();
                EXPECT_TRUE(due.has_value()) << "a running match always waits for something";
                if (!due) {
                    break;
                }
                Advance(std::chrono::ceil<std::chrono::milliseconds>(std::max(*due - clock.Steady(), Clock::duration{})));
            } else {
                // Any request of a player has its room visited by the next pass: the host's
                // typing outside its turn (ignored) has it visited every 100 ms, as a loop that
                // visits every room on every pass would.
                rooms->Handle(1, Request::WordChangeRequest{.Word = ""});
                Advance(100ms);
            }
            for (const Answer& answer : out.Take(1)) {
                if (const auto* turn = std::get_if<Response::TurnChangedResponse>(&answer)) {
                    run.botTurns += turn->Id != Id(1);
                } else if (const auto* verdict = std::get_if<Response::SubmitWordResponse>(&answer)) {
                    run.botAccepted += verdict->FailType == 0 && verdict->SenderId != Id(1);
                }
            }
        }
        EXPECT_EQ(Current(), nullptr) << "the match did not end";
        return run;
    }
    using Clock = std::chrono::steady_clock;
};

// A room is visited only when it is due: a bot whose turn follows another bot's word, or whose
// word was refused, makes its room due at once, so bots answer as often as in a room visited all
// the time.
TEST_F(RoomBotsDrivenTest, BotsAnswerAsOftenWhenTheLoopWakesOnlyForDeadlines)
{
    const BotMatchRun ticked = Play(false);
    rooms->Handle(1, Request::LeaveRoomRequest{});
    const BotMatchRun woken = Play(true);
    ASSERT_GT(ticked.botTurns, 5);
    ASSERT_GT(woken.botTurns, 5);
    const double tickedRate = double(ticked.botAccepted) / ticked.botTurns;
    const double wokenRate = double(woken.botAccepted) / woken.botTurns;
    EXPECT_GT(tickedRate, 0.5);
    EXPECT_GE(wokenRate, 0.8 * tickedRate) << woken.botAccepted << " of " << woken.botTurns << " against "
                                           << ticked.botAccepted << " of " << ticked.botTurns;
}

TEST_F(RoomBotsTest, APublicRoomWaitingWithOnePersonGetsBotsAfterTheWaitAndAPrivateOneDoesNot)
{
    Seat({1});
    // Kept aside because the next Seat replaces code with the private room's.
    const std::string open = code;
    Seat({2}, Request::CreateRoomRequest{.IsPrivate = true});
    // One second short of the wait of 30 s. Both rooms were made at the same moment, so one
    // advance serves for both.
    Advance(29s);
    EXPECT_EQ(rooms->Find(open)->BotCount(), 0u);
    ASSERT_TRUE(rooms->NextDeadline().has_value());
    // The deadline is the end of the public room's wait, 30 s after a start 29 s ago, hence 1 s
    // from now.
    EXPECT_EQ(*rooms->NextDeadline(), clock.Steady() + 1s);
    Advance(1s);
    EXPECT_EQ(rooms->Find(open)->BotCount(), 3u);
    EXPECT_EQ(OfType<Response::PlayerJoinedResponse>(out.Take(1)).size(), 3u);
    EXPECT_EQ(rooms->Find(code)->BotCount(), 0u);
    // Bots joining does not move the host's role away from the person.
    EXPECT_EQ(rooms->Find(open)->HostId(), Id(1));

    // When the person leaves, the bots do not keep the room.
    rooms->Handle(1, Request::LeaveRoomRequest{});
    // Three bots still sit there, but the room is removed once its only person has gone.
    EXPECT_EQ(rooms->Find(open), nullptr);
}

} // namespace
