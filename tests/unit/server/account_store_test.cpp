// The account database: names unique whatever their case, migrations from an older file,
// and the changes that must happen whole or not at all (paying emeralds, codes once).
#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "server/accounts/account_schema.h"
#include "server/accounts/account_store.h"
#include "support/temp_dir.h"

namespace {

using namespace Tazmerin::Server;
using Tazmerin::Testing::TempDir;

// A fixed moment, so rules that depend on the day give the same result whenever the tests run.
const WallClock::time_point kNow = WallClock::time_point(std::chrono::seconds(1'700'000'000));

class AccountStoreTest : public ::testing::Test {
protected:
    // The hash text is made from the name, so a test can tell whose hash it reads back. A failure
    // is reported with EXPECT and an id of 0 because ASSERT cannot be used in a function that
    // returns a value.
    AccountId Create(const std::string& name)
    {
        const auto id = store.Create({name, "hash-of-" + name, 2}, kNow);
        EXPECT_TRUE(id) << name;
        return id.value_or(0);
    }

    // Declared before the store so that the database is closed before its folder is removed.
    TempDir folder;
    AccountStore store{folder / "accounts.db"};
};

TEST_F(AccountStoreTest, NamesAreUniqueWhateverTheirCase)
{
    const AccountId ayse = Create("Ayşe");
    // The refused attempts carry another hash. The lookup below still finds the first one, so a
    // refusal does not overwrite the account.
    EXPECT_EQ(store.Create({"AYŞE", "other", 0}, kNow), std::nullopt);
    EXPECT_EQ(store.Create({"ayşe", "other", 0}, kNow), std::nullopt);
    const AccountId ilker = Create("İlker");
    EXPECT_EQ(store.Create({"ILKER", "other", 0}, kNow), std::nullopt);

    const auto found = store.FindByName("aYşE");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Id, ayse);
    EXPECT_EQ(found->UserName, "Ayşe"); // kept as registered
    EXPECT_EQ(found->DisplayName, "Ayşe");
    EXPECT_EQ(found->PasswordHash, "hash-of-Ayşe");
    EXPECT_EQ(store.FindByName("ilker")->Id, ilker);
    // The letter without its cedilla makes a different name, not another spelling of this one.
    EXPECT_FALSE(store.FindByName("Ayse"));
    EXPECT_EQ(store.AccountCount(), 2);
}

TEST_F(AccountStoreTest, TheFileAndItsFolderArePrivate)
{
    struct stat info{};
    ASSERT_EQ(stat((folder / "accounts.db").c_str(), &info), 0);
    // The mask drops the file type bits and keeps the permissions: reading and writing for the
    // owner, nothing for anyone else.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // The missing folders are created by the store itself, and the innermost one must be open to
    // its owner only.
    AccountStore nested(folder / "new/deeper/accounts.db");
    ASSERT_EQ(stat((folder / "new/deeper").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(AccountStoreTest, DeletingAnAccountFreesItsNameAndRemovesWhatBelongsToIt)
{
    const AccountId id = Create("Deniz");
    // A price of 0 lets the avatar be bought without giving the account emeralds first, and the
    // code below carries an empty reward for the same reason: only the records they leave behind
    // matter here.
    ASSERT_TRUE(store.BuyAvatar(id, 0, "panda", kNow));
    ASSERT_EQ(store.RedeemCode(id, "gift", {}, kNow), RedeemOutcome::Redeemed);
    ASSERT_TRUE(store.Delete(id));

    EXPECT_FALSE(store.FindById(id));
    EXPECT_FALSE(store.FindByName("deniz"));
    EXPECT_TRUE(store.UnlockedAvatars(id).empty());
    const AccountId again = Create("DENIZ");
    // The new account has the same name but can redeem the code again, so the use of a code
    // belongs to the account and goes away with it.
    EXPECT_EQ(store.RedeemCode(again, "gift", {}, kNow), RedeemOutcome::Redeemed);
}

TEST_F(AccountStoreTest, PaymentsHappenWholeOrNotAtAll)
{
    const AccountId id = Create("Emre");
    ASSERT_EQ(store.RedeemCode(id, "gems", {0, 12, 0}, kNow), RedeemOutcome::Redeemed);
    EXPECT_EQ(store.RedeemCode(id, "gems", {0, 12, 0}, kNow), RedeemOutcome::AlreadyUsed);
    EXPECT_EQ(store.FindById(id)->Emeralds, 12);

    // The result is the balance left: 12 - 10 = 2. The second change costs more than that, so it
    // returns nothing and the first new name stays.
    EXPECT_EQ(store.ChangeDisplayName(id, "Emre the First", 10), 2);
    EXPECT_EQ(store.ChangeDisplayName(id, "Emre the Second", 10), std::nullopt);
    EXPECT_EQ(store.FindById(id)->DisplayName, "Emre the First");

    // One emerald short, so neither the balance nor the avatars change. The next purchase costs
    // exactly the 2 that are left and ends at 0, which is a success and not the empty result of a
    // refusal.
    EXPECT_EQ(store.BuyAvatar(id, 3, "owl", kNow), std::nullopt);
    EXPECT_TRUE(store.UnlockedAvatars(id).empty());
    EXPECT_EQ(store.BuyAvatar(id, 2, "owl", kNow), 0);
    EXPECT_EQ(store.BuyAvatar(id, 0, "owl", kNow), 0); // owned already: still once
    EXPECT_EQ(store.UnlockedAvatars(id), std::vector<std::string>{"owl"});
}

TEST_F(AccountStoreTest, TheLeaderboardOrdersByCoinsThenWins)
{
    const AccountId low = Create("Low");
    const AccountId high = Create("High");
    const AccountId tied = Create("Tied");
    store.RecordSignIn(low, {{1, 1}, 10, 0, std::nullopt}, kNow);
    store.RecordSignIn(high, {{1, 1}, 90, 0, std::nullopt}, kNow);
    store.RecordSignIn(tied, {{1, 1}, 10, 0, std::nullopt}, kNow);
    // A second connection to the same file sets the wins directly; the store's next query has to
    // see them.
    SQLite::Database raw(folder / "accounts.db", SQLite::OPEN_READWRITE);
    raw.exec("UPDATE accounts SET wins = 3 WHERE user_name = 'Tied'");

    // Two of the three accounts are asked for. High leads with 90 coins; Tied and Low both have
    // 10, and Tied's three wins put it ahead, so Low falls off the list.
    const auto top = store.Leaderboard(2);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].DisplayName, "High");
    EXPECT_EQ(top[0].Coins, 90);
    EXPECT_EQ(top[1].DisplayName, "Tied");
    EXPECT_EQ(top[1].Wins, 3);
    EXPECT_EQ(top[1].AvatarId, 2);
}

TEST_F(AccountStoreTest, SuggestionsAreStoredOnceAndLimitedPerDay)
{
    const AccountId id = Create("Selin");
    // With a limit of two a day, the repeated word is recognised and uses up nothing, because the
    // same word in another language is still stored as the second. The third new word is over the
    // limit, and 25 hours later it is accepted.
    EXPECT_EQ(store.AddSuggestion(id, 1, "KİTAP", 2, kNow), SuggestOutcome::Stored);
    EXPECT_EQ(store.AddSuggestion(id, 1, "KİTAP", 2, kNow), SuggestOutcome::AlreadySuggested);
    EXPECT_EQ(store.AddSuggestion(id, 0, "KİTAP", 2, kNow), SuggestOutcome::Stored);
    EXPECT_EQ(store.AddSuggestion(id, 0, "BOOK", 2, kNow), SuggestOutcome::DailyLimitReached);
    EXPECT_EQ(store.AddSuggestion(id, 0, "BOOK", 2, kNow + std::chrono::hours(25)), SuggestOutcome::Stored);
}

TEST(AccountSchema, AnOlderFileIsMigratedAndKeepsItsAccounts)
{
    TempDir folder;
    const std::string path = folder / "accounts.db";
    {
        SQLite::Database old(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // The migration stops at version 1 to produce an older file. The enclosing block closes
        // this connection before the store opens the same path.
        MigrateSchema(old, 1);
        ASSERT_EQ(SchemaVersion(old), 1);
        // The key is written by hand and must equal what the lookup computes for "VETERAN", or the
        // account would not be found after the migration.
        old.exec("INSERT INTO accounts (user_name, name_key, display_name, password_hash, coins, created_at) "
                 "VALUES ('Veteran', 'veteran', 'Old Hand', 'h', 500, 0)");
        ASSERT_FALSE(old.tableExists("used_codes"));
    }
    AccountStore store(path);
    const auto veteran = store.FindByName("VETERAN");
    ASSERT_TRUE(veteran);
    EXPECT_EQ(veteran->DisplayName, "Old Hand");
    EXPECT_EQ(veteran->Coins, 500);
    // The table for used codes did not exist in the old file, so redeeming one shows that the
    // migration really added it.
    EXPECT_EQ(store.RedeemCode(veteran->Id, "welcome", {1, 0, 0}, kNow), RedeemOutcome::Redeemed);

    SQLite::Database check(path);
    EXPECT_EQ(SchemaVersion(check), LatestSchemaVersion());
    // SQLite records this mode in the file itself, which is why a separate connection can see what
    // the store chose.
    EXPECT_EQ(check.execAndGet("PRAGMA journal_mode").getString(), "wal");
}

TEST(AccountSchema, AFileFromANewerServerIsLeftAlone)
{
    TempDir folder;
    const std::string path = folder / "accounts.db";
    {
        SQLite::Database newer(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // The schema version is kept in SQLite's user_version. One above the latest stands for a
        // file that this server does not know.
        newer.exec("PRAGMA user_version = " + std::to_string(LatestSchemaVersion() + 1));
    }
    EXPECT_THROW(AccountStore{path}, SchemaError);
    SQLite::Database check(path);
    EXPECT_EQ(SchemaVersion(check), LatestSchemaVersion() + 1);
    // The version is checked before anything is written: the number is unchanged and no table was
    // added.
    EXPECT_FALSE(check.tableExists("accounts"));
}

TEST_F(AccountStoreTest, AMatchAwardAddsCoinsEmeraldsExperienceWinsAndCrownsAtOnce)
{
    const AccountId ayse = Create("Ayse");
    const AccountId other = Create("Other");
    // Two awards in a row must add up and not replace each other: experience is 14 + 50 = 64, and
    // the coins of the first survive the zero in the second. The other account shows that only the
    // given id is changed.
    store.AddMatchAward(ayse, {.Coins = 7, .Emeralds = 1, .Experience = 14, .Wins = 0, .Crowns = 0});
    store.AddMatchAward(ayse, {.Coins = 0, .Emeralds = 0, .Experience = 50, .Wins = 1, .Crowns = 1});
    const Account stored = store.FindById(ayse).value();
    EXPECT_EQ(stored.Coins, 7);
    EXPECT_EQ(stored.Emeralds, 1);
    EXPECT_DOUBLE_EQ(stored.Experience, 64.0);
    EXPECT_EQ(stored.Wins, 1);
    EXPECT_EQ(stored.Crowns, 1);
    const Account untouched = store.FindById(other).value();
    EXPECT_EQ(untouched.Coins + untouched.Emeralds + untouched.Wins + untouched.Crowns, 0);
}

TEST(AccountSchema, AFileThatIsNoDatabaseIsAClearError)
{
    TempDir folder;
    const std::string path = folder / "accounts.db";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the store opens the file.
    std::ofstream(path) << "these are not the pages of a database, just some text that is long enough to matter";
    try {
        AccountStore store(path);
        FAIL() << "opened a file that is no database";
    } catch (const SQLite::Exception& error) {
        // The check looks for part of SQLite's own message, so the cause has to reach the caller
        // intact and not be replaced by a general failure to open.
        EXPECT_NE(std::string(error.what()).find("not a database"), std::string::npos) << error.what();
    }
}

} // namespace
