// What an account holds and the interface of the stores that keep accounts. Names are unique
// whatever their case (see NameKey).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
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

// What a backend throws when the database refuses a statement or cannot be reached: SQLite's
// and libpqxx's errors are both runtime errors, and so is StoreUnavailable. Callers that can go
// on without a write (or keep it for later) catch this; anything else is a fault.
using StoreError = std::runtime_error;

// Thrown without touching the network while a lost database is waited for (see the
// PostgreSQL store's backoff).
class StoreUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The accounts, whatever holds them: SqliteAccountStore (one file, the default) or
// PostgresAccountStore (a server several game servers share). Every method is one whole change
// or none, and throws StoreError when the database cannot do it.
class AccountStore {
public:
    virtual ~AccountStore() = default;

    // How many statements the store runs at once, from as many threads: one for a store whose
    // connection is used from one thread (SQLite); the pool's size for PostgreSQL.
    virtual int ParallelStatements() const { return 1; }

    virtual std::int64_t AccountCount() = 0;
    virtual std::optional<Account> FindByName(std::string_view userName) = 0;
    virtual std::optional<Account> FindById(AccountId id) = 0;
    // An account under another name that looks like `userName` (the same confusable skeleton).
    virtual std::optional<Account> FindLookAlike(std::string_view userName) = 0;
    virtual std::vector<std::string> UnlockedAvatars(AccountId id) = 0;

    // The new account's id; nothing when its name is taken in any case. Its display name starts
    // as its user name.
    virtual std::optional<AccountId> Create(const NewAccount& account, WallClock::time_point now) = 0;
    virtual bool Delete(AccountId id) = 0;
    virtual void SetPasswordHash(AccountId id, const std::string& hash) = 0;
    virtual void RecordSignIn(AccountId id, const SignInChange& change, WallClock::time_point now) = 0;

    // The emeralds left after paying `price` for the new name; nothing, and no change, when the
    // account has fewer than `price`.
    virtual std::optional<std::int64_t> ChangeDisplayName(AccountId id, const std::string& name, int price) = 0;
    virtual void SetAvatar(AccountId id, int avatarId) = 0;
    // The emeralds left after paying `price` for `avatar`; nothing, and no change, when the
    // account has fewer. An avatar owned already stays owned once.
    virtual std::optional<std::int64_t> BuyAvatar(AccountId id, int price, const std::string& avatar,
                                                  WallClock::time_point now) = 0;

    // Adds `reward` unless the account used `code` before.
    virtual RedeemOutcome RedeemCode(AccountId id, const std::string& code, const Reward& reward,
                                     WallClock::time_point now) = 0;
    // Adds what a match gave the account (coins, emeralds, experience, a win, a crown) in one
    // write, the moment it is won.
    virtual void AddMatchAward(AccountId id, const MatchAward& award) = 0;

    // Stores a word for review; an account may suggest at most `dailyLimit` words in 24 hours.
    virtual SuggestOutcome AddSuggestion(AccountId id, int language, const std::string& word, int dailyLimit,
                                         WallClock::time_point now) = 0;

    // A value the server checks at start-up against its own (the pepper's check value), kept
    // in a table of its own; nothing when it was never recorded.
    virtual std::optional<std::string> StartupCheck(const std::string& name) = 0;
    virtual void SetStartupCheck(const std::string& name, const std::string& value) = 0;

    // The first `limit` accounts by coins, then wins.
    virtual std::vector<LeaderboardEntry> Leaderboard(int limit) = 0;
};

} // namespace Tazmerin::Server
