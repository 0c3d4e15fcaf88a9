// The account database, in SQLite and in PostgreSQL alike: names unique whatever their case,
// look-alike names, migrations from an older database, and the changes that must happen whole
// or not at all (paying emeralds, codes once). Then what only the SQLite file has.
#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <sys/stat.h>

#include "server/accounts/account_schema.h"
#include "server/accounts/database_address.h"
#include "server/accounts/postgres_account_store.h"
#include "server/accounts/sqlite_account_store.h"
#include "support/postgres_instance.h"
#include "support/temp_dir.h"

namespace {

using namespace Tazmerin::Server;
using Tazmerin::Testing::PostgresInstance;
using Tazmerin::Testing::TempDir;

// A fixed moment, so rules that depend on the day give the same result whenever the tests run.
const WallClock::time_point kNow = WallClock::time_point(std::chrono::seconds(1'700'000'000));

// Each backend makes a fresh, empty store for one test.
struct SqliteBackend {
    std::unique_ptr<AccountStore> Open() { return std::make_unique<SqliteAccountStore>(folder / "accounts.db"); }

    TempDir folder;
};

struct PostgresBackend {
    // The reason to skip, or empty once the server runs.
    std::string Start()
    {
        if (const auto missing = PostgresInstance::Unavailable()) {
            return *missing;
        }
        server = std::make_unique<PostgresInstance>();
        const std::string problem = server->Start();
        if (!problem.empty()) {
            ADD_FAILURE() << problem; // installed yet not starting: a fault, not a skip
        }
        return problem;
    }
    std::unique_ptr<PostgresAccountStore> OpenPostgres()
    {
        return std::make_unique<PostgresAccountStore>(PostgresPool::Options{.ConnectionString = address},
                                                      address);
    }
    std::unique_ptr<AccountStore> Open()
    {
        if (address.empty()) {
            address = server->NewDatabase("accounts");
        }
        return OpenPostgres();
    }

    std::unique_ptr<PostgresInstance> server;
    std::string address;
};

template <class Backend>
class AccountStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if constexpr (std::is_same_v<Backend, PostgresBackend>) {
            if (const std::string problem = backend.Start(); !problem.empty()) {
                GTEST_SKIP() << "PostgreSQL tests skipped: " << problem;
            }
        }
        store = backend.Open();
    }

    AccountId Create(const std::string& name)
    {
        const auto id = store->Create({name, "hash-of-" + name, 2}, kNow);
        EXPECT_TRUE(id) << name;
        return id.value_or(0);
    }

    Backend backend;
    std::unique_ptr<AccountStore> store;
};

using Backends = ::testing::Types<SqliteBackend, PostgresBackend>;

class BackendNames {
public:
    template <class Backend>
    static std::string GetName(int)
    {
        return std::is_same_v<Backend, SqliteBackend> ? "Sqlite" : "Postgres";
    }
};

TYPED_TEST_SUITE(AccountStoreTest, Backends, BackendNames);

TYPED_TEST(AccountStoreTest, NamesAreUniqueWhateverTheirCase)
{
    const AccountId ayse = this->Create("Ayşe");
    EXPECT_EQ(this->store->Create({"AYŞE", "other", 0}, kNow), std::nullopt);
    EXPECT_EQ(this->store->Create({"ayşe", "other", 0}, kNow), std::nullopt);
    const AccountId ilker = this->Create("İlker");
    EXPECT_EQ(this->store->Create({"ILKER", "other", 0}, kNow), std::nullopt);

    const auto found = this->store->FindByName("aYşE");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Id, ayse);
    EXPECT_EQ(found->UserName, "Ayşe"); // kept as registered
    EXPECT_EQ(found->DisplayName, "Ayşe");
    EXPECT_EQ(found->PasswordHash, "hash-of-Ayşe");
    EXPECT_EQ(this->store->FindByName("ilker")->Id, ilker);
    EXPECT_FALSE(this->store->FindByName("Ayse"));
    EXPECT_EQ(this->store->AccountCount(), 2);
}

TEST(SqliteAccountStore, TheFileAndItsFolderArePrivate)
{
    TempDir folder;
    SqliteAccountStore store(folder / "accounts.db");
    struct stat info{};
    ASSERT_EQ(stat((folder / "accounts.db").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    SqliteAccountStore nested(folder / "new/deeper/accounts.db");
    ASSERT_EQ(stat((folder / "new/deeper").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TYPED_TEST(AccountStoreTest, DeletingAnAccountFreesItsNameAndRemovesWhatBelongsToIt)
{
    const AccountId id = this->Create("Deniz");
    ASSERT_TRUE(this->store->BuyAvatar(id, 0, "panda", kNow));
    ASSERT_EQ(this->store->RedeemCode(id, "gift", {}, kNow), RedeemOutcome::Redeemed);
    ASSERT_TRUE(this->store->Delete(id));

    EXPECT_FALSE(this->store->FindById(id));
    EXPECT_FALSE(this->store->FindByName("deniz"));
    EXPECT_TRUE(this->store->UnlockedAvatars(id).empty());
    const AccountId again = this->Create("DENIZ");
    EXPECT_EQ(this->store->RedeemCode(again, "gift", {}, kNow), RedeemOutcome::Redeemed);
}

TYPED_TEST(AccountStoreTest, PaymentsHappenWholeOrNotAtAll)
{
    const AccountId id = this->Create("Emre");
    ASSERT_EQ(this->store->RedeemCode(id, "gems", {0, 12, 0}, kNow), RedeemOutcome::Redeemed);
    EXPECT_EQ(this->store->RedeemCode(id, "gems", {0, 12, 0}, kNow), RedeemOutcome::AlreadyUsed);
    EXPECT_EQ(this->store->FindById(id)->Emeralds, 12);

    EXPECT_EQ(this->store->ChangeDisplayName(id, "Emre the First", 10), 2);
    EXPECT_EQ(this->store->ChangeDisplayName(id, "Emre the Second", 10), std::nullopt);
    EXPECT_EQ(this->store->FindById(id)->DisplayName, "Emre the First");

    EXPECT_EQ(this->store->BuyAvatar(id, 3, "owl", kNow), std::nullopt);
    EXPECT_TRUE(this->store->UnlockedAvatars(id).empty());
    EXPECT_EQ(this->store->BuyAvatar(id, 2, "owl", kNow), 0);
    EXPECT_EQ(this->store->BuyAvatar(id, 0, "owl", kNow), 0); // owned already: still once
    EXPECT_EQ(this->store->UnlockedAvatars(id), std::vector<std::string>{"owl"});
}

TYPED_TEST(AccountStoreTest, TheLeaderboardOrdersByCoinsThenWins)
{
    const AccountId low = this->Create("Low");
    const AccountId high = this->Create("High");
    const AccountId tied = this->Create("Tied");
    this->store->RecordSignIn(low, {{1, 1}, 10, 0, std::nullopt}, kNow);
    this->store->RecordSignIn(high, {{1, 1}, 90, 0, std::nullopt}, kNow);
    this->store->RecordSignIn(tied, {{1, 1}, 10, 0, std::nullopt}, kNow);
    this->store->AddMatchAward(tied, {.Wins = 3});

    const auto top = this->store->Leaderboard(2);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].DisplayName, "High");
    EXPECT_EQ(top[0].Coins, 90);
    EXPECT_EQ(top[1].DisplayName, "Tied");
    EXPECT_EQ(top[1].Wins, 3);
    EXPECT_EQ(top[1].AvatarId, 2);
}

TYPED_TEST(AccountStoreTest, SuggestionsAreStoredOnceAndLimitedPerDay)
{
    const AccountId id = this->Create("Selin");
    EXPECT_EQ(this->store->AddSuggestion(id, 1, "KİTAP", 2, kNow), SuggestOutcome::Stored);
    EXPECT_EQ(this->store->AddSuggestion(id, 1, "KİTAP", 2, kNow), SuggestOutcome::AlreadySuggested);
    EXPECT_EQ(this->store->AddSuggestion(id, 0, "KİTAP", 2, kNow), SuggestOutcome::Stored);
    EXPECT_EQ(this->store->AddSuggestion(id, 0, "BOOK", 2, kNow), SuggestOutcome::DailyLimitReached);
    EXPECT_EQ(this->store->AddSuggestion(id, 0, "BOOK", 2, kNow + std::chrono::hours(25)), SuggestOutcome::Stored);
}

TEST(AccountSchema, AnOlderFileIsMigratedAndKeepsItsAccounts)
{
    TempDir folder;
    const std::string path = folder / "accounts.db";
    {
        SQLite::Database old(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        MigrateSchema(old, 1);
        ASSERT_EQ(SchemaVersion(old), 1);
        old.exec("INSERT INTO accounts (user_name, name_key, display_name, password_hash, coins, created_at) "
                 "VALUES ('Veteran', 'veteran', 'Old Hand', 'h', 500, 0)");
        ASSERT_FALSE(old.tableExists("used_codes"));
    }
    SqliteAccountStore store(path);
    const auto veteran = store.FindByName("VETERAN");
    ASSERT_TRUE(veteran);
    EXPECT_EQ(veteran->DisplayName, "Old Hand");
    EXPECT_EQ(veteran->Coins, 500);
    EXPECT_EQ(store.RedeemCode(veteran->Id, "welcome", {1, 0, 0}, kNow), RedeemOutcome::Redeemed);

    SQLite::Database check(path);
    EXPECT_EQ(SchemaVersion(check), LatestSchemaVersion());
    EXPECT_EQ(check.execAndGet("PRAGMA journal_mode").getString(), "wal");
}

TEST(AccountSchema, AFileFromANewerServerIsLeftAlone)
{
    TempDir folder;
    const std::string path = folder / "accounts.db";
    {
        SQLite::Database newer(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        newer.exec("PRAGMA user_version = " + std::to_string(LatestSchemaVersion() + 1));
    }
    EXPECT_THROW(SqliteAccountStore{path}, SchemaError);
    SQLite::Database check(path);
    EXPECT_EQ(SchemaVersion(check), LatestSchemaVersion() + 1);
    EXPECT_FALSE(check.tableExists("accounts"));
}

TYPED_TEST(AccountStoreTest, AMatchAwardAddsCoinsEmeraldsExperienceWinsAndCrownsAtOnce)
{
    const AccountId ayse = this->Create("Ayse");
    const AccountId other = this->Create("Other");
    this->store->AddMatchAward(ayse, {.Coins = 7, .Emeralds = 1, .Experience = 14, .Wins = 0, .Crowns = 0});
    this->store->AddMatchAward(ayse, {.Coins = 0, .Emeralds = 0, .Experience = 50, .Wins = 1, .Crowns = 1});
    const Account stored = this->store->FindById(ayse).value();
    EXPECT_EQ(stored.Coins, 7);
    EXPECT_EQ(stored.Emeralds, 1);
    EXPECT_DOUBLE_EQ(stored.Experience, 64.0);
    EXPECT_EQ(stored.Wins, 1);
    EXPECT_EQ(stored.Crowns, 1);
    const Account untouched = this->store->FindById(other).value();
    EXPECT_EQ(untouched.Coins + untouched.Emeralds + untouched.Wins + untouched.Crowns, 0);
}

TEST(AccountSchema, AFileThatIsNoDatabaseIsAClearError)
{
    TempDir folder;
    const std::string path = folder / "accounts.db";
    std::ofstream(path) << "these are not the pages of a database, just some text that is long enough to matter";
    try {
        SqliteAccountStore store(path);
        FAIL() << "opened a file that is no database";
    } catch (const SQLite::Exception& error) {
        EXPECT_NE(std::string(error.what()).find("not a database"), std::string::npos) << error.what();
    }
}

TYPED_TEST(AccountStoreTest, ASignInKeepsTheDailyBonusAndTheAvatarItUnlocked)
{
    const AccountId id = this->Create("Zeynep");
    this->store->RecordSignIn(id, {{3, 19'675}, 40, 2, std::string("fox")}, kNow);
    this->store->RecordSignIn(id, {{4, 19'676}, 50, 0, std::string("fox")}, kNow); // unlocked once only
    this->store->RecordSignIn(id, {{1, std::nullopt}, 0, 0, std::nullopt}, kNow);

    const Account stored = this->store->FindById(id).value();
    EXPECT_EQ(stored.Claim.Streak, 1);
    EXPECT_EQ(stored.Claim.LastDay, std::nullopt);
    EXPECT_EQ(stored.Coins, 90);
    EXPECT_EQ(stored.Emeralds, 2);
    EXPECT_EQ(this->store->UnlockedAvatars(id), std::vector<std::string>{"fox"});
    this->store->RecordSignIn(id, {{2, 19'677}, 0, 0, std::nullopt}, kNow);
    EXPECT_EQ(this->store->FindById(id)->Claim.LastDay, 19'677);
}

TYPED_TEST(AccountStoreTest, ANameThatLooksLikeAnotherIsFoundByItsSkeleton)
{
    const AccountId paypal = this->Create("paypal");
    this->Create("Selim");
    EXPECT_EQ(this->store->FindLookAlike("paypa1").value().Id, paypal); // a digit one for the letter l
    EXPECT_FALSE(this->store->FindLookAlike("PayPal")); // the same name is no look-alike
    EXPECT_FALSE(this->store->FindLookAlike("Ahmet"));
    ASSERT_TRUE(this->store->Delete(paypal));
    EXPECT_FALSE(this->store->FindLookAlike("paypa1"));
}

TYPED_TEST(AccountStoreTest, AStartupCheckIsKeptAndReplaced)
{
    EXPECT_EQ(this->store->StartupCheck("pepper"), std::nullopt);
    this->store->SetStartupCheck("pepper", "first");
    this->store->SetStartupCheck("pepper", "second");
    this->store->SetStartupCheck("other", "x");
    EXPECT_EQ(this->store->StartupCheck("pepper"), "second");
    this->store = nullptr;
    this->store = this->backend.Open(); // kept across a restart
    EXPECT_EQ(this->store->StartupCheck("pepper"), "second");
    EXPECT_EQ(this->store->AccountCount(), 0);
}

// PostgreSQL's own schema history: an older database is migrated step by step and keeps its
// accounts; one a newer server wrote is left alone.
class PostgresSchema : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string problem = backend.Start(); !problem.empty()) {
            GTEST_SKIP() << "PostgreSQL tests skipped: " << problem;
        }
        backend.address = backend.server->NewDatabase("accounts");
    }

    PostgresBackend backend;
};

TEST_F(PostgresSchema, AnOlderDatabaseIsMigratedAndKeepsItsAccounts)
{
    // A database at version 1, with an account from then (and no name skeletons yet).
    ASSERT_EQ(backend.server->Sql("accounts", "CREATE TABLE schema_version (version INTEGER NOT NULL); "
                                              "INSERT INTO schema_version VALUES (1); " +
                                                  MigrationStep(0, SqlDialect::Postgres) +
                                                  "INSERT INTO accounts (user_name, name_key, display_name, "
                                                  "password_hash, coins, created_at) "
                                                  "VALUES ('Veteran', 'veteran', 'Old Hand', 'h', 500, 0)"),
              "");

    const auto store = backend.OpenPostgres();
    EXPECT_EQ(store->SchemaVersion(), LatestSchemaVersion());
    const auto veteran = store->FindByName("VETERAN");
    ASSERT_TRUE(veteran);
    EXPECT_EQ(veteran->DisplayName, "Old Hand");
    EXPECT_EQ(veteran->Coins, 500);
    EXPECT_EQ(store->RedeemCode(veteran->Id, "welcome", {1, 0, 0}, kNow), RedeemOutcome::Redeemed);
    // Its skeleton was filled at the open: a look-alike of the old name is found.
    EXPECT_EQ(store->FindLookAlike("vetеran").value().Id, veteran->Id); // a Cyrillic е
}

TEST_F(PostgresSchema, ADatabaseFromANewerServerIsLeftAlone)
{
    ASSERT_EQ(backend.server->Sql("accounts", "CREATE TABLE schema_version (version INTEGER NOT NULL); "
                                              "INSERT INTO schema_version VALUES (" +
                                                  std::to_string(LatestSchemaVersion() + 1) + ")"),
              "");
    EXPECT_THROW(backend.OpenPostgres(), SchemaError);
    EXPECT_NE(backend.server->Sql("accounts", "SELECT 1 FROM accounts"), "") << "the accounts table was made";
}

TEST_F(PostgresSchema, ServersThatStartTogetherOnANewDatabaseMigrateItOnce)
{
    std::vector<std::unique_ptr<PostgresAccountStore>> stores(4);
    std::vector<std::string> errors(stores.size());
    std::vector<std::thread> starting;
    for (std::size_t index = 0; index < stores.size(); ++index) {
        starting.emplace_back([&, index] {
            try {
                stores[index] = backend.OpenPostgres();
            } catch (const std::exception& error) {
                errors[index] = error.what();
            }
        });
    }
    for (std::thread& thread : starting) {
        thread.join();
    }
    for (std::size_t index = 0; index < stores.size(); ++index) {
        ASSERT_TRUE(stores[index]) << errors[index];
        EXPECT_EQ(stores[index]->SchemaVersion(), LatestSchemaVersion());
    }
    const auto id = stores[0]->Create({"Kaan", "h", 0}, kNow);
    ASSERT_TRUE(id);
    EXPECT_EQ(stores[3]->FindByName("kaan").value().Id, *id); // one database for all
    EXPECT_EQ(stores[1]->Create({"KAAN", "h", 0}, kNow), std::nullopt);
}

TEST_F(PostgresSchema, AnUnreachableServerIsAClearErrorWithoutThePassword)
{
    backend.server->Stop();
    try {
        PostgresAccountStore store({.ConnectionString = AddressWithPassword(backend.address, "s3cret")},
                                   backend.address);
        FAIL() << "opened a database on a stopped server";
    } catch (const StoreError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("cannot be used"), std::string::npos) << message;
        EXPECT_NE(message.find(backend.address), std::string::npos) << message;
        EXPECT_EQ(message.find("s3cret"), std::string::npos) << message;
    }
}

} // namespace
