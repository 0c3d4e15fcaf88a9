// Awards on a full disk: the database refuses them, so they are kept (and not announced), and
// stored once there is room again, by a retry or, after a restart, from the journal. The same
// for a PostgreSQL server that is down and comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "server/accounts/postgres_account_store.h"
#include "server/accounts/sqlite_account_store.h"
#include "server/match/stored_awards.h"
#include "support/postgres_instance.h"
#include "support/server_doubles.h"
#include "support/small_disk.h"
#include "support/temp_dir.h"

namespace {

using namespace Tazmerin::Server;

// The account statements run inline, each as the test says.
class InlineStatements {
public:
    void Open(AccountStore& store) { statements.emplace(store, work); }

    // Stores the award and runs its statement; whether it was announced.
    bool Store(StoredAwards& awards, std::int32_t player, std::optional<AccountId> account, const MatchAward& award)
    {
        bool announced = false;
        awards.Store(player, account, award, [&] { announced = true; });
        work.RunCompleted();
        return announced;
    }
    void Retry(StoredAwards& awards)
    {
        awards.Retry();
        work.RunCompleted();
    }

    Tazmerin::Testing::InlineWork work;
    std::optional<AccountWork> statements;
};

class StoredAwardsOnAFullDisk : public ::testing::Test, protected InlineStatements {
protected:
    void SetUp() override
    {
        if (disk.Unavailable) {
            GTEST_SKIP() << *disk.Unavailable;
        }
        store.emplace((folder / "disk" / "accounts.db").string());
        Open(*store);
        account = *store->Create({"Kaan", "hash", 0}, std::chrono::system_clock::now());
    }

    std::int64_t Coins() { return store->FindById(account)->Coins; }

    Tazmerin::Testing::TempDir folder;
    Tazmerin::Testing::SmallDisk disk{folder / "disk", 2 * 1024 * 1024};
    std::optional<SqliteAccountStore> store;
    std::vector<std::string> lines;
    ServerLog log{[this](std::string_view line) { lines.emplace_back(line); }};
    std::filesystem::path journal = folder / "disk" / "awards.journal";
    AccountId account = 0;
};

TEST_F(StoredAwardsOnAFullDisk, AreKeptAndStoredByARetryOnceThereIsRoom)
{
    StoredAwards awards(*statements, log, journal);
    disk.Fill();
    EXPECT_FALSE(Store(awards, 7, account, {.Coins = 5, .Emeralds = 1, .Experience = 10}));
    EXPECT_FALSE(Store(awards, 7, account, {.Coins = 3}));
    EXPECT_TRUE(Store(awards, 8, std::nullopt, {.Coins = 4})); // a bot keeps nothing
    EXPECT_EQ(Coins(), 0);
    Retry(awards);
    EXPECT_EQ(awards.Kept(), 1u);

    disk.Free();
    Retry(awards);
    EXPECT_EQ(awards.Kept(), 0u);
    EXPECT_EQ(Coins(), 8);
    EXPECT_EQ(store->FindById(account)->Emeralds, 1);
    EXPECT_FALSE(std::filesystem::exists(journal));
}

TEST_F(StoredAwardsOnAFullDisk, WhatIsStillKeptAtTheEndIsStoredByTheNextStart)
{
    {
        StoredAwards awards(*statements, log, journal);
        disk.Fill();
        EXPECT_FALSE(Store(awards, 7, account, {.Coins = 6, .Wins = 1, .Crowns = 1}));
        disk.Free(); // room again, but the server stops before its next retry
    }
    ASSERT_TRUE(std::filesystem::exists(journal));
    EXPECT_EQ(Coins(), 0);
    StoredAwards restarted(*statements, log, journal);
    work.RunCompleted(); // the journal's awards are stored by the first statements of the new start
    EXPECT_EQ(Coins(), 6);
    EXPECT_EQ(store->FindById(account)->Wins, 1);
    EXPECT_EQ(store->FindById(account)->Crowns, 1);
    EXPECT_FALSE(std::filesystem::exists(journal));
}

// Workers stopped by a shutdown: a job may have run without its continuation, or not at all.
class StoppedWorkers final : public BackgroundWork {
public:
    void Post(Job job) override { _queued.push_back(std::move(job)); }
    std::size_t Backlog() const override { return _queued.size(); }
    std::size_t RunCompleted() override { return 0; }
    // Runs the oldest job; the server stops before its continuation runs.
    void RunJobOnly()
    {
        (void)_queued.front()();
        _queued.erase(_queued.begin());
    }

private:
    std::vector<Job> _queued;
};

TEST(StoredAwardsAtShutdown, AnAwardWhoseStatementNeverRanIsJournaledAndOneStoredIsNot)
{
    Tazmerin::Testing::TempDir folder;
    SqliteAccountStore store(folder / "accounts.db");
    const AccountId account = *store.Create({"Kaan", "hash", 0}, std::chrono::system_clock::now());
    ServerLog log{[](std::string_view) {}};
    const std::filesystem::path journal = folder / "awards.journal";
    {
        StoppedWorkers workers;
        AccountWork work(store, workers);
        StoredAwards awards(work, log, journal);
        awards.Store(7, account, {.Coins = 5}, [] {});
        awards.Store(7, account, {.Coins = 3, .Wins = 1}, [] {});
        workers.RunJobOnly();
    }
    EXPECT_EQ(store.FindById(account)->Coins, 5);
    ASSERT_TRUE(std::filesystem::exists(journal));

    InlineStatements restart;
    restart.Open(store);
    StoredAwards restarted(*restart.statements, log, journal);
    restart.work.RunCompleted();
    EXPECT_EQ(store.FindById(account)->Coins, 8);
    EXPECT_EQ(store.FindById(account)->Wins, 1);
    EXPECT_FALSE(std::filesystem::exists(journal));
}

// Awards for an account in PostgreSQL; the caller's own retries reconnect, with no wait.
class StoredAwardsOnPostgres : public ::testing::Test, protected InlineStatements {
protected:
    void SetUp() override
    {
        if (const auto missing = Tazmerin::Testing::PostgresInstance::Unavailable()) {
            GTEST_SKIP() << "PostgreSQL tests skipped: " << *missing;
        }
        ASSERT_EQ(server.Start(), "");
        const std::string address = server.NewDatabase("accounts");
        store = std::make_unique<PostgresAccountStore>(PostgresPool::Options{.ConnectionString = address,
                                                                             .FirstRetryWait = {},
                                                                             .LongestRetryWait = {},
                                                                             .ReconnectInBackground = false},
                                                       address);
        Open(*store);
        account = *store->Create({"Kaan", "hash", 0}, std::chrono::system_clock::now());
    }

    Tazmerin::Testing::PostgresInstance server;
    std::unique_ptr<PostgresAccountStore> store;
    AccountId account = 0;
    std::vector<std::string> lines;
    ServerLog log{[this](std::string_view line) { lines.emplace_back(line); }};
    Tazmerin::Testing::TempDir folder;
};

TEST_F(StoredAwardsOnPostgres, AnAwardGivenWhileTheServerIsDownIsStoredOnceItIsBack)
{
    StoredAwards awards(*statements, log, folder / "awards.journal");
    server.Stop();
    EXPECT_FALSE(Store(awards, 7, account, {.Coins = 5, .Wins = 1}));
    Retry(awards);
    EXPECT_EQ(awards.Kept(), 1u);

    ASSERT_EQ(server.Start(), "");
    Retry(awards);
    EXPECT_EQ(awards.Kept(), 0u);
    const Account stored = store->FindById(account).value();
    EXPECT_EQ(stored.Coins, 5);
    EXPECT_EQ(stored.Wins, 1);
    Retry(awards); // stored once only
    EXPECT_EQ(store->FindById(account)->Coins, 5);
}

TEST_F(StoredAwardsOnPostgres, WhatNoJournalCanHoldAtTheEndIsLoggedAsGivenUp)
{
    server.Stop();
    {
        StoredAwards awards(*statements, log); // no journal
        EXPECT_FALSE(Store(awards, 7, account, {.Coins = 9, .Crowns = 1}));
    }
    const auto givenUp = std::find_if(lines.begin(), lines.end(),
                                      [](const std::string& line) { return line.find("gave up") != std::string::npos; });
    ASSERT_NE(givenUp, lines.end());
    EXPECT_NE(givenUp->find("account " + std::to_string(account) + ": 9 coins"), std::string::npos) << *givenUp;
}

} // namespace
