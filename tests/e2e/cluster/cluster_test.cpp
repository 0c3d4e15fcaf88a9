// Three server processes on 127.0.0.1 run as one: they share one PostgreSQL account database
// and a Redis directory, both of the test's own. Players are bots connected to different nodes: a room held by
// one node is found by code, quick game and the room list from another; players of all three
// play a whole match in it and chat; an account signs in on one node at a time; a player dropped
// from one node signs in on another and is back in the room; and when the room's node is
// killed, the others' players are back in the menu, signed in, with every award kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "bot/bot_client.h"
#include "bot/match_player.h"
#include "support/postgres_instance.h"
#include "support/redis_instance.h"
#include "support/running_server.h"
#include "support/temp_dir.h"
#include "words/dictionary.h"

namespace {

using namespace std::chrono_literals;
using namespace Tazmerin;
using Testing::PostgresInstance;
using Testing::RedisInstance;
using Testing::RunningServer;
namespace Request = TazmerinServer::Common::Packets::Request;
namespace Response = TazmerinServer::Common::Packets::Response;
using Clock = std::chrono::steady_clock;

// Language codes as the room and quick game requests carry them, in one byte.
constexpr std::uint8_t kEnglish = 0;
constexpr std::uint8_t kFrench = 2;

// One player: a bot client connected to one node.
class Player {
public:
    // An ASSERT inside Connect returns from Connect alone, so a player that failed to connect is
    // still built. The test is marked failed and its next wait for an answer ends empty.
    Player(const RunningServer& node, std::string name) : _name(std::move(name)), _bot(Options(node)) { Connect(node); }

    // Used for the first connection and again after Disconnect. Only the port comes from the given
    // node here: the keys were taken from the node passed to the constructor.
    void Connect(const RunningServer& node)
    {
        _bot.Connect({"127.0.0.1", node.udpPort});
        ASSERT_TRUE(_bot.WaitForPlayerId(Clock::now() + 10s)) << _name << " did not connect";
    }
    void Disconnect() { _bot.Disconnect(); }

    // Registers the name the first time, and signs in with it after; the profile.
    std::optional<Response::LoginResponse> SignIn(bool first = false)
    {
        // The password follows from the name alone, so a second Player of the same name signs in
        // to the same account.
        const std::string digest = Bot::PasswordDigest(_name + "-secret");
        if (first) {
            _bot.Send(Request::RegisterRequest{.UserName = _name, .Password = digest});
        } else {
            _bot.Send(Request::LoginRequest{.UserName = _name, .Password = digest});
        }
        // A refusal is no LoginResponse: it goes to Skipped, and the call returns empty once
        // Await's 10 s are over. Tests that expect a refusal therefore send the request themselves
        // and await a FailedOperationResponse.
        const auto profile = Await<Response::LoginResponse>();
        // Kept at registration alone, so a later sign-in leaves the starting values as the base
        // that awards are added to.
        if (profile && first) {
            StartCoins = profile->CoinCount;
            StartExperience = profile->Experience;
        }
        return profile;
    }

    template <class Packet>
    void Send(const Packet& packet)
    {
        _bot.Send(packet);
    }

    // The next answer of type T within `limit`; the others before it are kept in Skipped.
    template <class T>
    std::optional<T> Await(std::chrono::milliseconds limit = 10s)
    {
        // The deadline is fixed once, so a stream of other answers cannot stretch the wait beyond
        // the limit.
        const auto deadline = Clock::now() + limit;
        while (auto answer = _bot.NextAnswer(deadline)) {
            if (const T* wanted = std::get_if<T>(&*answer)) {
                return *wanted;
            }
            // A skipped answer is not looked at again by a later Await. Where a test waits for two
            // kinds in a row, it must ask for them in the order they arrive.
            Skipped.push_back(*answer);
        }
        return std::nullopt;
    }

    // The next answer already here or arriving within `limit`.
    std::optional<Bot::Answer> Next(std::chrono::milliseconds limit) { return _bot.NextAnswer(Clock::now() + limit); }

    // Whether an answer of type T was among those skipped.
    template <class T>
    bool SkippedAny() const
    {
        // Skipped is not cleared between waits, so this looks back over the player's whole life,
        // reconnections included.
        return std::any_of(Skipped.begin(), Skipped.end(),
                           [](const Bot::Answer& answer) { return std::holds_alternative<T>(answer); });
    }

    // Asks the bot each time, so a test that compares ids across a reconnection has to copy the id
    // first.
    std::int32_t Id() const { return _bot.PlayerId(); }
    const std::string& Name() const { return _name; }
    std::vector<Bot::Answer> Skipped;
    // The coins and experience of the profile at registration.
    std::int32_t StartCoins = 0;
    float StartExperience = 0.0f;

private:
    static Net::ClientOptions Options(const RunningServer& node)
    {
        Net::ClientOptions options;
        options.ConnectionKey = Testing::kServerKey;
        options.ServerKey = node.serverKey;
        return options;
    }

    std::string _name;
    Bot::BotClient _bot;
};

// Builds the whole cluster anew for each test: Redis, then PostgreSQL, then the three nodes that
// need both. The nodes get the same arguments apart from their id, and a derived fixture can add
// more through ExtraArguments.
class Cluster : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::optional<std::string> program = RedisInstance::Program();
        if (!program) {
            // A skip in SetUp also keeps the test body from running, so the body can count on
            // three nodes being there.
            GTEST_SKIP() << RedisInstance::kMissing;
        }
        if (const std::optional<std::string> missing = PostgresInstance::Unavailable()) {
            GTEST_SKIP() << *missing;
        }
        redis = std::make_unique<RedisInstance>(*program);
        postgres = std::make_unique<PostgresInstance>();
        // Start returns the reason for a failure as text; an empty text means it is running.
        const std::string started = postgres->Start();
        ASSERT_EQ(started, "") << "PostgreSQL did not start";
        // The blanks and single quotes make a step that passes the password on unquoted, or quotes
        // it wrongly, show up as a node that cannot open the database.
        const std::string password = "cluster's own 'secret'";
        database = postgres->NewPasswordDatabase("tazmerin", password, "tazmerin");
        // The password reaches the nodes as an operator gives it: in a file only its owner reads.
        const std::filesystem::path passwordFile = shared / "db-password";
        std::ofstream(passwordFile) << password << "\n";
        // Without a further option the call replaces the whole mode, so group and others keep no
        // rights. It is done before the first node starts and reads the file.
        std::filesystem::permissions(passwordFile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        for (const char* node : {"A", "B", "C"}) {
            // With no server bots the rooms hold the test's own players alone, and the short
            // countdown and turns let a whole match fit the 45 s a test waits for it.
            std::vector<std::string> arguments = {"--directory", redis->Url(), "--node-id",      node,
                                                  "--bots",      "0",          "--countdown",    "1",
                                                  "--turn-seconds", "2",       "--seat-hold",    "30",
                                                  "--db-password-file", passwordFile.string()};
            // A virtual call reaches the derived fixture here because SetUp runs after
            // construction; from the constructor of Cluster it would return the empty list.
            const std::vector<std::string> extra = ExtraArguments();
            arguments.insert(arguments.end(), extra.begin(), extra.end());
            nodes.push_back(std::make_unique<RunningServer>(arguments, SharedDatabase()));
        }
    }

    // Further settings of every node.
    virtual std::vector<std::string> ExtraArguments() const { return {}; }

    // The account database every node opens: its address, which holds no password.
    const std::string& SharedDatabase() const { return database; }

    // The nodes are named by their place in the vector, so the start order in SetUp has to stay A,
    // B, C.
    RunningServer& A() { return *nodes.at(0); }
    RunningServer& B() { return *nodes.at(1); }
    RunningServer& C() { return *nodes.at(2); }

    // A signed-in player on `node`, registered now.
    std::unique_ptr<Player> Registered(RunningServer& node, const std::string& name)
    {
        auto player = std::make_unique<Player>(node, name);
        // An EXPECT, since an ASSERT cannot be used in a function that returns a value. The
        // pointer is never null, even when the registration failed.
        EXPECT_TRUE(player->SignIn(true).has_value()) << name;
        return player;
    }

    std::string CreateRoom(Player& host, std::uint8_t language, bool isPrivate = false)
    {
        host.Send(Request::CreateRoomRequest{.GameMode = 0, .GameType = 0, .GameLanguage = language, .GameSpeed = 2,
                                             .IsPrivate = isPrivate});
        const auto created = host.Await<Response::CreateRoomResponse>();
        EXPECT_TRUE(created.has_value());
        // Empty when no room was made; the failure is already recorded, and the caller goes on
        // with a code that finds nothing.
        return created ? created->RoomCode : std::string();
    }

    // The other nodes see a new room at their next look at the directory (every second).
    std::optional<std::vector<TazmerinServer::Common::LobbyInfo>> ListUntilShown(Player& player, const std::string& code)
    {
        // The 5 s bound the start of a new query, not the call: a query sent just before the end
        // may still wait its own 10 s. No answer at all and a list that never holds the room both
        // return empty, so a returned list is sure to contain the code.
        const auto deadline = Clock::now() + 5s;
        while (Clock::now() < deadline) {
            player.Send(Request::GetLobbiesRequest{});
            const auto listed = player.Await<Response::LobbiesQueryResponse>();
            if (!listed) {
                return std::nullopt;
            }
            const auto& rooms = listed->Lobbies;
            if (std::any_of(rooms.begin(), rooms.end(), [&](const auto& room) { return room.Code == code; })) {
                return rooms;
            }
            // Used as a pause between queries. An answer that arrives ends the pause early and is
            // dropped, which only brings the next query forward.
            player.Next(250ms); // the directory's next refresh
        }
        return std::nullopt;
    }

    // Waits for both sides: the guest's answer shows that it is in, and taking the host's notice
    // off its queue keeps the next Join from mistaking it for the next guest's. Guests who joined
    // earlier get no such wait, so notices they hear stay queued for a later Await to skip.
    void Join(Player& guest, Player& host, const std::string& code)
    {
        guest.Send(Request::JoinRoomRequest{.RoomCode = code, .IsMobile = false});
        ASSERT_TRUE(guest.Await<Response::JoinRoomResponse>().has_value()) << guest.Name();
        ASSERT_TRUE(host.Await<Response::PlayerJoinedResponse>().has_value()) << guest.Name();
    }

    // Members are destroyed in reverse order, so the nodes stop first, then PostgreSQL and Redis,
    // and the folder with the password file goes last. Moving nodes up would take the services
    // away from running servers.
    Testing::TempDir shared;
    std::unique_ptr<RedisInstance> redis;
    std::unique_ptr<PostgresInstance> postgres;
    std::string database;
    std::vector<std::unique_ptr<RunningServer>> nodes;
};

TEST_F(Cluster, ARoomOnOneNodeIsFoundByCodeQuickGameAndTheRoomListFromAnother)
{
    auto host = Registered(A(), "Aylin");
    const std::string code = CreateRoom(*host, kFrench);
    auto guest = Registered(B(), "Baran");

    const auto listed = ListUntilShown(*guest, code);
    ASSERT_TRUE(listed.has_value()) << "the room of node A never showed in node B's room list";
    // Needs no check against end(), since ListUntilShown returns a list only when the code is in
    // it.
    const auto room = std::find_if(listed->begin(), listed->end(), [&](const auto& entry) { return entry.Code == code; });
    EXPECT_EQ(room->PlayerCount, 1);
    EXPECT_EQ(room->Language, kFrench);

    guest->Send(Request::QuickGameRequest{.Language = kFrench});
    const auto quick = guest->Await<Response::QuickGameResponse>();
    ASSERT_TRUE(quick.has_value());
    EXPECT_EQ(quick->RoomCode, code);
    // The one room made is French, so a search for English has to come back with an empty code.
    // Quick game names a room without joining it, which is why the guest still sends a join
    // request below.
    guest->Send(Request::QuickGameRequest{.Language = kEnglish});
    EXPECT_EQ(guest->Await<Response::QuickGameResponse>()->RoomCode, "");

    // The code is typed in lower case, and the answer must carry it as the host was given it. The
    // lambda takes an unsigned char because tolower is undefined for negative values.
    std::string typed = code;
    std::transform(typed.begin(), typed.end(), typed.begin(), [](unsigned char c) { return std::tolower(c); });
    guest->Send(Request::JoinRoomRequest{.RoomCode = typed, .IsMobile = false});
    const auto joined = guest->Await<Response::JoinRoomResponse>();
    ASSERT_TRUE(joined.has_value());
    EXPECT_EQ(joined->RoomCode, code);
    EXPECT_EQ(joined->HostId, host->Id());
    const auto heard = host->Await<Response::PlayerJoinedResponse>();
    ASSERT_TRUE(heard.has_value());
    EXPECT_EQ(heard->Player.Id, guest->Id());

    guest->Send(Request::JoinRoomRequest{.RoomCode = "ZZZZZ", .IsMobile = false});
    const auto missing = guest->Await<Response::FailedOperationResponse>();
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->Error, "ROOM_NOT_FOUND");
}

// Players that answer their turns with words of the room's language until each has given its
// share, then fall silent; the match goes on until someone wins.
struct MatchPlayers {
    // The players and the dictionary are not owned: both must outlive this object, so the tests
    // declare them before it.
    MatchPlayers(std::vector<Player*> players, std::map<std::int32_t, int> wordsLeft,
                 const Words::Dictionary& dictionary)
        : Players(std::move(players)), WordsLeft(std::move(wordsLeft)), Dictionary(dictionary)
    {
    }

    std::vector<Player*> Players;
    // A player whose id is missing counts as having 0 words left and stays silent.
    std::map<std::int32_t, int> WordsLeft; // by player id; -1: no limit
    const Words::Dictionary& Dictionary;
    std::map<std::int32_t, int> Accepted;
    // Awards are added up from what the players were told, so that they can be compared with the
    // stored profile later.
    std::map<std::int32_t, int> Coins; // awarded, by player id, as each player heard
    std::map<std::int32_t, int> Experience;
    // A set, so that a player is counted once and its size can be compared with the number of
    // players.
    std::set<Player*> SawWinner;

    // Serves every player until `done` holds or `limit` passes.
    bool PlayUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
    {
        Bot::WordChooser chooser(Dictionary, 7);
        // Shared by the players, since a word accepted from one of them is used up for the others
        // too.
        std::set<std::string> used;
        // Holds at most one turn per player, with the time to answer and the word part; a newer
        // turn replaces an older one.
        std::map<Player*, std::pair<Clock::time_point, std::string>> due; // a turn to answer
        const auto deadline = Clock::now() + limit;
        while (!done()) {
            if (Clock::now() >= deadline) {
                return false;
            }
            for (Player* player : Players) {
                // The queue is emptied before any word is sent, so the choice below knows the
                // latest turn and the words accepted so far.
                while (auto answer = player->Next(0ms)) {
                    Hear(*player, *answer, used, due);
                }
                const auto turn = due.find(player);
                if (turn != due.end() && Clock::now() >= turn->second.first) {
                    const std::string word = chooser.Choose({false, turn->second.second, 0}, used);
                    // Erased once the part has been read from it, so a turn gets one answer: a
                    // word that is refused is not followed by another, and when no word fits the
                    // turn runs out.
                    due.erase(turn);
                    if (!word.empty()) {
                        player->Send(Request::SubmitWordRequest{.Word = word});
                    }
                }
            }
            // A pause that an answer to the first player cuts short (and that answer is heard).
            if (auto answer = Players.front()->Next(20ms)) {
                Hear(*Players.front(), *answer, used, due);
            }
        }
        return true;
    }

    // Turns one answer into the player's next step or a tally. The room's news reaches its players
    // separately, so what belongs to one player is taken only when the id in it is that player's
    // own; otherwise three listeners would count a word or an award three times.
    void Hear(Player& player, const Bot::Answer& answer, std::set<std::string>& used,
              std::map<Player*, std::pair<Clock::time_point, std::string>>& due)
    {
        // Tests for not 0 rather than above 0, so that -1 keeps answering without limit.
        const auto mayAnswer = [&](std::int32_t id) { return id == player.Id() && WordsLeft[id] != 0; };
        if (std::holds_alternative<Response::GameStartResponse>(answer)) {
            player.Send(Request::LoadingCompleteRequest{});
        } else if (const auto* countdown = std::get_if<Response::StartCountdownResponse>(&answer)) {
            // The first turn is announced by the countdown, not by a turn change. With a countdown
            // of 1 the word is due after 1.3 s, when the countdown is over.
            if (!countdown->OrderOfPlayers.empty() && mayAnswer(countdown->OrderOfPlayers.front())) {
                due[&player] = {Clock::now() + std::chrono::seconds(countdown->Countdown) + 300ms,
                                countdown->FirstWordPart};
            }
        } else if (const auto* turn = std::get_if<Response::TurnChangedResponse>(&answer)) {
            if (mayAnswer(turn->Id)) {
                due[&player] = {Clock::now() + 100ms, turn->NewWordPart};
            }
        } else if (const auto* verdict = std::get_if<Response::SubmitWordResponse>(&answer)) {
            if (verdict->FailType == 0) {
                // Each listener inserts the same word; in a set the repeats change nothing.
                used.insert(verdict->Word);
                if (verdict->SenderId == player.Id()) {
                    ++Accepted[player.Id()];
                    // A share of 2 goes to 1 and then 0, after which mayAnswer refuses. The test
                    // for above 0 keeps -1 from counting down.
                    if (WordsLeft[player.Id()] > 0) {
                        --WordsLeft[player.Id()];
                    }
                }
            }
        } else if (const auto* award = std::get_if<Response::UpdateUserData>(&answer)) {
            if (award->Id == player.Id()) {
                Coins[player.Id()] += award->Coin;
                Experience[player.Id()] += award->XP;
            }
        } else if (std::holds_alternative<Response::MatchWinnerResponse>(answer)) {
            SawWinner.insert(&player);
        }
        // Kept like the answers Await passes over, so SkippedAny also covers what was heard during
        // a match.
        player.Skipped.push_back(answer);
    }
};

std::unique_ptr<Words::Dictionary> English() { return Words::Dictionary::Load(Words::WordLanguage::English, TAZMERIN_WORDS_DIR); }

TEST_F(Cluster, PlayersOfThreeNodesPlayAWholeMatchInOneRoomAndHearOneAnothersChat)
{
    auto host = Registered(A(), "Aylin");
    auto baran = Registered(B(), "Baran");
    auto cemil = Registered(C(), "Cemil");
    const std::string code = CreateRoom(*host, kEnglish, true);
    Join(*baran, *host, code);
    Join(*cemil, *host, code);

    cemil->Send(Request::ChatMessageRequest{.Message = "selam from C"});
    const auto chat = host->Await<Response::ChatMessageResponse>();
    ASSERT_TRUE(chat.has_value());
    EXPECT_EQ(chat->Id, cemil->Id());
    EXPECT_EQ(chat->Message, "selam from C");
    // Baran's wait first skips the notice of Cemil's joining, which Join left in his queue.
    EXPECT_EQ(baran->Await<Response::ChatMessageResponse>()->Message, "selam from C");

    const auto dictionary = English();
    // The host answers without limit while the guests stop after two accepted words, so the guests
    // run out of turns and the match comes to an end.
    MatchPlayers match({host.get(), baran.get(), cemil.get()},
                       {{host->Id(), -1}, {baran->Id(), 2}, {cemil->Id(), 2}}, *dictionary);
    host->Send(Request::GameStartRequest{});
    ASSERT_TRUE(match.PlayUntil([&] { return match.SawWinner.size() == 3; }, 45s))
        << "the match did not end for every player";
    // The index operator adds a 0 for a player with no accepted word, so the check fails with its
    // message instead of throwing.
    EXPECT_GT(match.Accepted[baran->Id()], 0) << "no word of node B's player was accepted";
    EXPECT_GT(match.Accepted[cemil->Id()], 0) << "no word of node C's player was accepted";
}

TEST_F(Cluster, AnAccountSignedInOnAnotherNodeSignsTheFirstSessionOut)
{
    auto first = Registered(A(), "Derya");
    Player second(B(), "Derya");
    ASSERT_TRUE(second.SignIn().has_value());

    // The logout has to be awaited before the reason: in the other order, Await would skip the
    // logout and the second wait would find nothing.
    EXPECT_TRUE(first->Await<Response::LogoutResponse>().has_value());
    const auto told = first->Await<Response::FailedOperationResponse>();
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(told->Error, "ACCOUNT_IN_USE");
    // Shows that the first connection is still served but has lost its account, while the same
    // request from the second session succeeds.
    first->Send(Request::CreateRoomRequest{});
    const auto refused = first->Await<Response::FailedOperationResponse>();
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->Error, "NOT_LOGGED_IN");
    second.Send(Request::CreateRoomRequest{});
    EXPECT_TRUE(second.Await<Response::CreateRoomResponse>().has_value());
}

TEST_F(Cluster, APlayerDroppedFromOneNodeSignsInOnAnotherAndIsBackInTheRoomUnderTheSameId)
{
    auto host = Registered(A(), "Aylin");
    const std::string code = CreateRoom(*host, kEnglish, true);
    auto guest = Registered(B(), "Baran");
    Join(*guest, *host, code);
    const std::int32_t id = guest->Id();

    guest->Disconnect();
    guest->Connect(C());
    ASSERT_TRUE(guest->SignIn().has_value());
    // The guest sent no join request after signing in, so this answer can come only from the seat
    // kept for it.
    const auto back = guest->Await<Response::JoinRoomResponse>();
    ASSERT_TRUE(back.has_value()) << "the seat held on node A did not come back through node C";
    EXPECT_EQ(back->RoomCode, code);
    EXPECT_EQ(guest->Id(), id);

    // The chat goes from node C to the room on node A, and the host must hear it under the old id.
    guest->Send(Request::ChatMessageRequest{.Message = "back"});
    const auto chat = host->Await<Response::ChatMessageResponse>();
    ASSERT_TRUE(chat.has_value());
    EXPECT_EQ(chat->Id, id);
    // Must follow the wait for the chat: Await has by then moved everything that reached the host
    // earlier into Skipped, a leave notice included.
    EXPECT_FALSE(host->SkippedAny<Response::PlayerLeftResponse>())
        << "the host heard the held seat's player leave";
}

TEST_F(Cluster, WhenTheRoomsNodeIsKilledTheOthersPlayersAreBackInTheMenuAndNoAwardIsLost)
{
    auto host = Registered(A(), "Aylin");
    auto baran = Registered(B(), "Baran");
    auto cemil = Registered(C(), "Cemil");
    const std::string code = CreateRoom(*host, kEnglish, true);
    Join(*baran, *host, code);
    Join(*cemil, *host, code);

    const auto dictionary = English();
    // Nobody has a word limit, so no player falls silent and ends the match before both guests
    // have an award to lose.
    MatchPlayers match({host.get(), baran.get(), cemil.get()},
                       {{host->Id(), -1}, {baran->Id(), -1}, {cemil->Id(), -1}}, *dictionary);
    host->Send(Request::GameStartRequest{});
    ASSERT_TRUE(match.PlayUntil([&] { return match.Coins[baran->Id()] > 0 && match.Coins[cemil->Id()] > 0; }, 30s))
        << "the players of nodes B and C were given no award";

    // SIGKILL cannot be caught, so node A has no chance to save anything or to say goodbye to the
    // other nodes.
    A().process->Signal(SIGKILL);
    const auto killed = Clock::now();
    for (Player* player : {baran.get(), cemil.get()}) {
        const std::int32_t id = player->Id();
        const auto kicked = [&]() -> bool {
            // Both players are measured against the one moment of the kill: the second gets what
            // is left of the 10 s, not 10 s of its own.
            while (auto answer = player->Next(std::chrono::duration_cast<std::chrono::milliseconds>(killed + 10s - Clock::now()))) {
                if (const auto* kick = std::get_if<Response::KickPlayerResponse>(&*answer); kick != nullptr && kick->Id == id) {
                    return true;
                }
            }
            return false;
        }();
        EXPECT_TRUE(kicked) << player->Name() << " was not sent back to the menu within 10 s";
        // Written to the test report for information; no check depends on it.
        RecordProperty("ms_to_menu_" + player->Name(),
                       static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - killed).count()));
        // A room request is refused with NOT_LOGGED_IN when there is no account on the connection,
        // so a created room proves that the player is still signed in.
        player->Send(Request::CreateRoomRequest{});
        EXPECT_TRUE(player->Await<Response::CreateRoomResponse>().has_value())
            << player->Name() << " is no longer signed in";
    }

    // Signed in again (on another node; the host's own is gone), each has the coins and experience from before the
    // match and every award given in it.
    const std::vector<std::pair<Player*, RunningServer*>> elsewhere = {
        {baran.get(), &C()}, {cemil.get(), &B()}, {host.get(), &B()}};
    // The guests swap nodes, so each profile comes from a node that did not serve that player
    // during the match, and has to be read from the shared database.
    for (const auto& [player, node] : elsewhere) {
        Player again(*node, player->Name());
        const auto profile = again.SignIn();
        ASSERT_TRUE(profile.has_value());
        // As an example, a start of 50 coins and two awards of 5 must give 60; an award lost with
        // node A would leave less, and one stored twice would give more.
        EXPECT_EQ(profile->CoinCount, player->StartCoins + match.Coins[player->Id()]) << player->Name();
        // Compared as floats with a small tolerance, since experience is stored as a float while
        // the awards are summed as integers.
        EXPECT_FLOAT_EQ(profile->Experience, player->StartExperience + static_cast<float>(match.Experience[player->Id()]))
            << player->Name();
    }
}

// Nodes that let a name fail twice from one address, and an address make two accounts an hour.
class StrictCluster : public Cluster {
protected:
    // Added after the common arguments of each node, so the limits are the same on all three.
    std::vector<std::string> ExtraArguments() const override
    {
        return {"--login-failures-per-name-and-source", "2", "--registrations-per-address-per-hour", "2"};
    }
};

TEST_F(StrictCluster, FailedSignInsOnOneNodeHoldTheNameUpOnTheOthers)
{
    auto owner = Registered(A(), "Fatma");
    Player guesser(A(), "Fatma");
    // The limit is 2, so both of these are still answered as plain failures; the next attempt is
    // the first to be held up.
    for (int attempt = 0; attempt < 2; ++attempt) {
        guesser.Send(Request::LoginRequest{.UserName = "Fatma", .Password = Bot::PasswordDigest("wrong")});
        const auto refused = guesser.Await<Response::FailedOperationResponse>();
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(refused->Error, "LOGIN_FAILED");
    }
    Player elsewhere(B(), "Fatma");
    // This is the first attempt made on node B. If it counted its own failures alone, the answer
    // would be LOGIN_FAILED again.
    elsewhere.Send(Request::LoginRequest{.UserName = "Fatma", .Password = Bot::PasswordDigest("wrong")});
    const auto held = elsewhere.Await<Response::FailedOperationResponse>();
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->Error, "TOO_MANY_LOGIN_ATTEMPTS") << "node B did not count node A's failures";
}

TEST_F(StrictCluster, AnAddressThatMadeItsAccountsOnOneNodeMakesNoMoreOnAnother)
{
    auto first = Registered(A(), "Gizem");
    auto second = Registered(B(), "Hakan");
    Player third(C(), "Ilkay");
    third.Send(Request::RegisterRequest{.UserName = "Ilkay", .Password = Bot::PasswordDigest("Ilkay-secret")});
    const auto refused = third.Await<Response::FailedOperationResponse>();
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->Error, "TOO_MANY_REGISTRATIONS");
}

} // namespace
