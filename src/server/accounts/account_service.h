// The account requests of every connection: registration and sign-in (passwords checked on the
// background workers), sign-out, deletion, the daily bonus, display names, avatars, boxes,
// promotional codes, word suggestions and the leaderboard. Every statement on the accounts runs
// on the account work queue, in each connection's order, and its answer is sent when the
// continuation runs; an answer for a connection that left meanwhile is dropped. One live
// session per account: a new sign-in takes the account over, and the connection that held it is
// signed out and told why. Network thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "protocol/requests.h"
#include "server/accounts/account_store.h"
#include "server/accounts/account_work.h"
#include "server/accounts/avatar_catalog.h"
#include "server/accounts/login_throttle.h"
#include "server/accounts/password_hasher.h"
#include "server/background_work.h"
#include "server/outbox.h"
#include "server/server_clock.h"
#include "server/server_log.h"
#include "server/server_settings.h"

namespace Tazmerin::Server {

// Told when a session begins or ends, after the account service has answered.
class SessionListener {
public:
    virtual ~SessionListener() = default;
    virtual void OnSignedIn(Net::ConnectionId connection) = 0;
    // `takenOver`: the account signed in on another connection, which is told next.
    virtual void OnSignedOut(Net::ConnectionId connection, bool takenOver) = 0;
    // A sign-in was refused for a wrong name or password (counted for the server's metrics).
    virtual void OnSignInFailed(Net::ConnectionId /*connection*/) {}
    // The player signed in on `connection` chose another avatar, which is stored.
    virtual void OnAvatarChanged(Net::ConnectionId /*connection*/, std::int16_t /*avatarId*/) {}
};

// What a room shows of a signed-in player, kept from the sign-in on and updated by what this
// server stores for the account, so that joining a room waits for no database.
struct SessionProfile {
    AccountId Account = 0;
    std::string DisplayName;
    int AvatarId = 0;
    std::int64_t Crowns = 0;
    double Experience = 0;
};

// Told of what the sign-in throttle and the registration limit count, so that servers sharing
// a directory count together; each counts what the others tell through the Apply methods.
class SharedLimits {
public:
    virtual ~SharedLimits() = default;
    // `nameKey` is the name's NameKey (empty: the attempt named no valid name).
    virtual void OnThrottleFailure(const std::string& nameKey, const std::string& source) = 0;
    virtual void OnThrottleSuccess(const std::string& nameKey, const std::string& source) = 0;
    virtual void OnRegistered(const std::string& source) = 0;
};

class AccountService {
public:
    static constexpr int kDisplayNamePrice = 10;
    static constexpr int kLeaderboardSize = 50;

    struct Dependencies {
        AccountWork& Statements;
        const AvatarCatalog& Catalog;
        const PasswordHasher& Hasher;
        BackgroundWork& Work;
        Outbox& Out;
        ServerLog& Log;
        const ServerClock& Clock;
        SessionListener* Sessions = nullptr;
        // Told of every failure, success and registration counted here; none: nobody is.
        SharedLimits* Shared = nullptr;
    };

    AccountService(Dependencies dependencies, const ServerSettings& settings, std::uint32_t seed = std::random_device{}());

    // `source` is the peer's address without its port; failed sign-ins are throttled by it
    // together with the name, and password work and registrations are shared out by it (none
    // given: the connection stands for its own source).
    void OnConnected(Net::ConnectionId connection, std::int32_t playerId, std::string source = {});
    // The connection goes by another player id from now on (a player back in a held seat).
    void Renumber(Net::ConnectionId connection, std::int32_t playerId);
    // Ends the connection's session; answers to its pending work are dropped.
    void OnDisconnected(Net::ConnectionId connection);
    // The connection comes from the device `deviceId` (its transport token's digest): a device
    // that signed in to a name before is not held up by others' failed attempts on it.
    void OnDevice(Net::ConnectionId connection, const std::string& deviceId) { _throttle.SetDevice(connection, deviceId); }

    // The account signed in on another server sharing the directory: its session here, if any,
    // ends as taken over (the connection is told ACCOUNT_IN_USE), as for a newer sign-in here.
    void SignOutTakenOver(AccountId account);

    // What another server sharing the directory counted, counted here too.
    void ApplyFailureElsewhere(const std::string& nameKey, const std::string& source);
    void ApplySuccessElsewhere(const std::string& nameKey, const std::string& source);
    void ApplyRegistrationElsewhere(const std::string& source);

    // The account signed in on `connection`, if any.
    std::optional<AccountId> SessionOf(Net::ConnectionId connection) const;
    // The connection `account` is signed in on, if any.
    std::optional<Net::ConnectionId> ConnectionOf(AccountId account) const;
    // The profile of the player signed in on `connection`, if any.
    std::optional<SessionProfile> ProfileOf(Net::ConnectionId connection) const;
    // A match award stored for `account`: its session's profile shows the crowns and experience.
    void OnAwardStored(AccountId account, const MatchAward& award);

    // Sign-ins and deletions refused unheard because the name or the source waits after failed
    // attempts, since the start.
    std::uint64_t BlockedSignIns() const { return _blockedSignIns; }
    // Failed sign-in lines left out of the log since the start.
    std::uint64_t LogLinesLeftOut() const { return _failureLines.LeftOut(); }
    // Writes the counts of refusal lines whose window has passed; call it now and then.
    void FlushLog(std::chrono::steady_clock::time_point now);

    void Handle(Net::ConnectionId connection, const TazmerinServer::Common::Packets::Request::RegisterRequest& request);
    void Handle(Net::ConnectionId connection, const TazmerinServer::Common::Packets::Request::LoginRequest& request);
    void Handle(Net::ConnectionId connection, const TazmerinServer::Common::Packets::Request::LogoutRequest& request);
    void Handle(Net::ConnectionId connection, const TazmerinServer::Common::Packets::Request::RemoveAccountRequest& request);
    void Handle(Net::ConnectionId connection,
                const TazmerinServer::Common::Packets::Request::UpdateDisplayNameRequest& request);
    // The session listener hears of the avatar once it is stored.
    void Handle(Net::ConnectionId connection,
                const TazmerinServer::Common::Packets::Request::UpdatePlayerInfoRequest& request);
    void Handle(Net::ConnectionId connection, const TazmerinServer::Common::Packets::Request::UnlockAvatarRequest& request);
    void Handle(Net::ConnectionId connection, const TazmerinServer::Common::Packets::Request::CheatCodeRequest& request);
    void Handle(Net::ConnectionId connection, const TazmerinServer::Common::Packets::Request::SuggestWordRequest& request);
    void Handle(Net::ConnectionId connection, const TazmerinServer::Common::Packets::Request::LeaderboardRequest& request);

private:
    struct ConnectionState {
        std::int32_t PlayerId = 0;
        std::optional<AccountId> Account;
        bool HashPending = false; // one password check at a time per connection
        std::string Source;
        SessionProfile Profile; // while signed in
    };

    struct Code {
        std::string Key; // NameKey of the configured code
        PromotionalCode Definition;
    };

    ConnectionState* Find(Net::ConnectionId connection);
    std::optional<AccountId> RequireSession(Net::ConnectionId connection);
    // Whether the connection is still signed in to `account`: an answer to a statement is dropped
    // when it is not.
    ConnectionState* StillSignedIn(Net::ConnectionId connection, AccountId account);
    bool AdmitPasswordWork(Net::ConnectionId connection, ConnectionState& state);
    // Counts password work against the address's share of the queue, from the statements that
    // read the stored hash on; Queue hands it the job, Release gives the share back unused.
    void ReservePasswordWork(const std::string& address);
    void QueuePasswordWork(const std::string& address, BackgroundWork::Job job);
    void ReleasePasswordWork(const std::string& address);
    // The connection's password work ends before its job was queued.
    void AbandonPasswordWork(Net::ConnectionId connection, const std::string& address);
    void FeedPasswordWork();
    // Runs `job` on the account work queue after the connection's earlier statements; its
    // continuation runs guarded. A database error is logged and answered with SERVER_ERROR, a
    // full queue with SERVER_BUSY; `undo` runs first in both cases.
    void RunStatements(Net::ConnectionId connection, std::string_view what, AccountWork::Job job,
                       std::function<void()> undo = {});
    bool RegistrationAllowed(const std::string& address);
    void RunGuarded(Net::ConnectionId connection, std::string_view what, const std::function<void()>& step);

    void CheckNewName(Net::ConnectionId connection, const std::string& source, const NewAccount& account,
                      const std::string& digest, bool taken, bool looksTaken);
    void FinishRegister(Net::ConnectionId connection, const NewAccount& account);
    void CheckPassword(Net::ConnectionId connection, const std::string& nameKey, const std::string& source,
                       const std::optional<Account>& account, const std::string& digest);
    void CheckRemoval(Net::ConnectionId connection, const std::string& source, AccountId id,
                      const std::optional<Account>& account, const std::string& digest);
    void FinishLogin(Net::ConnectionId connection, const std::string& nameKey, const std::string& source,
                     std::optional<AccountId> account, PasswordHasher::Check check, const std::string& newHash);
    void FinishRemove(Net::ConnectionId connection, AccountId account, const std::string& nameKey,
                      PasswordHasher::Check check);

    // `newHash`, when given, replaces the stored password hash first.
    void SignIn(Net::ConnectionId connection, ConnectionState& state, AccountId account,
                const std::string& newHash = {});
    struct SignInRead;
    void FinishSignIn(Net::ConnectionId connection, AccountId id, const SignInRead& read);
    void TakeOver(AccountId account, Net::ConnectionId newcomer);
    void SignOutSession(AccountId account, const std::string& why);
    void EndSession(Net::ConnectionId connection, ConnectionState& state, bool takenOver = false);
    const Code* FindCode(std::string_view text) const;
    std::string Describe(Net::ConnectionId connection) const;
    void CountBlocked(const std::string& userName, std::chrono::steady_clock::time_point now);
    void SignInFailed(Net::ConnectionId connection, const std::string& source);
    // The throttle's and the registration limit's counts, told to the shared limits.
    void RecordFailure(const std::string& nameKey, const std::string& source, Net::ConnectionId connection,
                       std::chrono::steady_clock::time_point now);
    void RecordSuccess(const std::string& nameKey, const std::string& source, Net::ConnectionId connection);
    void RecordRegistration(const std::string& source);

    AccountWork& _statements;
    const AvatarCatalog& _catalog;
    const PasswordHasher& _hasher;
    BackgroundWork& _work;
    Outbox& _out;
    ServerLog& _log;
    const ServerClock& _clock;
    SessionListener* _sessionListener;
    SharedLimits* _shared;
    RepeatedLines _refusals;
    LineBudget _failureLines;
    std::uint64_t _blockedSignIns = 0;
    LoginThrottle _throttle;
    std::vector<Code> _codes;
    int _dailySuggestions;
    std::size_t _maxBacklog;
    int _registrationsPerHour;
    std::size_t _passwordWorkPerAddress;
    std::size_t _maxJobsInFlight;
    // Password jobs queued or running, by address; registrations in the last hour, by address.
    std::unordered_map<std::string, std::size_t> _passwordWorkByAddress;
    // Password jobs not yet handed to the workers, by address, and where the last turn went.
    std::map<std::string, std::deque<BackgroundWork::Job>> _waitingWork;
    std::string _lastServedAddress;
    std::size_t _passwordJobsInFlight = 0;
    std::size_t _passwordWorkQueued = 0; // waiting here or with the workers
    std::unordered_map<std::string, std::deque<std::chrono::steady_clock::time_point>> _registrationsByAddress;
    std::mt19937 _random;
    std::unordered_map<Net::ConnectionId, ConnectionState> _connections;
    std::unordered_map<AccountId, Net::ConnectionId> _sessions;
};

} // namespace Tazmerin::Server
