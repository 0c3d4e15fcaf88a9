// The accounts in SQLite (WAL): one file, created and migrated on open, read and written only
// through prepared statements. Names are unique whatever their case (see NameKey). Used from
// one thread, the server's network thread.
#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/accounts/daily_bonus.h"
#include "server/match/match_awards.h"

namespace Tazmerin::Server {

using AccountId = std::int64_t;
using WallClock = std::chrono::system_clock;

struct Account {
    AccountId Id = 0;
    std::string UserName;
    std::string DisplayName;
    std::string PasswordHash;
    std::int64_t Coins = 0;
    std::int64_t Emeralds = 0;
    std::int64_t Crowns = 0;
    double Experience = 0;
    std::int64_t Wins = 0;
    int AvatarId = 0;
    ClaimState Claim;
};

struct NewAccount {
    std::string UserName;
    std::string PasswordHash;
    int AvatarId = 0;
};

// What one sign-in changes: the daily-bonus count and its reward, and an avatar unlocked with it.
struct SignInChange {
    ClaimState Claim;
    int Coins = 0;
    int Emeralds = 0;
    std::optional<std::string> UnlockedAvatar;
};

struct Reward {
    int Coins = 0;
    int Emeralds = 0;
    int Experience = 0;
};

struct LeaderboardEntry {
    std::string DisplayName;
    std::int64_t Wins = 0;
    std::int64_t Coins = 0;
    int AvatarId = 0;
};

enum class RedeemOutcome { Redeemed, AlreadyUsed };
enum class SuggestOutcome { Stored, AlreadySuggested, DailyLimitReached };

class AccountStore {
public:
    // Opens or creates the file (its folder too, private to the user) and migrates it to the
    // latest schema. Throws SQLite::Exception or SchemaError.
    explicit AccountStore(const std::string& path);
    ~AccountStore();
    AccountStore(const AccountStore&) = delete;
    AccountStore& operator=(const AccountStore&) = delete;

    std::int64_t AccountCount();
    std::optional<Account> FindByName(std::string_view userName);
    std::optional<Account> FindById(AccountId id);
    // An account under another name that looks like `userName` (the same confusable skeleton).
    std::optional<Account> FindLookAlike(std::string_view userName);
    std::vector<std::string> UnlockedAvatars(AccountId id);

    // The new account's id; nothing when its name is taken in any case. Its display name starts
    // as its user name.
    std::optional<AccountId> Create(const NewAccount& account, WallClock::time_point now);
    bool Delete(AccountId id);
    void SetPasswordHash(AccountId id, const std::string& hash);
    void RecordSignIn(AccountId id, const SignInChange& change, WallClock::time_point now);

    // The emeralds left after paying `price` for the new name; nothing, and no change, when the
    // account has fewer than `price`.
    std::optional<std::int64_t> ChangeDisplayName(AccountId id, const std::string& name, int price);
    void SetAvatar(AccountId id, int avatarId);
    // The emeralds left after paying `price` for `avatar`; nothing, and no change, when the
    // account has fewer. An avatar owned already stays owned once.
    std::optional<std::int64_t> BuyAvatar(AccountId id, int price, const std::string& avatar, WallClock::time_point now);

    // Adds `reward` unless the account used `code` before.
    RedeemOutcome RedeemCode(AccountId id, const std::string& code, const Reward& reward, WallClock::time_point now);
    // Adds what a match gave the account (coins, emeralds, experience, a win, a crown) in one
    // write, the moment it is won.
    void AddMatchAward(AccountId id, const MatchAward& award);

    // Stores a word for review; an account may suggest at most `dailyLimit` words in 24 hours.
    SuggestOutcome AddSuggestion(AccountId id, int language, const std::string& word, int dailyLimit,
                                 WallClock::time_point now);

    // A value the server checks at start-up against its own (the pepper's check value), kept
    // in a table of its own; nothing when it was never recorded.
    std::optional<std::string> StartupCheck(const std::string& name);
    void SetStartupCheck(const std::string& name, const std::string& value);

    // The first `limit` accounts by coins, then wins.
    std::vector<LeaderboardEntry> Leaderboard(int limit);

private:
    struct Statements;

    void PrepareNameSkeletons();
    void AddSkeleton(AccountId id, const std::string& userName);

    SQLite::Database _database;
    std::unique_ptr<Statements> _statements;
};

} // namespace Tazmerin::Server
