// The server core in process over a database that takes its time: while one player's
// statement is held for up to two seconds, the game loop goes on serving the others.
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>

#include "bot/bot_client.h"
#include "protocol/requests.h"
#include "protocol/responses.h"
#include "server/accounts/sqlite_account_store.h"
#include "server/game_server.h"
#include "support/temp_dir.h"
#include "support/transport_recorder.h"

namespace {

using namespace Tazmerin;
using namespace std::chrono_literals;
using Testing::EventSource;
using Testing::PumpUntil;
namespace Request = TazmerinServer::Common::Packets::Request;
namespace Response = TazmerinServer::Common::Packets::Response;

constexpr const char* kKey = "TESTKEYS42";
// The longest a held statement waits, so a server that blocked on it would still come back and the
// test would fail instead of hanging.
constexpr auto kHold = 2s;

// An SQLite store whose leaderboard, once armed, waits until the test lets it go, or for two
// seconds at most, as a database under load would.
class SlowStore final : public Server::AccountStore {
public:
    explicit SlowStore(const std::string& path) : _inner(path) {}

    // Holds just the next leaderboard call: the flag is cleared when that call begins, and later
    // ones go straight through.
    void Arm()
    {
        std::lock_guard lock(_mutex);
        _armed = true;
    }
    // Stays true once a call has been held, even after it has gone on; Holding() tells whether it
    // still waits.
    bool Entered()
    {
        std::lock_guard lock(_mutex);
        return _entered;
    }
    // Whether the held statement is still waiting.
    bool Holding()
    {
        std::lock_guard lock(_mutex);
        return _entered && !_released && !_timedOut;
    }
    // The flag stays set, so a call held after this returns at once. The lock is dropped before
    // the notify, so the woken thread can take it straight away.
    void Release()
    {
        {
            std::lock_guard lock(_mutex);
            _released = true;
        }
        _changed.notify_all();
    }

    std::vector<Server::LeaderboardEntry> Leaderboard(int limit) override
    {
        {
            std::unique_lock lock(_mutex);
            if (_armed) {
                _armed = false;
                _entered = true;
                // The wait gives up the mutex, so the test can call Entered(), Holding() and
                // Release() meanwhile. It returns the predicate's value: true after Release(),
                // false when two seconds pass without it, which sets _timedOut. The predicate also
                // keeps a spurious wake-up from ending the hold.
                _timedOut = !_changed.wait_for(lock, kHold, [this] { return _released; });
            }
        }
        // Runs with the mutex free, so the real query does not block the test's questions.
        return _inner.Leaderboard(limit);
    }

    // From here on the calls go straight to the SQLite store; only the leaderboard is ever held.
    std::int64_t AccountCount() override { return _inner.AccountCount(); }
    std::optional<Server::Account> FindByName(std::string_view name) override { return _inner.FindByName(name); }
    std::optional<Server::Account> FindById(Server::AccountId id) override { return _inner.FindById(id); }
    std::optional<Server::Account> FindLookAlike(std::string_view name) override { return _inner.FindLookAlike(name); }
    std::vector<std::string> UnlockedAvatars(Server::AccountId id) override { return _inner.UnlockedAvatars(id); }
    std::optional<Server::AccountId> Create(const Server::NewAccount& account, Server::WallClock::time_point now) override
    {
        return _inner.Create(account, now);
    }
    bool Delete(Server::AccountId id) override { return _inner.Delete(id); }
    void SetPasswordHash(Server::AccountId id, const std::string& hash) override { _inner.SetPasswordHash(id, hash); }
    void RecordSignIn(Server::AccountId id, const Server::SignInChange& change, Server::WallClock::time_point now) override
    {
        _inner.RecordSignIn(id, change, now);
    }
    std::optional<std::int64_t> ChangeDisplayName(Server::AccountId id, const std::string& name, int price) override
    {
        return _inner.ChangeDisplayName(id, name, price);
    }
    void SetAvatar(Server::AccountId id, int avatarId) override { _inner.SetAvatar(id, avatarId); }
    std::optional<std::int64_t> BuyAvatar(Server::AccountId id, int price, const std::string& avatar,
                                          Server::WallClock::time_point now) override
    {
        return _inner.BuyAvatar(id, price, avatar, now);
    }
    Server::RedeemOutcome RedeemCode(Server::AccountId id, const std::string& code, const Server::Reward& reward,
                                     Server::WallClock::time_point now) override
    {
        return _inner.RedeemCode(id, code, reward, now);
    }
    void AddMatchAward(Server::AccountId id, const Server::MatchAward& award) override { _inner.AddMatchAward(id, award); }
    Server::SuggestOutcome AddSuggestion(Server::AccountId id, int language, const std::string& word, int dailyLimit,
                                         Server::WallClock::time_point now) override
    {
        return _inner.AddSuggestion(id, language, word, dailyLimit, now);
    }
    std::optional<std::string> StartupCheck(const std::string& name) override { return _inner.StartupCheck(name); }
    void SetStartupCheck(const std::string& name, const std::string& value) override
    {
        _inner.SetStartupCheck(name, value);
    }

private:
    Server::SqliteAccountStore _inner;
    // Guards the four flags below, which the test's thread and the thread running the statement
    // share.
    std::mutex _mutex;
    std::condition_variable _changed;
    bool _armed = false;
    bool _entered = false;
    bool _released = false;
    // Tells a hold that ran out from one the test ended.
    bool _timedOut = false;
};

class SlowDatabase : public ::testing::Test {
protected:
    SlowDatabase()
    {
        Server::ServerSettings settings;
        // Port 0 lets the system pick a free port; the bots ask Port() for it.
        settings.UdpPort = 0;
        settings.ConnectionKey = kKey;
        settings.DatabasePath = data / "accounts.db";
        auto owned = std::make_unique<SlowStore>(settings.DatabasePath);
        // Taken before the ownership moves on, so the test can steer the store from outside; it is
        // valid as long as the store's new owner keeps it.
        store = owned.get();
        accounts = std::make_unique<Server::AccountResources>(std::move(owned), settings, log);
        server = std::make_unique<Server::GameServer>(settings, log, *accounts);
    }
    ~SlowDatabase() override
    {
        store->Release(); // a statement still held lets the server stop at once
    }

    // The server has no thread of its own for the game loop: it advances when a test pumps it,
    // through the first function without waiting or the second waiting up to a limit.
    EventSource ServerSource()
    {
        return {[this] { server->RunOnce(0ms); }, [this](std::chrono::milliseconds limit) { server->RunOnce(limit); }};
    }

    // A bot signed in to a new account of its own name.
    std::unique_ptr<Bot::BotClient> Registered(const std::string& name)
    {
        Net::ClientOptions options;
        options.ConnectionKey = kKey;
        auto bot = std::make_unique<Bot::BotClient>(options);
        bot->Connect({"127.0.0.1", server->Port()});
        // The server is pumped along with the bot, since both need turns on this thread for the
        // connection to come about.
        EXPECT_TRUE(PumpUntil([&] { return bot->PlayerId() >= 0; }, {ServerSource(), EventSource::Of(*bot)}));
        bot->Send(Request::RegisterRequest{.UserName = name, .Password = Bot::PasswordDigest(name), .AvatarId = 0});
        EXPECT_TRUE(Await<Response::LoginResponse>(*bot)) << name << " was not signed in";
        return bot;
    }

    // Serves the server and the bot until the bot has an answer of type T; false when none came.
    template <class T>
    bool Await(Bot::BotClient& bot)
    {
        bool arrived = false;
        PumpUntil(
            [&] {
                // A deadline of now makes NextAnswer take what has already arrived without
                // waiting; waiting here would keep the server from its turn.
                while (const auto answer = bot.NextAnswer(Bot::BotClient::Clock::now())) {
                    // Answers of other types are dropped, and a T stays counted when others follow
                    // it.
                    arrived = arrived || std::holds_alternative<T>(*answer);
                }
                return arrived;
            },
            {ServerSource(), EventSource::Of(bot)});
        return arrived;
    }

    // Members are destroyed from the last to the first: the server goes before the account
    // resources it was given, and the folder with the database goes last.
    Testing::TempDir data;
    // Discards the log's lines.
    Server::ServerLog log{[](std::string_view) {}};
    SlowStore* store = nullptr;
    std::unique_ptr<Server::AccountResources> accounts;
    std::unique_ptr<Server::GameServer> server;
};

TEST_F(SlowDatabase, OtherPlayersAreServedWhileOneStatementTakesItsTime)
{
    // Both accounts are made before the store is armed, so signing in plays no part in the hold.
    auto slow = Registered("Sabirli");
    auto other = Registered("Baskasi");

    store->Arm();
    slow->Send(Request::LeaderboardRequest{});
    // Waits until the statement is really being held; without this the room could be made before
    // the slow call began, and the test would prove nothing.
    ASSERT_TRUE(PumpUntil([&] { return store->Entered(); }, {ServerSource(), EventSource::Of(*slow)}));

    // The other player's room is made while the leaderboard's statement is still held.
    other->Send(Request::CreateRoomRequest{.GameMode = 0, .GameType = 0, .GameLanguage = 0, .GameSpeed = 2,
                                           .IsPrivate = true});
    // Pumps the server and the other bot only, on the same game loop that took the leaderboard
    // request.
    ASSERT_TRUE(Await<Response::CreateRoomResponse>(*other));
    // Had the loop waited for the statement, the hold would have run its two seconds and set
    // _timedOut before the room was made, and Holding() would be false here.
    EXPECT_TRUE(store->Holding()) << "the other player was answered only after the slow statement";

    store->Release();
    // The held request is not lost: its answer arrives once the statement is let go.
    EXPECT_TRUE(Await<Response::LeaderboardResponse>(*slow));
}

} // namespace
