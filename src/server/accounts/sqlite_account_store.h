// The accounts in SQLite (WAL): one file, created and migrated on open, read and written only
// through prepared statements. Used from one thread, the server's network thread.
#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <memory>
#include <string>

#include "server/accounts/account_store.h"

namespace Tazmerin::Server {

class SqliteAccountStore final : public AccountStore {
public:
    // Opens or creates the file (its folder too, private to the user) and migrates it to the
    // latest schema. Throws SQLite::Exception or SchemaError.
    explicit SqliteAccountStore(const std::string& path);
    ~SqliteAccountStore() override;
    SqliteAccountStore(const SqliteAccountStore&) = delete;
    SqliteAccountStore& operator=(const SqliteAccountStore&) = delete;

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

private:
    struct Statements;

    void PrepareNameSkeletons();
    void AddSkeleton(AccountId id, const std::string& userName);

    SQLite::Database _database;
    std::unique_ptr<Statements> _statements;
};

} // namespace Tazmerin::Server
