/*
 * Keeps the accounts in PostgreSQL. Each public operation hands a lambda to the pool, which runs
 * it on a connection where the statements of kStatements are registered by name. Single statements
 * run in a pqxx::nontransaction and take effect at once; operations of several steps use
 * pqxx::work, which rolls back when it is left without a commit, so an early return or an
 * exception undoes them. Balance checks and duplicate checks are part of the SQL itself, so that
 * servers sharing the database cannot slip between a check and its write. The constructor brings
 * the schema up to date before any other method can run.
 */
#include "server/accounts/postgres_account_store.h"

#include <pqxx/except>
#include <pqxx/nontransaction>
#include <pqxx/result>
#include <pqxx/transaction>

#include <utility>

#include "server/accounts/account_rules.h"

namespace Tazmerin::Server {

namespace {

// Any number of ours, the same in every server: the key of the lock migrations take.
constexpr std::int64_t kMigrationLock = 0x54617a6d65726e;

// ReadAccount reads these by position, so the order here and the indexes there change together.
// The look-alike query joins name_skeletons without qualifying the names, so a column of the same
// name in that table would make it ambiguous.
constexpr const char* kAccountColumns =
    "id, user_name, display_name, password_hash, coins, emeralds, crowns, experience, wins, avatar_id, claim_streak, "
    "last_claim_day";

// Whole seconds, the unit of the time columns; the fraction is dropped, so 12.9 seconds become 12.
std::int64_t UnixSeconds(WallClock::time_point time)
{
    return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

std::string AccountQuery(const std::string& rest)
{
    return std::string("SELECT ") + kAccountColumns + " FROM accounts " + rest;
}

// Every statement of the store, prepared on each connection as it opens.
const std::pair<const char*, std::string> kStatements[] = {
    {"count", "SELECT count(*) FROM accounts"},
    {"find_by_key", AccountQuery("WHERE name_key = $1")},
    {"find_by_id", AccountQuery("WHERE id = $1")},
    {"find_look_alike", std::string("SELECT ") + kAccountColumns +
                            " FROM accounts JOIN name_skeletons ON account_id = id "
                            "WHERE skeleton = $1 AND name_key <> $2 LIMIT 1"},
    {"unlocked", "SELECT avatar_name FROM unlocked_avatars WHERE account_id = $1 ORDER BY id"},
    {"insert", "INSERT INTO accounts (user_name, name_key, display_name, password_hash, avatar_id, created_at) "
               "VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (name_key) DO NOTHING RETURNING id"},
    {"add_skeleton", "INSERT INTO name_skeletons (account_id, skeleton) VALUES ($1, $2) "
                     "ON CONFLICT (account_id) DO UPDATE SET skeleton = excluded.skeleton"},
    {"delete", "DELETE FROM accounts WHERE id = $1"},
    {"set_hash", "UPDATE accounts SET password_hash = $1 WHERE id = $2"},
    {"sign_in", "UPDATE accounts SET claim_streak = $1, last_claim_day = $2, coins = coins + $3, "
                "emeralds = emeralds + $4, last_login_at = $5 WHERE id = $6"},
    {"unlock", "INSERT INTO unlocked_avatars (account_id, avatar_name, unlocked_at) VALUES ($1, $2, $3) "
               "ON CONFLICT DO NOTHING"},
    {"rename", "UPDATE accounts SET display_name = $1, emeralds = emeralds - $2 WHERE id = $3 AND emeralds >= $2 "
               "RETURNING emeralds"},
    {"spend", "UPDATE accounts SET emeralds = emeralds - $1 WHERE id = $2 AND emeralds >= $1 RETURNING emeralds"},
    {"set_avatar", "UPDATE accounts SET avatar_id = $1 WHERE id = $2"},
    {"use_code", "INSERT INTO used_codes (account_id, code, used_at) VALUES ($1, $2, $3) ON CONFLICT DO NOTHING"},
    {"add_reward", "UPDATE accounts SET coins = coins + $1, emeralds = emeralds + $2, experience = experience + $3 "
                   "WHERE id = $4"},
    {"add_award", "UPDATE accounts SET coins = coins + $1, emeralds = emeralds + $2, experience = experience + $3, "
                  "wins = wins + $4, crowns = crowns + $5 WHERE id = $6"},
    {"recent_suggestions", "SELECT count(*) FROM word_suggestions WHERE account_id = $1 AND suggested_at > $2"},
    {"suggest", "INSERT INTO word_suggestions (account_id, language, word, suggested_at) VALUES ($1, $2, $3, $4) "
                "ON CONFLICT DO NOTHING"},
    {"startup_check", "SELECT value FROM startup_checks WHERE name = $1"},
    {"set_startup_check", "INSERT INTO startup_checks (name, value) VALUES ($1, $2) "
                          "ON CONFLICT (name) DO UPDATE SET value = excluded.value"},
    {"leaderboard", "SELECT display_name, wins, coins, avatar_id FROM accounts "
                    "ORDER BY coins DESC, wins DESC, id ASC LIMIT $1"},
};

// Registered only: libpqxx prepares each on the server when it is first used, so a connection
// opened before the first migration made the tables gets them all the same.
void Prepare(pqxx::connection& connection)
{
    // Every connection gets the whole table, so a method may use any name on whichever connection
    // the pool gives it.
    for (const auto& [name, sql] : kStatements) {
        connection.prepare(name, sql);
    }
}

// Expects a row with exactly the columns of kAccountColumns, in that order.
Account ReadAccount(const pqxx::row& row)
{
    Account account;
    account.Id = row[0].as<std::int64_t>();
    account.UserName = row[1].as<std::string>();
    account.DisplayName = row[2].as<std::string>();
    account.PasswordHash = row[3].as<std::string>();
    account.Coins = row[4].as<std::int64_t>();
    account.Emeralds = row[5].as<std::int64_t>();
    account.Crowns = row[6].as<std::int64_t>();
    account.Experience = row[7].as<double>();
    account.Wins = row[8].as<std::int64_t>();
    account.AvatarId = row[9].as<int>();
    account.Claim.Streak = row[10].as<int>();
    // The insert statement does not set this column, so it can be null, and converting a null to a
    // number would throw. LastDay then keeps its default.
    if (!row[11].is_null()) {
        account.Claim.LastDay = row[11].as<std::int64_t>();
    }
    return account;
}

// Looks at the first row only, which is enough because the lookups are by key, by id or limited to
// one row.
std::optional<Account> FirstAccount(const pqxx::result& result)
{
    return result.empty() ? std::nullopt : std::optional<Account>(ReadAccount(result[0]));
}

// Also prepares a blank database: it creates the version table and its single row at 0. That
// happens in the caller's transaction and lasts only if the caller commits.
int ReadVersion(pqxx::transaction_base& transaction)
{
    transaction.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    const pqxx::result row = transaction.exec("SELECT version FROM schema_version");
    if (row.empty()) {
        // Migrate gets here holding the migration lock, so two servers starting on a blank
        // database do not both insert a row.
        transaction.exec("INSERT INTO schema_version (version) VALUES (0)");
        return 0;
    }
    return row[0][0].as<int>();
}

} // namespace

PostgresAccountStore::PostgresAccountStore(PostgresPool::Options options, const std::string& shownAddress)
    : _pool(std::move(options), Prepare)
{
    // Other failures are wrapped so that the message names the database, in the form meant for
    // showing. A SchemaError passes unchanged and has to be caught first for that.
    try {
        OpenChecked();
    } catch (const SchemaError&) {
        throw;
    } catch (const std::exception& error) {
        throw StoreError("the account database " + shownAddress + " cannot be used: " + error.what());
    }
}

void PostgresAccountStore::OpenChecked()
{
    // Migrating comes first because the skeleton step reads and writes tables that must exist by
    // then.
    Migrate();
    _pool.Run([](pqxx::connection& connection) {
        // Tries a real write, so that a read-only server or a role without the right to create
        // tables stops the start and not a later sign-in. PostgreSQL rolls back table creation
        // too, so the abort leaves nothing behind.
        pqxx::work check(connection);
        check.exec("CREATE TABLE start_write_check (x INTEGER)");
        check.abort();
    });
    FillNameSkeletons();
}

int PostgresAccountStore::SchemaVersion()
{
    return _pool.Run([](pqxx::connection& connection) {
        pqxx::work read(connection);
        const int version = ReadVersion(read);
        // Not a pure read: ReadVersion may have created the version table, and the commit keeps
        // it.
        read.commit();
        return version;
    });
}

// Each step in a transaction of its own, holding the migration lock and reading the version
// again under it: another server may have run the step meanwhile.
void PostgresAccountStore::Migrate(int target)
{
    // Returns true when it ran a step and must be called again. From version 3 with target 5, the
    // first call goes to 4, the second to 5, and the third finds nothing left and returns false.
    const auto step = [target](pqxx::connection& connection) {
        pqxx::work transaction(connection);
        // A transaction-level lock: PostgreSQL releases it at commit or rollback, so no path out
        // of the lambda, a throw included, can leave it held. A second server waits here and then
        // reads the version the first one left.
        transaction.exec("SELECT pg_advisory_xact_lock(" + std::to_string(kMigrationLock) + ")");
        const int version = ReadVersion(transaction);
        // Checked before the target, since a newer database would otherwise pass as already
        // migrated and be used with a schema this server does not know.
        if (version > LatestSchemaVersion()) {
            throw SchemaError("the account database is at schema version " + std::to_string(version) +
                              ", newer than this server's " + std::to_string(LatestSchemaVersion()) +
                              "; use a newer server");
        }
        if (version >= target) {
            // Runs each time the target is found reached, so on every start: these statements must
            // bear being repeated on a database that already has the tables.
            transaction.exec(UnversionedTables(SqlDialect::Postgres));
            transaction.commit();
            return false;
        }
        // The step and the new version number commit together. If the step fails, both are undone
        // and the next start tries it again from the same version.
        transaction.exec(MigrationStep(version, SqlDialect::Postgres));
        transaction.exec("UPDATE schema_version SET version = " + std::to_string(version + 1));
        transaction.commit();
        return true;
    };
    // The work is all in the condition; each pass is a new transaction.
    while (_pool.Run(step)) {
    }
}

void PostgresAccountStore::FillNameSkeletons()
{
    _pool.Run([](pqxx::connection& connection) {
        pqxx::work fill(connection);
        // Finds accounts that have no skeleton yet, which FindLookAlike could not see because its
        // query joins the two tables. When none are missing, the loop does nothing.
        const pqxx::result missing = fill.exec("SELECT id, user_name FROM accounts "
                                               "WHERE id NOT IN (SELECT account_id FROM name_skeletons)");
        for (const pqxx::row& row : missing) {
            // The statement updates on conflict, so another server filling in the same account at
            // the same time causes no error.
            fill.exec_prepared("add_skeleton", row[0].as<std::int64_t>(), NameSkeleton(row[1].as<std::string>()));
        }
        fill.commit();
    });
}

std::int64_t PostgresAccountStore::AccountCount()
{
    return _pool.Run([](pqxx::connection& connection) {
        pqxx::nontransaction read(connection);
        // A count without grouping gives exactly one row, even for an empty table, so the index is
        // valid.
        return read.exec_prepared("count")[0][0].as<std::int64_t>();
    });
}

std::optional<Account> PostgresAccountStore::FindByName(std::string_view userName)
{
    // Compares keys and not the spelling: any two names with the same NameKey find the same
    // account.
    return _pool.Run([key = NameKey(userName)](pqxx::connection& connection) {
        pqxx::nontransaction read(connection);
        return FirstAccount(read.exec_prepared("find_by_key", key));
    });
}

std::optional<Account> PostgresAccountStore::FindById(AccountId id)
{
    return _pool.Run([id](pqxx::connection& connection) {
        pqxx::nontransaction read(connection);
        return FirstAccount(read.exec_prepared("find_by_id", id));
    });
}

std::optional<Account> PostgresAccountStore::FindLookAlike(std::string_view userName)
{
    // The key is passed along to leave out the account that holds this very name; only a different
    // name with the same skeleton is a look-alike. If several match, any one of them may come
    // back.
    return _pool.Run([skeleton = NameSkeleton(userName), key = NameKey(userName)](pqxx::connection& connection) {
        pqxx::nontransaction read(connection);
        return FirstAccount(read.exec_prepared("find_look_alike", skeleton, key));
    });
}

std::vector<std::string> PostgresAccountStore::UnlockedAvatars(AccountId id)
{
    // Names come in the order they were unlocked. An unknown account gives an empty list, the same
    // as an account with none.
    return _pool.Run([id](pqxx::connection& connection) {
        pqxx::nontransaction read(connection);
        std::vector<std::string> names;
        for (const pqxx::row& row : read.exec_prepared("unlocked", id)) {
            names.push_back(row[0].as<std::string>());
        }
        return names;
    });
}

std::optional<AccountId> PostgresAccountStore::Create(const NewAccount& account, WallClock::time_point now)
{
    return _pool.Run([&](pqxx::connection& connection) -> std::optional<AccountId> {
        pqxx::work create(connection);
        // The user name goes in twice, the second time as the first display name. A taken name key
        // makes the insert return no row, so the database decides between two simultaneous
        // registrations and no lookup is needed beforehand.
        const pqxx::result inserted =
            create.exec_prepared("insert", account.UserName, NameKey(account.UserName), account.UserName,
                                 account.PasswordHash, account.AvatarId, UnixSeconds(now));
        if (inserted.empty()) {
            return std::nullopt;
        }
        const AccountId id = inserted[0][0].as<AccountId>();
        // In the same transaction as the account, so that no account becomes visible without the
        // skeleton that look-alike searches need.
        create.exec_prepared("add_skeleton", id, NameSkeleton(account.UserName));
        create.commit();
        return id;
    });
}

bool PostgresAccountStore::Delete(AccountId id)
{
    return _pool.Run([id](pqxx::connection& connection) {
        pqxx::nontransaction remove(connection);
        // True only if a row was removed; deleting the same id again returns false.
        return remove.exec_prepared("delete", id).affected_rows() > 0;
    });
}

void PostgresAccountStore::SetPasswordHash(AccountId id, const std::string& hash)
{
    // An id that matches no account changes nothing and is not reported.
    _pool.Run([&](pqxx::connection& connection) {
        pqxx::nontransaction update(connection);
        update.exec_prepared("set_hash", hash, id);
    });
}

void PostgresAccountStore::RecordSignIn(AccountId id, const SignInChange& change, WallClock::time_point now)
{
    _pool.Run([&](pqxx::connection& connection) {
        pqxx::work transaction(connection);
        // The streak and claim day replace the old values, while coins and emeralds are added to
        // the balance, so a balance change made elsewhere meanwhile is not lost.
        transaction.exec_prepared("sign_in", change.Claim.Streak, change.Claim.LastDay, change.Coins, change.Emeralds,
                                  UnixSeconds(now), id);
        if (change.UnlockedAvatar) {
            // Shares the transaction with the claim: a failure here also takes back the streak and
            // the coins, and the claim can be made again.
            transaction.exec_prepared("unlock", id, *change.UnlockedAvatar, UnixSeconds(now));
        }
        transaction.commit();
    });
}

std::optional<std::int64_t> PostgresAccountStore::ChangeDisplayName(AccountId id, const std::string& name, int price)
{
    return _pool.Run([&](pqxx::connection& connection) -> std::optional<std::int64_t> {
        pqxx::nontransaction rename(connection);
        // The balance check, the payment and the new name are one UPDATE. With 100 emeralds and a
        // price of 60, the first of two simultaneous renames leaves 40, and the second then
        // matches no row. Too few emeralds and an unknown id both give an empty result.
        const pqxx::result left = rename.exec_prepared("rename", name, price, id);
        return left.empty() ? std::nullopt : std::optional<std::int64_t>(left[0][0].as<std::int64_t>());
    });
}

void PostgresAccountStore::SetAvatar(AccountId id, int avatarId)
{
    _pool.Run([&](pqxx::connection& connection) {
        pqxx::nontransaction update(connection);
        update.exec_prepared("set_avatar", avatarId, id);
    });
}

std::optional<std::int64_t> PostgresAccountStore::BuyAvatar(AccountId id, int price, const std::string& avatar,
                                                            WallClock::time_point now)
{
    return _pool.Run([&](pqxx::connection& connection) -> std::optional<std::int64_t> {
        pqxx::work transaction(connection);
        // The payment comes first and checks the balance itself, as in the rename. If unlocking
        // then fails, the rollback returns the emeralds.
        const pqxx::result left = transaction.exec_prepared("spend", price, id);
        if (left.empty()) {
            return std::nullopt;
        }
        transaction.exec_prepared("unlock", id, avatar, UnixSeconds(now));
        transaction.commit();
        return left[0][0].as<std::int64_t>();
    });
}

RedeemOutcome PostgresAccountStore::RedeemCode(AccountId id, const std::string& code, const Reward& reward,
                                               WallClock::time_point now)
{
    return _pool.Run([&](pqxx::connection& connection) {
        pqxx::work transaction(connection);
        // Recording the code is the test of whether it was used. A conflict affects no rows, and
        // the method leaves before the reward; of two simultaneous requests for the same code, the
        // second waits for the first and then conflicts. Whether the code exists at all is not
        // checked here.
        if (transaction.exec_prepared("use_code", id, code, UnixSeconds(now)).affected_rows() == 0) {
            return RedeemOutcome::AlreadyUsed;
        }
        // Committed together with the use of the code, so a code is never spent without its
        // reward.
        transaction.exec_prepared("add_reward", reward.Coins, reward.Emeralds, static_cast<double>(reward.Experience),
                                  id);
        transaction.commit();
        return RedeemOutcome::Redeemed;
    });
}

void PostgresAccountStore::AddMatchAward(AccountId id, const MatchAward& award)
{
    _pool.Run([&](pqxx::connection& connection) {
        pqxx::nontransaction add(connection);
        // One UPDATE moves all five totals together, so no explicit transaction is needed. They
        // are added in the database: two awards of 10 and 5 coins on a balance of 100 give 115 in
        // either order.
        add.exec_prepared("add_award", award.Coins, award.Emeralds, static_cast<double>(award.Experience), award.Wins,
                          award.Crowns, id);
    });
}

SuggestOutcome PostgresAccountStore::AddSuggestion(AccountId id, int language, const std::string& word,
                                                   int dailyLimit, WallClock::time_point now)
{
    return _pool.Run([&](pqxx::connection& connection) {
        pqxx::work transaction(connection);
        // The limit covers the last 24 hours and not a calendar day; a suggestion exactly 24 hours
        // old no longer counts.
        const std::int64_t recent =
            transaction.exec_prepared("recent_suggestions", id, UnixSeconds(now - std::chrono::hours(24)))[0][0]
                .as<std::int64_t>();
        // Tested before the word itself, so at the limit even a repeated word reports the limit.
        // With a limit of 3, the third suggestion is stored and the fourth refused.
        if (recent >= dailyLimit) {
            return SuggestOutcome::DailyLimitReached;
        }
        // A duplicate word inserts no row, so it also uses up none of the daily limit.
        const bool stored = transaction.exec_prepared("suggest", id, language, word, UnixSeconds(now)).affected_rows() > 0;
        transaction.commit();
        return stored ? SuggestOutcome::Stored : SuggestOutcome::AlreadySuggested;
    });
}

std::optional<std::string> PostgresAccountStore::StartupCheck(const std::string& name)
{
    return _pool.Run([&](pqxx::connection& connection) -> std::optional<std::string> {
        pqxx::nontransaction read(connection);
        const pqxx::result value = read.exec_prepared("startup_check", name);
        // An empty result means that nothing was ever recorded under the name, which
        // CheckPepperMatchesDatabase takes as its cue to record the value.
        return value.empty() ? std::nullopt : std::optional<std::string>(value[0][0].as<std::string>());
    });
}

void PostgresAccountStore::SetStartupCheck(const std::string& name, const std::string& value)
{
    _pool.Run([&](pqxx::connection& connection) {
        pqxx::nontransaction set(connection);
        // Replaces a value already there without comparing; the comparison is the caller's part.
        set.exec_prepared("set_startup_check", name, value);
    });
}

std::vector<LeaderboardEntry> PostgresAccountStore::Leaderboard(int limit)
{
    return _pool.Run([limit](pqxx::connection& connection) {
        pqxx::nontransaction read(connection);
        std::vector<LeaderboardEntry> entries;
        // Ties on coins go to more wins, then to the lower id, so equal players keep a fixed order
        // between calls. With fewer accounts than the limit the list is simply shorter.
        for (const pqxx::row& row : read.exec_prepared("leaderboard", limit)) {
            // Filled by position: the statement's column order has to match the member order of
            // LeaderboardEntry. Wins and coins have the same type here, so swapping them would
            // still compile.
            entries.push_back({row[0].as<std::string>(), row[1].as<std::int64_t>(), row[2].as<std::int64_t>(),
                               row[3].as<int>()});
        }
        return entries;
    });
}

} // namespace Tazmerin::Server
