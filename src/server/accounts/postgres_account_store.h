// The accounts in PostgreSQL, for several game servers sharing one database: the same schema
// and the same behaviour as SqliteAccountStore, through a bounded pool of connections with
// prepared statements. The schema's version is kept in the table schema_version; servers that
// start together migrate one at a time (a transaction-scoped advisory lock). Any thread.
#pragma once

#include <pqxx/connection>

#include <string>

#include "server/accounts/account_schema.h"
#include "server/accounts/account_store.h"
#include "server/accounts/postgres_pool.h"

namespace Tazmerin::Server {

class PostgresAccountStore final : public AccountStore {
public:
    // Connects, migrates the database to the latest schema and proves it can be written.
    // Throws SchemaError, or StoreError with a message fit for the log naming `shownAddress`
    // (the address without its password).
    PostgresAccountStore(PostgresPool::Options options, const std::string& shownAddress);

    int ParallelStatements() const override { return static_cast<int>(_pool.Size()); }
    std::int64_t AccountCount() override;
    std::optional<Account> FindByName(std::string_view userName) override;
    std::optional<Account> FindById(AccountId id) override;
    std::optional<Account> FindLookAlike(std::string_view userName) override;
    std::vector<std::string> UnlockedAvatars(AccountId id) override;
    std::optional<AccountId> Create(const NewAccount& account, WallClock::time_point now) override;
    bool Delete(AccountId id) override;
    void SetPasswordHash(AccountId id, const std::string& hash) override;
    void RecordSignIn(AccountId id, const SignInChange& change, WallClock::time_point now) override;
    std::optional<std::int64_t> ChangeDisplayName(AccountId id, const std::string& name, int price) override;
    void SetAvatar(AccountId id, int avatarId) override;
    std::optional<std::int64_t> BuyAvatar(AccountId id, int price, const std::string& avatar,
                                          WallClock::time_point now) override;
    RedeemOutcome RedeemCode(AccountId id, const std::string& code, const Reward& reward,
                             WallClock::time_point now) override;
    void AddMatchAward(AccountId id, const MatchAward& award) override;
    SuggestOutcome AddSuggestion(AccountId id, int language, const std::string& word, int dailyLimit,
                                 WallClock::time_point now) override;
    std::optional<std::string> StartupCheck(const std::string& name) override;
    void SetStartupCheck(const std::string& name, const std::string& value) override;
    std::vector<LeaderboardEntry> Leaderboard(int limit) override;

    // The schema version the database is at (0 when it was never migrated).
    int SchemaVersion();
    // Runs the migrations up to `target` (the latest by default); throws SchemaError for a
    // database a newer server wrote.
    void Migrate(int target = LatestSchemaVersion());

private:
    void OpenChecked();
    void FillNameSkeletons();

    PostgresPool _pool;
};

} // namespace Tazmerin::Server
