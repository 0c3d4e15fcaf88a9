/*
 * Keeps the accounts in one SQLite file over a single connection. The constructor opens and checks
 * the file, migrates the schema, prepares the cached statements and fills in missing name
 * skeletons, in that order, since each step needs the one before. Afterwards a typical method
 * borrows a cached statement through Use, binds, steps and reads, and the scope's end resets it.
 * Changes that span several statements run in a SQLite::Transaction, which rolls back unless
 * commit is reached, so an early return or an exception leaves nothing half done. Balances are
 * checked and changed inside one UPDATE.
 */
#include "server/accounts/sqlite_account_store.h"

#include <SQLiteCpp/Transaction.h>

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "server/accounts/account_rules.h"
#include "server/accounts/account_schema.h"

namespace Tazmerin::Server {

namespace {

namespace fs = std::filesystem;

constexpr int kBusyTimeoutMs = 5000;
// ReadAccount reads these by position, 0 for id to 11 for last_claim_day, so a change of order
// here must be made there too. The names are unqualified, and FindLookAlike uses them in a join: a
// column of the same name in name_skeletons would make them ambiguous.
constexpr const char* kAccountColumns =
    "id, user_name, display_name, password_hash, coins, emeralds, crowns, experience, wins, avatar_id, claim_streak, "
    "last_claim_day";

// Cuts off the fraction: 1500 ms after the epoch becomes 1.
std::int64_t UnixSeconds(WallClock::time_point time)
{
    return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

// Creates the folder of a new database file, readable by its owner only, and says whether
// the file is new.
bool PrepareLocation(const std::string& path)
{
    const fs::path file(path);
    std::error_code error;
    if (fs::exists(file, error)) {
        return false;
    }
    // A bare file name has no parent path and needs no folder. A folder that already exists keeps
    // its permissions.
    if (file.has_parent_path() && !fs::exists(file.parent_path(), error)) {
        fs::create_directories(file.parent_path());
        fs::permissions(file.parent_path(), fs::perms::owner_all, fs::perm_options::replace);
    }
    return true;
}

// What stands in the way of writing `path`, in words, or empty when nothing visible does.
std::string AccessProblem(const std::string& path)
{
    // Checks from the outside in, folder before file, so that the first obstacle is the one
    // reported.
    const fs::path file(path);
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::error_code error;
    if (!fs::exists(folder, error)) {
        return "the folder " + folder.string() + " does not exist";
    }
    if (!fs::is_directory(folder, error)) {
        return folder.string() + " is not a folder";
    }
    // Write access to the file alone is not enough: SQLite creates its journal files beside it.
    if (::access(folder.c_str(), W_OK) != 0) {
        return "the folder " + folder.string() + " is not writable (" + std::strerror(errno) + ")";
    }
    // A missing file is no obstacle, as opening creates it; only one that exists must be readable
    // and writable.
    if (::access(file.c_str(), F_OK) == 0 && ::access(file.c_str(), R_OK | W_OK) != 0) {
        return "the file is not readable and writable (" + std::string(std::strerror(errno)) + ")";
    }
    return {};
}

// A database found unusable at start, already described with its path and cause.
class UnusableDatabase final : public SQLite::Exception {
public:
    using SQLite::Exception::Exception;
};

// Joins the cause with whatever AccessProblem finds, as in "... cannot be used: it is read-only;
// the file is not readable and writable (...)". Being noreturn, it lets OpenDatabase end in a
// catch block without returning a value.
[[noreturn]] void FailAtStart(const std::string& path, const std::string& cause)
{
    const std::string access = AccessProblem(path);
    throw UnusableDatabase("the account database " + path + " cannot be used: " + cause +
                            (access.empty() ? "" : "; " + access));
}

// Proves at start that the database is sound and can be written, so that the server never
// reports itself listening on a store whose every request would fail.
void CheckAtStart(SQLite::Database& database, const std::string& path)
{
    const std::string check = database.execAndGet("PRAGMA quick_check").getString();
    if (check != "ok") {
        FailAtStart(path, "it is damaged (integrity check: " + check + ")");
    }
    // SQLite may open a write-protected file read-only even when asked for read and write, so a
    // successful open proves nothing about writing.
    if (sqlite3_db_readonly(database.getHandle(), "main") == 1) {
        FailAtStart(path, "it is read-only");
    }
    // IMMEDIATE takes the write lock now, waiting up to the busy timeout for another writer,
    // instead of at the first change.
    database.exec("BEGIN IMMEDIATE");
    try {
        // The table is always rolled back, so the same name is free again at the next start.
        database.exec("CREATE TABLE start_write_check (x)");
    } catch (const SQLite::Exception&) {
        // Ends the transaction before the error travels on to OpenDatabase, which adds the path to
        // it.
        database.exec("ROLLBACK");
        throw;
    }
    database.exec("ROLLBACK");
}

SQLite::Database OpenChecked(const std::string& path);

// Gives SQLite's own errors the path and the visible cause. Errors from FailAtStart pass
// unchanged, or the description would be wrapped in a second one.
SQLite::Database OpenDatabase(const std::string& path)
{
    try {
        return OpenChecked(path);
    } catch (const UnusableDatabase&) {
        throw; // described once already
    } catch (const SQLite::Exception& error) {
        FailAtStart(path, error.what());
    }
}

SQLite::Database OpenChecked(const std::string& path)
{
    // Must be asked before the open, which creates the file and would make every database look
    // old.
    const bool created = PrepareLocation(path);
    SQLite::Database database(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, kBusyTimeoutMs);
    if (created) {
        // Before the journal files exist: SQLite gives them the database file's mode.
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    }
    // SQLite answers with the mode now in force and does not fail when it cannot switch, hence the
    // comparison.
    const std::string mode = database.execAndGet("PRAGMA journal_mode = WAL").getString();
    if (mode != "wal") {
        throw SQLite::Exception("it cannot use write-ahead logging (mode " + mode + ")");
    }
    // With write-ahead logging this syncs at checkpoints rather than at each commit: a power cut
    // may lose the latest commits but does not corrupt the file.
    database.exec("PRAGMA synchronous = NORMAL");
    // SQLite leaves foreign keys unenforced by default, and the setting belongs to the connection,
    // so it is made at each open.
    database.exec("PRAGMA foreign_keys = ON");
    CheckAtStart(database, path);
    return database;
}

// A cached statement for one use: reset and unbound when the scope ends, so that no read stays
// open and no value lingers for the next use.
class Use {
public:
    explicit Use(SQLite::Statement& statement) : _statement(statement) {}
    ~Use()
    {
        // A plain reset reports the error of a failed step again, by throwing; tryReset returns it
        // instead, as a destructor must not throw.
        _statement.tryReset();
        try {
            _statement.clearBindings();
        } catch (const SQLite::Exception&) {
            // Clearing bindings cannot fail in SQLite; nothing to undo if it ever did.
        }
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

    SQLite::Statement* operator->() { return &_statement; }
    SQLite::Statement& Row() { return _statement; }

    template <class... Values>
    Use& Bind(const Values&... values)
    {
        // SQLite numbers parameters from 1, and the comma fold runs left to right: Bind(hash, id)
        // puts hash at 1 and id at 2. Arguments must follow the order of the question marks.
        int index = 0;
        (BindOne(++index, values), ...);
        return *this;
    }

private:
    void BindOne(int index, const std::optional<std::int64_t>& value)
    {
        // Binding an index without a value stores NULL, which ReadAccount turns back into an unset
        // optional.
        value ? _statement.bind(index, *value) : _statement.bind(index);
    }
    template <class Value>
    void BindOne(int index, const Value& value)
    {
        // SQLiteCpp copies bound text, so a temporary such as the result of NameKey may be gone
        // before the statement is stepped.
        _statement.bind(index, value);
    }

    SQLite::Statement& _statement;
};

Account ReadAccount(SQLite::Statement& row)
{
    Account account;
    account.Id = row.getColumn(0).getInt64();
    account.UserName = row.getColumn(1).getString();
    account.DisplayName = row.getColumn(2).getString();
    account.PasswordHash = row.getColumn(3).getString();
    account.Coins = row.getColumn(4).getInt64();
    account.Emeralds = row.getColumn(5).getInt64();
    account.Crowns = row.getColumn(6).getInt64();
    account.Experience = row.getColumn(7).getDouble();
    account.Wins = row.getColumn(8).getInt64();
    account.AvatarId = row.getColumn(9).getInt();
    account.Claim.Streak = row.getColumn(10).getInt();
    // NULL means no claim was recorded; read as a number it would come out as day 0.
    if (!row.getColumn(11).isNull()) {
        account.Claim.LastDay = row.getColumn(11).getInt64();
    }
    return account;
}

} // namespace

// Statements compiled once and reused. Preparing one fails if its table is missing, so this is
// built only after the migration. Each holds a single cursor and a single set of bindings, so two
// uses of the same statement must not overlap.
struct SqliteAccountStore::Statements {
    explicit Statements(SQLite::Database& db)
        : Count(db, "SELECT count(*) FROM accounts"),
          FindByKey(db, std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE name_key = ?"),
          FindById(db, std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE id = ?"),
          Unlocked(db, "SELECT avatar_name FROM unlocked_avatars WHERE account_id = ? ORDER BY id"),
          Insert(db, "INSERT INTO accounts (user_name, name_key, display_name, password_hash, avatar_id, created_at) "
                     "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (name_key) DO NOTHING"),
          Delete(db, "DELETE FROM accounts WHERE id = ?"),
          SetHash(db, "UPDATE accounts SET password_hash = ? WHERE id = ?"),
          SignIn(db, "UPDATE accounts SET claim_streak = ?, last_claim_day = ?, coins = coins + ?, "
                     "emeralds = emeralds + ?, last_login_at = ? WHERE id = ?"),
          Unlock(db, "INSERT INTO unlocked_avatars (account_id, avatar_name, unlocked_at) VALUES (?, ?, ?) "
                     "ON CONFLICT DO NOTHING"),
          Rename(db, "UPDATE accounts SET display_name = ?, emeralds = emeralds - ? WHERE id = ? AND emeralds >= ? "
                     "RETURNING emeralds"),
          Spend(db, "UPDATE accounts SET emeralds = emeralds - ? WHERE id = ? AND emeralds >= ? RETURNING emeralds"),
          SetAvatar(db, "UPDATE accounts SET avatar_id = ? WHERE id = ?"),
          UseCode(db, "INSERT INTO used_codes (account_id, code, used_at) VALUES (?, ?, ?) ON CONFLICT DO NOTHING"),
          AddReward(db, "UPDATE accounts SET coins = coins + ?, emeralds = emeralds + ?, experience = experience + ? "
                        "WHERE id = ?"),
          AddAward(db, "UPDATE accounts SET coins = coins + ?, emeralds = emeralds + ?, experience = experience + ?, "
                       "wins = wins + ?, crowns = crowns + ? WHERE id = ?"),
          RecentSuggestions(db, "SELECT count(*) FROM word_suggestions WHERE account_id = ? AND suggested_at > ?"),
          Suggest(db, "INSERT INTO word_suggestions (account_id, language, word, suggested_at) VALUES (?, ?, ?, ?) "
                      "ON CONFLICT DO NOTHING"),
          Leaderboard(db, "SELECT display_name, wins, coins, avatar_id FROM accounts "
                          "ORDER BY coins DESC, wins DESC, id ASC LIMIT ?")
    {
    }

    SQLite::Statement Count, FindByKey, FindById, Unlocked, Insert, Delete, SetHash, SignIn, Unlock, Rename, Spend,
        SetAvatar, UseCode, AddReward, AddAward, RecentSuggestions, Suggest, Leaderboard;
};

SqliteAccountStore::SqliteAccountStore(const std::string& path) : _database(OpenDatabase(path))
{
    try {
        MigrateSchema(_database);
    } catch (const SQLite::Exception& error) {
        FailAtStart(path, error.what());
    }
    // Needs the migrated tables. The skeleton table is not among those used here, so it can
    // follow.
    _statements = std::make_unique<Statements>(_database);
    PrepareNameSkeletons();
}

// Each account's name skeleton in a table of its own (see UnversionedTables), filled for the
// accounts that lack one at every open.
void SqliteAccountStore::PrepareNameSkeletons()
{
    // Runs at every open, so these statements have to accept tables that already exist.
    _database.exec(UnversionedTables(SqlDialect::Sqlite));
    SQLite::Statement missing(_database, "SELECT id, user_name FROM accounts "
                                         "WHERE id NOT IN (SELECT account_id FROM name_skeletons)");
    // Collected first, so that name_skeletons is not changed while the query reading it is still
    // running.
    std::vector<std::pair<AccountId, std::string>> names;
    while (missing.executeStep()) {
        names.emplace_back(missing.getColumn(0).getInt64(), missing.getColumn(1).getString());
    }
    if (names.empty()) {
        return;
    }
    // One transaction for the whole fill: a failure leaves none of these rows, and the next open
    // finds the same accounts missing again.
    SQLite::Transaction fill(_database);
    for (const auto& [id, name] : names) {
        AddSkeleton(id, name);
    }
    fill.commit();
}

// Opens no transaction itself; Create and PrepareNameSkeletons call it inside theirs.
void SqliteAccountStore::AddSkeleton(AccountId id, const std::string& userName)
{
    SQLite::Statement add(_database, "INSERT OR REPLACE INTO name_skeletons (account_id, skeleton) VALUES (?, ?)");
    add.bind(1, id);
    add.bind(2, NameSkeleton(userName));
    add.exec();
}

// Finds another account whose name has the same skeleton but a different key. An account with the
// very same key is left out, being FindByName's concern. With several matches, which one comes
// back is unspecified.
std::optional<Account> SqliteAccountStore::FindLookAlike(std::string_view userName)
{
    SQLite::Statement find(_database, std::string("SELECT ") + kAccountColumns +
                                          " FROM accounts JOIN name_skeletons ON account_id = id "
                                          "WHERE skeleton = ? AND name_key <> ? LIMIT 1");
    find.bind(1, NameSkeleton(userName));
    find.bind(2, NameKey(userName));
    return find.executeStep() ? std::optional<Account>(ReadAccount(find)) : std::nullopt;
}

SqliteAccountStore::~SqliteAccountStore() = default;

std::int64_t SqliteAccountStore::AccountCount()
{
    Use count(_statements->Count);
    // A count without grouping gives exactly one row, even for an empty table, so the result needs
    // no check.
    count->executeStep();
    return count->getColumn(0).getInt64();
}

std::optional<Account> SqliteAccountStore::FindByName(std::string_view userName)
{
    Use find(_statements->FindByKey);
    find.Bind(NameKey(userName));
    return find->executeStep() ? std::optional<Account>(ReadAccount(find.Row())) : std::nullopt;
}

std::optional<Account> SqliteAccountStore::FindById(AccountId id)
{
    Use find(_statements->FindById);
    find.Bind(id);
    return find->executeStep() ? std::optional<Account>(ReadAccount(find.Row())) : std::nullopt;
}

std::vector<std::string> SqliteAccountStore::UnlockedAvatars(AccountId id)
{
    Use unlocked(_statements->Unlocked);
    unlocked.Bind(id);
    std::vector<std::string> names;
    while (unlocked->executeStep()) {
        names.push_back(unlocked->getColumn(0).getString());
    }
    return names;
}

// Writes the account and its skeleton together. The display name starts out as the user name.
std::optional<AccountId> SqliteAccountStore::Create(const NewAccount& account, WallClock::time_point now)
{
    SQLite::Transaction create(_database);
    AccountId id = 0;
    {
        Use insert(_statements->Insert);
        insert.Bind(account.UserName, NameKey(account.UserName), account.UserName, account.PasswordHash,
                    account.AvatarId, UnixSeconds(now));
        // A taken name_key makes the insert do nothing, so 0 changed rows means the name is in
        // use.
        if (insert->exec() == 0) {
            return std::nullopt;
        }
        // Read before AddSkeleton, whose own insert would replace the connection's last row id.
        id = _database.getLastInsertRowid();
    }
    AddSkeleton(id, account.UserName);
    create.commit();
    return id;
}

bool SqliteAccountStore::Delete(AccountId id)
{
    Use remove(_statements->Delete);
    remove.Bind(id);
    // False when no account has this id.
    return remove->exec() > 0;
}

void SqliteAccountStore::SetPasswordHash(AccountId id, const std::string& hash)
{
    Use update(_statements->SetHash);
    update.Bind(hash, id);
    update->exec();
}

// Streak, day, coins and avatar are saved together or not at all. The streak is overwritten while
// coins and emeralds are added: 120 coins and a change of 50 give 170.
void SqliteAccountStore::RecordSignIn(AccountId id, const SignInChange& change, WallClock::time_point now)
{
    SQLite::Transaction transaction(_database);
    {
        Use update(_statements->SignIn);
        update.Bind(change.Claim.Streak, change.Claim.LastDay, change.Coins, change.Emeralds, UnixSeconds(now), id);
        update->exec();
    }
    if (change.UnlockedAvatar) {
        Use unlock(_statements->Unlock);
        unlock.Bind(id, *change.UnlockedAvatar, UnixSeconds(now));
        unlock->exec();
    }
    transaction.commit();
}

// The price is bound twice, to subtract and to compare. With 100 emeralds and a price of 30 the
// row returns 70; with 20 no row matches, the name stays and the result is empty, as it is for an
// unknown id.
std::optional<std::int64_t> SqliteAccountStore::ChangeDisplayName(AccountId id, const std::string& name, int price)
{
    Use rename(_statements->Rename);
    rename.Bind(name, price, id, price);
    if (!rename->executeStep()) {
        return std::nullopt;
    }
    return rename->getColumn(0).getInt64();
}

void SqliteAccountStore::SetAvatar(AccountId id, int avatarId)
{
    Use update(_statements->SetAvatar);
    update.Bind(avatarId, id);
    update->exec();
}

std::optional<std::int64_t> SqliteAccountStore::BuyAvatar(AccountId id, int price, const std::string& avatar,
                                                    WallClock::time_point now)
{
    SQLite::Transaction transaction(_database);
    // Copied out of the row, because the scope below must end before the commit: SQLite refuses to
    // commit while a writing statement that returned a row has not been reset.
    std::int64_t left = 0;
    {
        Use spend(_statements->Spend);
        spend.Bind(price, id, price);
        if (!spend->executeStep()) {
            return std::nullopt;
        }
        left = spend->getColumn(0).getInt64();
    }
    {
        Use unlock(_statements->Unlock);
        unlock.Bind(id, avatar, UnixSeconds(now));
        unlock->exec();
    }
    transaction.commit();
    return left;
}

RedeemOutcome SqliteAccountStore::RedeemCode(AccountId id, const std::string& code, const Reward& reward,
                                       WallClock::time_point now)
{
    SQLite::Transaction transaction(_database);
    {
        Use use(_statements->UseCode);
        use.Bind(id, code, UnixSeconds(now));
        // The insert is both the test and the mark. It comes before the reward, so a code already
        // used pays nothing, and a failure while paying also undoes the mark.
        if (use->exec() == 0) {
            return RedeemOutcome::AlreadyUsed;
        }
    }
    {
        Use add(_statements->AddReward);
        add.Bind(reward.Coins, reward.Emeralds, static_cast<double>(reward.Experience), id);
        add->exec();
    }
    transaction.commit();
    return RedeemOutcome::Redeemed;
}

void SqliteAccountStore::AddMatchAward(AccountId id, const MatchAward& award)
{
    // A single UPDATE is atomic by itself, so no transaction is opened.
    Use add(_statements->AddAward);
    add.Bind(award.Coins, award.Emeralds, static_cast<double>(award.Experience), award.Wins, award.Crowns, id);
    add->exec();
}

SuggestOutcome SqliteAccountStore::AddSuggestion(AccountId id, int language, const std::string& word, int dailyLimit,
                                           WallClock::time_point now)
{
    {
        Use recent(_statements->RecentSuggestions);
        // A sliding window of 24 hours, not a calendar day; a suggestion exactly 24 hours old no
        // longer counts.
        recent.Bind(id, UnixSeconds(now - std::chrono::hours(24)));
        recent->executeStep();
        // With a limit of 5, five recent rows refuse the sixth word. The limit is tested first, so
        // at the limit a repeated word also gets DailyLimitReached.
        if (recent->getColumn(0).getInt64() >= dailyLimit) {
            return SuggestOutcome::DailyLimitReached;
        }
    }
    Use suggest(_statements->Suggest);
    suggest.Bind(id, language, word, UnixSeconds(now));
    return suggest->exec() == 0 ? SuggestOutcome::AlreadySuggested : SuggestOutcome::Stored;
}

std::optional<std::string> SqliteAccountStore::StartupCheck(const std::string& name)
{
    SQLite::Statement find(_database, "SELECT value FROM startup_checks WHERE name = ?");
    find.bind(1, name);
    return find.executeStep() ? std::optional<std::string>(find.getColumn(0).getString()) : std::nullopt;
}

void SqliteAccountStore::SetStartupCheck(const std::string& name, const std::string& value)
{
    // Inserts the value, or overwrites the one stored under the same name; excluded is the row
    // that could not be inserted.
    SQLite::Statement set(_database, "INSERT INTO startup_checks (name, value) VALUES (?, ?) "
                                     "ON CONFLICT (name) DO UPDATE SET value = excluded.value");
    set.bind(1, name);
    set.bind(2, value);
    set.exec();
}

std::vector<LeaderboardEntry> SqliteAccountStore::Leaderboard(int limit)
{
    // Equal coins are decided by wins, then by the lower id, so the order is stable between calls.
    // SQLite takes a negative limit as no limit.
    Use top(_statements->Leaderboard);
    top.Bind(limit);
    std::vector<LeaderboardEntry> entries;
    while (top->executeStep()) {
        entries.push_back({top->getColumn(0).getString(), top->getColumn(1).getInt64(), top->getColumn(2).getInt64(),
                           top->getColumn(3).getInt()});
    }
    return entries;
}

} // namespace Tazmerin::Server
