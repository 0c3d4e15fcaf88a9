/*
 * Carries account requests from the network thread to the database and the hashing workers and
 * back. A handler checks the request, posts a job through RunStatements, and the job's
 * continuation answers the client; password requests also pass through a queue shared out by
 * address. Since time passes between those steps, a continuation looks its connection up again
 * before using it. Two maps hold the sessions, connection to state and account to connection, and
 * FinishSignIn and EndSession keep them in step. Jobs carry copies of what they need and leave the
 * service's own state to the continuations.
 */
#include "server/accounts/account_service.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "protocol/responses.h"
#include "protocol/utf8.h"
#include "server/accounts/account_rules.h"
#include "server/failure_keys.h"

namespace Tazmerin::Server {

namespace {

namespace Request = TazmerinServer::Common::Packets::Request;
namespace Response = TazmerinServer::Common::Packets::Response;
namespace Keys = FailureKeys;
using Net::ConnectionId;

// Game languages a suggestion may name (English, Turkish, French, Portuguese, Spanish).
constexpr int kLanguageCount = 5;
// Longer texts cannot be a configured code; they are refused before any folding.
constexpr std::size_t kMaxCodeBytes = 200;
// Password checks waiting for a worker, over all connections, before new ones are refused.
constexpr std::size_t kMaxPasswordBacklog = 1024;
// Password jobs handed to the workers at once, per hashing thread (and at least four); the rest
// wait here, taken in turn by address.
constexpr std::size_t kPasswordJobsPerThread = 2;
// With one hashing thread the product is 2, so 4 jobs are let through; with three threads it is 6.
constexpr std::size_t kMinPasswordJobsInFlight = 4;
// Failed sign-in lines written in ten seconds before the rest are only counted.
constexpr std::size_t kFailureLinesPerWindow = 50;

// Narrows by stopping at the type's limits. A count of 40000 becomes 32767 in a 16-bit field,
// where a plain cast would turn it negative.
template <class Wire>
Wire Clamp(std::int64_t value)
{
    return static_cast<Wire>(std::clamp<std::int64_t>(value, std::numeric_limits<Wire>::min(),
                                                      std::numeric_limits<Wire>::max()));
}

// The separator is a bare comma, so a name that held one would read as two.
std::string JoinNames(const std::vector<std::string>& names)
{
    std::string joined;
    for (const std::string& name : names) {
        if (!joined.empty()) {
            joined += ',';
        }
        joined += name;
    }
    return joined;
}

// Takes the list by value, so the caller's own list stays whole. Without a name to remove it comes
// back unchanged.
std::vector<std::string> Without(std::vector<std::string> names, const std::optional<std::string>& name)
{
    if (name) {
        std::erase(names, *name);
    }
    return names;
}

} // namespace

AccountService::AccountService(Dependencies dependencies, const ServerSettings& settings, std::uint32_t seed)
    : _statements(dependencies.Statements), _catalog(dependencies.Catalog), _hasher(dependencies.Hasher),
      _work(dependencies.Work), _out(dependencies.Out), _log(dependencies.Log), _clock(dependencies.Clock),
      _sessionListener(dependencies.Sessions), _shared(dependencies.Shared), _refusals(dependencies.Log),
      _failureLines(dependencies.Log, kFailureLinesPerWindow),
      _throttle({.PerName = settings.LoginFailuresPerName,
                 .PerConnection = settings.LoginFailuresPerConnection,
                 .Window = std::chrono::seconds(settings.LoginFailureWindowSeconds),
                 .PerNameAndSource = settings.LoginFailuresPerNameAndSource}),
      _dailySuggestions(settings.DailySuggestions), _maxBacklog(kMaxPasswordBacklog),
      _registrationsPerHour(settings.RegistrationsPerAddressPerHour),
      _passwordWorkPerAddress(static_cast<std::size_t>(settings.PasswordWorkPerAddress)),
      _maxJobsInFlight(std::max(kMinPasswordJobsInFlight,
                                kPasswordJobsPerThread * static_cast<std::size_t>(std::max(settings.HashThreads, 1)))),
      _random(seed)
{
    // Codes are stored under the same fold that FindCode applies to what the player typed, which
    // makes them match in any case.
    for (const PromotionalCode& code : settings.Codes) {
        _codes.push_back({NameKey(code.Code), code});
    }
}

void AccountService::OnConnected(ConnectionId connection, std::int32_t playerId, std::string source)
{
    // Without an address the connection gets a source of its own; otherwise all such connections
    // would share one address's limits on hashing, registrations and failures.
    if (source.empty()) {
        source = "connection " + std::to_string(connection);
    }
    _connections[connection] = ConnectionState{playerId, std::nullopt, false, std::move(source), {}};
}

void AccountService::Renumber(ConnectionId connection, std::int32_t playerId)
{
    // Only the number changes: session, pending hash and source stay with the connection. An
    // unknown connection is ignored.
    if (ConnectionState* state = Find(connection)) {
        state->PlayerId = playerId;
    }
}

void AccountService::OnDisconnected(ConnectionId connection)
{
    // The session ends while the state still exists, because EndSession reads the account from it
    // and tells the listener. Jobs still running for this connection find no state when they
    // return, and their continuations must cope with that.
    if (ConnectionState* state = Find(connection)) {
        EndSession(connection, *state);
    }
    _connections.erase(connection);
    _throttle.Forget(connection);
}

std::optional<AccountId> AccountService::SessionOf(ConnectionId connection) const
{
    // An unknown connection and one that is not signed in give the same empty answer.
    const auto found = _connections.find(connection);
    return found == _connections.end() ? std::nullopt : found->second.Account;
}

std::optional<ConnectionId> AccountService::ConnectionOf(AccountId account) const
{
    // Reads the map in the other direction from SessionOf. An account has at most one connection
    // here, since a new sign-in takes the entry over.
    const auto found = _sessions.find(account);
    return found == _sessions.end() ? std::nullopt : std::optional<ConnectionId>(found->second);
}

std::optional<SessionProfile> AccountService::ProfileOf(ConnectionId connection) const
{
    const auto found = _connections.find(connection);
    // The account is tested, not just the connection: EndSession clears the account but leaves the
    // old profile in place.
    if (found == _connections.end() || !found->second.Account) {
        return std::nullopt;
    }
    return found->second.Profile;
}

void AccountService::OnAwardStored(AccountId account, const MatchAward& award)
{
    const auto session = _sessions.find(account);
    if (session == _sessions.end()) {
        return;
    }
    // Only the cached profile is raised, so that later readers of ProfileOf see the new totals
    // without another database read. An account with no session here needs nothing.
    if (ConnectionState* state = Find(session->second)) {
        state->Profile.Crowns += award.Crowns;
        state->Profile.Experience += award.Experience;
    }
}

AccountService::ConnectionState* AccountService::StillSignedIn(ConnectionId connection, AccountId account)
{
    ConnectionState* state = Find(connection);
    // The account is compared as well as the connection, because the player may have signed out,
    // or into another account, while the statement ran. An empty session never equals an account.
    return state != nullptr && state->Account == account ? state : nullptr;
}

AccountService::ConnectionState* AccountService::Find(ConnectionId connection)
{
    const auto found = _connections.find(connection);
    return found == _connections.end() ? nullptr : &found->second;
}

std::optional<AccountId> AccountService::RequireSession(ConnectionId connection)
{
    const ConnectionState* state = Find(connection);
    // A connection already gone gets no answer; only a known one without a session is told to sign
    // in. Callers that receive an account may rely on Find returning its state.
    if (state == nullptr) {
        return std::nullopt;
    }
    if (!state->Account) {
        _out.Fail(connection, Keys::NotLoggedIn);
    }
    return state->Account;
}

// Password work is slow on purpose, so each connection gets one check at a time and the
// workers' queue is bounded: a flood of sign-ins costs the flooder, not everyone.
bool AccountService::AdmitPasswordWork(ConnectionId connection, ConnectionState& state)
{
    // Asked before the limits below, so a client that sends a second request too early hears that
    // it is too quick, not that the server is busy.
    if (state.HashPending) {
        _out.Fail(connection, Keys::TooManyRequests);
        return false;
    }
    // Only looks and takes nothing: a handler may still refuse the request after this. Once it
    // goes ahead it must set HashPending and call ReservePasswordWork itself. With a share of 4,
    // an address holding 3 is admitted and one holding 4 is not.
    const auto share = _passwordWorkByAddress.find(state.Source);
    if (_passwordWorkQueued >= _maxBacklog ||
        (share != _passwordWorkByAddress.end() && share->second >= _passwordWorkPerAddress)) {
        // Busy for now, not refused: the client tells the player to try again shortly.
        _out.Fail(connection, Keys::ServerBusy);
        return false;
    }
    return true;
}

// The share is taken when the request is admitted, before the stored hash is read, so that
// sign-ins waiting for the database count as much as those waiting for a hashing thread.
void AccountService::ReservePasswordWork(const std::string& address)
{
    // A new address starts at zero here, and each reservation raises both counts. Exactly one
    // release must follow for each, or the address and the whole server slowly lose capacity.
    ++_passwordWorkByAddress[address];
    ++_passwordWorkQueued;
}

void AccountService::ReleasePasswordWork(const std::string& address)
{
    --_passwordWorkQueued;
    // The entry goes when its count reaches zero, so the map holds only addresses with work under
    // way and does not grow with every address seen.
    if (const auto share = _passwordWorkByAddress.find(address);
        share != _passwordWorkByAddress.end() && --share->second == 0) {
        _passwordWorkByAddress.erase(share);
    }
}

void AccountService::AbandonPasswordWork(ConnectionId connection, const std::string& address)
{
    // For requests that end before a hashing job was queued. Once a job is queued, the wrapper in
    // FeedPasswordWork gives the share back and the finishing step clears the flag, so calling
    // this as well would release twice.
    ReleasePasswordWork(address);
    if (ConnectionState* state = Find(connection)) {
        state->HashPending = false;
    }
}

// The jobs wait here, one queue per address, and go to the workers a few at a time, one address
// after the other: an address with hundreds of connections waiting gets no more turns than a
// player with one, who waits at most one job per busy address.
void AccountService::QueuePasswordWork(const std::string& address, BackgroundWork::Job job)
{
    // The caller's reservation must already be held; this neither checks nor counts it.
    _waitingWork[address].push_back(std::move(job));
    FeedPasswordWork();
}

void AccountService::FeedPasswordWork()
{
    // Runs when a job arrives and when one ends, so the queue moves on by itself until the workers
    // have their fill or nothing waits.
    while (_passwordJobsInFlight < _maxJobsInFlight && !_waitingWork.empty()) {
        // Takes the first address after the last one served, wrapping round at the end. With a, b
        // and c waiting and b served last, the order is c, a, b. It works even when the last
        // address has left the map, since only its place in the order matters.
        auto next = _waitingWork.upper_bound(_lastServedAddress);
        if (next == _waitingWork.end()) {
            next = _waitingWork.begin();
        }
        // Copied, because erasing the emptied queue below destroys the key that next points to.
        const std::string address = next->first;
        BackgroundWork::Job job = std::move(next->second.front());
        next->second.pop_front();
        // An address without waiting jobs must leave the map: the loop takes the front of
        // whichever queue it lands on.
        if (next->second.empty()) {
            _waitingWork.erase(next);
        }
        _lastServedAddress = address;
        ++_passwordJobsInFlight;
        _work.Post([service = this, address, job = std::move(job)]() -> BackgroundWork::Continuation {
            // A job must not throw. The counts are given back by the continuation returned after
            // it, so the jobs queued here catch what the hasher throws.
            BackgroundWork::Continuation then = job();
            return [service, address, then = std::move(then)] {
                // The slot and the share are returned before the request's own step runs, and the
                // next jobs are fed after it. The steps are wrapped in RunGuarded, so an exception
                // in one does not keep the queue from being fed.
                --service->_passwordJobsInFlight;
                service->ReleasePasswordWork(address);
                if (then) {
                    then();
                }
                service->FeedPasswordWork();
            };
        });
    }
}

// At most the configured number of accounts created from one address within an hour.
void AccountService::RecordFailure(const std::string& nameKey, const std::string& source, ConnectionId connection,
                                   std::chrono::steady_clock::time_point now)
{
    _throttle.RecordFailure(nameKey, source, connection, now);
    // Other servers learn the name and the source, not the connection, whose number means
    // something only here. Without a shared side the throttle simply works alone.
    if (_shared != nullptr) {
        _shared->OnThrottleFailure(nameKey, source);
    }
}

void AccountService::RecordSuccess(const std::string& nameKey, const std::string& source, ConnectionId connection)
{
    // Takes the time itself, unlike RecordFailure, whose callers hand over the moment they tested
    // the block with.
    _throttle.RecordSuccess(nameKey, source, connection, _clock.Steady());
    if (_shared != nullptr) {
        _shared->OnThrottleSuccess(nameKey, source);
    }
}

void AccountService::RecordRegistration(const std::string& source)
{
    // Entries are appended in time order, which RegistrationAllowed relies on when it drops old
    // ones from the front.
    _registrationsByAddress[source].push_back(_clock.Steady());
    if (_shared != nullptr) {
        _shared->OnRegistered(source);
    }
}

void AccountService::ApplyFailureElsewhere(const std::string& nameKey, const std::string& source)
{
    // Goes straight to the throttle. Passing through RecordFailure would announce the failure
    // again to where it came from.
    _throttle.RecordFailureElsewhere(nameKey, source, _clock.Steady());
}

void AccountService::ApplySuccessElsewhere(const std::string& nameKey, const std::string& source)
{
    // The success belongs to no connection of this server, hence the special value in its place.
    _throttle.RecordSuccess(nameKey, source, LoginThrottle::kNoConnection, _clock.Steady());
}

void AccountService::ApplyRegistrationElsewhere(const std::string& source)
{
    // Counted like a local registration, so the hourly limit covers accounts made on the other
    // servers too, and not announced again.
    _registrationsByAddress[source].push_back(_clock.Steady());
}

bool AccountService::RegistrationAllowed(const std::string& address)
{
    auto& created = _registrationsByAddress[address];
    const auto now = _clock.Steady();
    // A sliding hour, not a clock hour. With a limit of 3 and accounts made at minutes 0, 20 and
    // 50, minute 59 is refused; at minute 60 the first entry drops out, 2 remain and the next is
    // allowed.
    while (!created.empty() && now - created.front() >= std::chrono::hours(1)) {
        created.pop_front();
    }
    if (created.empty()) {
        // Removes the entry that the lookup above may just have made, so asking about an address
        // leaves nothing behind.
        _registrationsByAddress.erase(address);
        return true;
    }
    return created.size() < static_cast<std::size_t>(_registrationsPerHour);
}

void AccountService::RunStatements(ConnectionId connection, std::string_view what, AccountWork::Job job,
                                   std::function<void()> undo)
{
    // Wraps the job so that its second half is guarded as well: an exception there is logged and
    // answered. The name is copied into a string because the view may not outlive this call.
    const auto guarded = [service = this, connection, what = std::string(what),
                          job = std::move(job)](AccountStore& store) -> BackgroundWork::Continuation {
        BackgroundWork::Continuation then = job(store);
        return [service, connection, what, then = std::move(then)] {
            if (then) {
                service->RunGuarded(connection, what, then);
            }
        };
    };
    // A job that fails never produces its continuation, so undo is the one place where a password
    // request gets back its share and its flag. It runs first, before anything is logged or sent.
    const auto failed = [this, connection, what = std::string(what), undo](const std::string& error) {
        if (undo) {
            undo();
        }
        // The full error goes to the log alone; the client gets only a general key.
        _log.Error(Describe(connection) + ": " + what + " failed: " + error);
        if (Find(connection) != nullptr) {
            _out.Fail(connection, Keys::ServerError);
        }
    };
    // A refused job will not run, so its reservation is undone here. Every caller has just found
    // the connection, which is why the answer is sent without another look.
    if (!_statements.Post(connection, guarded, failed)) {
        if (undo) {
            undo();
        }
        // Busy for now: the client tells the player to try again shortly.
        _out.Fail(connection, Keys::ServerBusy);
    }
}

void AccountService::RunGuarded(ConnectionId connection, std::string_view what, const std::function<void()>& step)
{
    try {
        // Runs one continuation step and turns an exception into a log line and an error answer,
        // so that one player's failure stays with that player.
        step();
    } catch (const std::exception& error) {
        _log.Error(Describe(connection) + ": " + std::string(what) + " failed: " + error.what());
        if (Find(connection) != nullptr) {
            _out.Fail(connection, Keys::ServerError);
        }
    }
}

void AccountService::Handle(ConnectionId connection, const Request::RegisterRequest& request)
{
    ConnectionState* state = Find(connection);
    // The state comes first: an unknown connection is dropped without an answer, while a refused
    // one was already answered by AdmitPasswordWork.
    if (state == nullptr || !AdmitPasswordWork(connection, *state)) {
        return;
    }
    // IsValidName refuses these characters too, but under a general key. Testing them first lets
    // the player learn what is wrong with a name that looks right.
    if (HasInvisibleCharacter(request.UserName)) {
        return _out.Fail(connection, Keys::InvisibleCharacters);
    }
    if (!IsValidName(request.UserName)) {
        return _out.Fail(connection, Keys::InvalidUsername);
    }
    if (!IsPasswordDigest(request.Password)) {
        return _out.Fail(connection, Keys::InvalidRequest);
    }
    if (MixesScripts(request.UserName)) {
        return _out.Fail(connection, Keys::NameMixesScripts);
    }
    // The hash stays empty until the worker fills it in. The avatar is forced into the free ones,
    // so a new account cannot start with a locked picture.
    NewAccount account{request.UserName, {}, std::clamp<int>(request.AvatarId, 0, AvatarCatalog::kFreeAvatars - 1)};
    // Set only after the last refusal. From here every way out must clear the flag and release the
    // share; a return added between this line and RunStatements would block the connection's next
    // password request.
    state->HashPending = true;
    ReservePasswordWork(state->Source);
    RunStatements(
        connection, "registration",
        [service = this, connection, source = state->Source, account,
         digest = request.Password](AccountStore& store) -> BackgroundWork::Continuation {
            // Looked up before hashing, so that a taken name costs a query and not a slow hash.
            // The look-alike is sought only when the exact name is free, which keeps the two
            // answers apart.
            const bool taken = store.FindByName(account.UserName).has_value();
            const bool looksTaken = !taken && store.FindLookAlike(account.UserName).has_value();
            return [service, connection, source, account, digest, taken, looksTaken] {
                service->CheckNewName(connection, source, account, digest, taken, looksTaken);
            };
        },
        [this, connection, source = state->Source] { AbandonPasswordWork(connection, source); });
}

void AccountService::CheckNewName(ConnectionId connection, const std::string& source, const NewAccount& account,
                                  const std::string& digest, bool taken, bool looksTaken)
{
    ConnectionState* state = Find(connection);
    // An exact match wins over a look-alike; an empty text means there is nothing to refuse.
    const std::string_view refusal = taken ? Keys::UsernameTaken : looksTaken ? Keys::NameLooksTaken : std::string_view();
    // The registration limit is asked last, so a player with a taken name hears about the name.
    // None of the three cases has queued a hashing job, so all of them give back the reservation
    // here.
    if (state == nullptr || !refusal.empty() || !RegistrationAllowed(source)) {
        AbandonPasswordWork(connection, source);
        if (state == nullptr) {
            return;
        }
        if (!refusal.empty()) {
            return _out.Fail(connection, refusal);
        }
        _log.Info(Describe(connection) + ": registration refused, " + std::to_string(_registrationsPerHour) +
                  " accounts made from " + ServerLog::Printable(source) + " within the hour");
        return _out.Fail(connection, Keys::TooManyRegistrations);
    }
    // The job runs on a worker and touches only the hasher and its own copies; the service is
    // reached again only by the continuation, on the network thread.
    QueuePasswordWork(source, [&hasher = _hasher, service = this, connection, account = account,
                               digest]() mutable -> BackgroundWork::Continuation {
        try {
            account.PasswordHash = hasher.Hash(digest);
        } catch (const std::exception&) {
            // An empty hash is the sign of failure that FinishRegister looks for.
            account.PasswordHash.clear();
        }
        return [service, connection, account] {
            service->RunGuarded(connection, "registration", [&] { service->FinishRegister(connection, account); });
        };
    });
}

void AccountService::FinishRegister(ConnectionId connection, const NewAccount& account)
{
    ConnectionState* state = Find(connection);
    if (state == nullptr) {
        return;
    }
    // Cleared before the next statement: the hashing is over, and its share was already returned
    // by FeedPasswordWork. The remaining database work has no password reservation to undo.
    state->HashPending = false;
    if (account.PasswordHash.empty()) {
        return _out.Fail(connection, Keys::ServerError);
    }
    RunStatements(connection, "registration",
                  [service = this, connection, account, now = _clock.Wall()](AccountStore& store) -> BackgroundWork::Continuation {
                      // Looked at again: a look-alike may have been registered while the password
                      // was hashed.
                      const bool looksTaken = store.FindLookAlike(account.UserName).has_value();
                      // Create gives no id when the name was taken since the first look, for
                      // example by a second player who registered it while this password was being
                      // hashed.
                      const std::optional<AccountId> id = looksTaken ? std::nullopt : store.Create(account, now);
                      return [service, connection, account, looksTaken, id] {
                          // Looked up anew: the state found by FinishRegister may have gone while
                          // the statement ran.
                          ConnectionState* state = service->Find(connection);
                          if (state == nullptr) {
                              return;
                          }
                          if (looksTaken) {
                              return service->_out.Fail(connection, Keys::NameLooksTaken);
                          }
                          if (!id) {
                              return service->_out.Fail(connection, Keys::UsernameTaken);
                          }
                          // Counted only once the account exists, so refused or failed attempts do
                          // not use up the hourly number.
                          service->RecordRegistration(state->Source);
                          service->RecordSuccess(NameKey(account.UserName), state->Source, connection);
                          service->_log.Info(service->Describe(connection) + ": registered \"" +
                                             ServerLog::Printable(account.UserName) + "\"");
                          // A new account goes through the same sign-in as an old one, first daily
                          // bonus included. There is no new hash to store, since Create has just
                          // written it.
                          service->SignIn(connection, *state, *id);
                      };
                  });
}

void AccountService::Handle(ConnectionId connection, const Request::LoginRequest& request)
{
    ConnectionState* state = Find(connection);
    if (state == nullptr || !AdmitPasswordWork(connection, *state)) {
        return;
    }
    // A malformed name or digest cannot match any account, so it needs no query. It is not
    // answered yet, because the block below applies to it as well.
    const bool wellFormed = IsValidName(request.UserName) && IsPasswordDigest(request.Password);
    // NameKey runs only on a name that passed the rules; a malformed attempt goes into the
    // throttle under an empty key.
    const std::string nameKey = wellFormed ? NameKey(request.UserName) : std::string();
    const auto now = _clock.Steady();
    const std::string source = state->Source;
    // Asked before anything is reserved, so a blocked attempt costs neither a query nor a hash,
    // and even the right password is refused while the block lasts.
    if (_throttle.IsBlocked(nameKey, source, connection, now)) {
        // Only a well-formed name reaches the log; otherwise the line speaks of a connection.
        CountBlocked(nameKey.empty() ? std::string() : request.UserName, now);
        return _out.Fail(connection, Keys::TooManyLoginAttempts);
    }
    if (!wellFormed) {
        // Counts as a failure and gets the same answer as a wrong password, so malformed requests
        // are not a free way to keep trying.
        RecordFailure(nameKey, source, connection, now);
        SignInFailed(connection, source);
        return _out.Fail(connection, Keys::LoginFailed);
    }
    // The flag and the share are held from here through the query and the hashing. If the query
    // fails or cannot be queued, the undo below returns both.
    state->HashPending = true;
    ReservePasswordWork(source);
    RunStatements(
        connection, "sign-in",
        [service = this, connection, nameKey, source, name = request.UserName,
         digest = request.Password](AccountStore& store) -> BackgroundWork::Continuation {
            // A missing account is carried on, not answered here, so that an unknown name takes
            // the same path as a known one.
            std::optional<Account> account = store.FindByName(name);
            return [service, connection, nameKey, source, account = std::move(account), digest] {
                service->CheckPassword(connection, nameKey, source, account, digest);
            };
        },
        [this, connection, source] { AbandonPasswordWork(connection, source); });
}

void AccountService::CheckPassword(ConnectionId connection, const std::string& nameKey, const std::string& source,
                                   const std::optional<Account>& account, const std::string& digest)
{
    // The flag went with the connection's state, so only the address's share is left to return.
    if (Find(connection) == nullptr) {
        return ReleasePasswordWork(source);
    }
    // An empty id stands for an unknown name through the remaining steps; the worker and
    // FinishLogin both test it.
    const std::optional<AccountId> id = account ? std::optional<AccountId>(account->Id) : std::nullopt;
    const std::string stored = account ? account->PasswordHash : std::string();
    QueuePasswordWork(source, [&hasher = _hasher, service = this, connection, nameKey, source, id, stored,
                               digest]() -> BackgroundWork::Continuation {
        // Starts as a mismatch, so a path that sets nothing, such as an unknown name, ends as a
        // failed sign-in.
        auto check = PasswordHasher::Check::Mismatch;
        std::string newHash;
        try {
            if (id) {
                check = hasher.Verify(stored, digest);
                // A match is the moment to renew an outdated hash, since the server keeps no
                // digest from which to make one later.
                if (check == PasswordHasher::Check::MatchNeedsRehash) {
                    newHash = hasher.Hash(digest);
                }
            } else {
                // An unknown name costs as much as a wrong password, so that timing tells no
                // name apart.
                (void)hasher.Hash(digest);
            }
        } catch (const std::exception&) {
            check = PasswordHasher::Check::Mismatch;
        }
        return [service, connection, nameKey, source, id, check, newHash] {
            service->RunGuarded(connection, "sign-in",
                                [&] { service->FinishLogin(connection, nameKey, source, id, check, newHash); });
        };
    });
}

void AccountService::FinishLogin(ConnectionId connection, const std::string& nameKey, const std::string& source,
                                 std::optional<AccountId> account, PasswordHasher::Check check,
                                 const std::string& newHash)
{
    ConnectionState* state = Find(connection);
    // The player may have left during the hashing. The outcome is still worked out, because a
    // failure has to be counted either way.
    if (state != nullptr) {
        state->HashPending = false;
    }
    if (check == PasswordHasher::Check::Mismatch || !account) {
        // Counted before the connection is looked at, so that hanging up before the answer does
        // not wipe out a wrong guess. An unknown name counts like a wrong password.
        RecordFailure(nameKey, source, connection, _clock.Steady());
        if (state == nullptr) {
            // OnDisconnected already cleared this connection, and the failure just recorded put it
            // back. Without this second call the entry would stay for a connection that no longer
            // exists.
            _throttle.Forget(connection);
            return;
        }
        SignInFailed(connection, source);
        return _out.Fail(connection, Keys::LoginFailed);
    }
    if (state == nullptr) {
        return;
    }
    // Recorded as soon as the password is proved, before the database part of the sign-in, which
    // can still fail for reasons that have nothing to do with the password.
    RecordSuccess(nameKey, source, connection);
    SignIn(connection, *state, *account, newHash);
}

// What the sign-in's statement read and wrote: the account as it was, the avatars it owns, and
// the day's bonus counted and stored (or, when the database refused the write, not given).
struct AccountService::SignInRead {
    // Empty when the account no longer exists at the time of the read.
    std::optional<Account> Stored;
    std::vector<std::string> Unlocked;
    // Holds amounts to add, not new totals, along with the claim state to store.
    SignInChange Change;
    // Zero means no bonus at this sign-in; from 1 on it is the day of the streak.
    int ClaimDay = 0;
    // Errors travel as text because the job itself does not log: FinishSignIn writes them out.
    std::string HashError;
    std::string WriteError;
};

void AccountService::SignIn(ConnectionId connection, ConnectionState& state, AccountId id, const std::string& newHash)
{
    // Whoever was signed in on this connection is signed out before the new account is read, so
    // requests sent meanwhile are not done in the old account's name.
    EndSession(connection, state);
    // The avatar of the seventh day is drawn on the worker, from a generator seeded here.
    const std::uint32_t seed = _random();
    RunStatements(connection, "sign-in",
                  [service = this, connection, id, newHash, seed, locked = _catalog.LockedNames(),
                   now = _clock.Wall()](AccountStore& store) -> BackgroundWork::Continuation {
                      SignInRead read;
                      // Only a sign-in that found an outdated hash brings a new one. If storing it
                      // fails the sign-in goes on, because the old hash still verifies and the
                      // next sign-in can try again.
                      if (!newHash.empty()) {
                          try {
                              store.SetPasswordHash(id, newHash);
                          } catch (const StoreError& error) {
                              read.HashError = error.what();
                          }
                      }
                      read.Stored = store.FindById(id);
                      if (read.Stored) {
                          read.Unlocked = store.UnlockedAvatars(id);
                          Claim claim = CountSignIn(read.Stored->Claim, UtcDay(now));
                          // Starts as a sign-in without a bonus: the claim moves on, and coins,
                          // emeralds and avatar are filled in only when a day was reached.
                          read.Change = SignInChange{claim.Next, 0, 0, std::nullopt};
                          if (claim.Day > 0) {
                              const DailyReward& reward = RewardOfDay(claim.Day);
                              read.Change.Coins = reward.Coins;
                              read.Change.Emeralds = reward.Emeralds;
                              if (reward.Avatar) {
                                  std::mt19937 random(seed);
                                  // Drawn from the locked avatars minus those already unlocked, so
                                  // a gift is never a duplicate. The result stays empty when there
                                  // is nothing left to draw.
                                  read.Change.UnlockedAvatar = DrawUnowned(locked, read.Unlocked, random);
                              }
                          }
                          read.ClaimDay = claim.Day;
                          // A database that cannot be written (a full disk) still lets the player
                          // in, without the day's bonus, which is then neither stored nor shown.
                          try {
                              // Streak, coins, emeralds and avatar go to the store in one call, so
                              // the failure branch can treat the bonus as given whole or not at
                              // all.
                              store.RecordSignIn(id, read.Change, now);
                          } catch (const StoreError& error) {
                              read.WriteError = error.what();
                              // Put back to the claim as it was read, so the client is not shown a
                              // reward the database does not hold.
                              read.Change = SignInChange{read.Stored->Claim, 0, 0, std::nullopt};
                              read.ClaimDay = 0;
                          }
                      }
                      return [service, connection, id, read = std::move(read)] {
                          service->FinishSignIn(connection, id, read);
                      };
                  });
}

void AccountService::FinishSignIn(ConnectionId connection, AccountId id, const SignInRead& read)
{
    // Both errors are logged before the connection is looked up, so they are not lost when the
    // player has already gone.
    if (!read.HashError.empty()) {
        _log.Error("the new password hash was not stored: " + read.HashError);
    }
    if (!read.WriteError.empty()) {
        _log.Error("the sign-in was not stored: " + read.WriteError);
    }
    ConnectionState* state = Find(connection);
    if (state == nullptr) {
        return;
    }
    // The password was right, but the account was deleted between that check and this read. The
    // client gets the ordinary failed sign-in.
    if (!read.Stored) {
        return _out.Fail(connection, Keys::LoginFailed);
    }
    const Account& account = *read.Stored;
    // The account was read before the bonus was stored, so the answer adds the two: 100 coins on
    // file and a bonus of 50 are sent as 150. Reading the account after the write would need these
    // sums removed.
    const SignInChange& change = read.Change;
    // Ended again: another sign-in on this connection may have finished meanwhile.
    EndSession(connection, *state);
    // Must come before the map entry is overwritten. It finds the older connection through that
    // entry; afterwards that connection would still believe itself signed in.
    TakeOver(id, connection);
    state->Account = id;
    // A cached copy that spares ProfileOf a query. Handlers that change one of these values in the
    // database must change it here too.
    state->Profile = {.Account = id,
                      .DisplayName = account.DisplayName,
                      .AvatarId = account.AvatarId,
                      .Crowns = account.Crowns,
                      .Experience = account.Experience};
    // Completes the pair begun with the state's account. EndSession removes both halves.
    _sessions[id] = connection;
    _log.Info(Describe(connection) + ": signed in as \"" + ServerLog::Printable(account.UserName) + "\"" +
              (read.ClaimDay > 0 ? ", daily bonus day " + std::to_string(read.ClaimDay) : std::string()));

    // The avatar unlocked at this sign-in travels on its own: the client adds it to the list
    // when the player claims the bonus.
    _out.Send(connection, Response::LoginResponse{
                              .UserName = account.UserName,
                              .DisplayName = account.DisplayName,
                              .CoinCount = Clamp<std::int32_t>(account.Coins + change.Coins),
                              .EmeraldCount = Clamp<std::int32_t>(account.Emeralds + change.Emeralds),
                              .CrownCount = Clamp<std::int32_t>(account.Crowns),
                              .Experience = static_cast<float>(account.Experience),
                              .AvatarId = Clamp<std::int16_t>(account.AvatarId),
                              .UnlockedAvatars = JoinNames(Without(read.Unlocked, change.UnlockedAvatar)),
                              .ClaimDay = static_cast<std::int16_t>(read.ClaimDay),
                              .UnlockAvatar = change.UnlockedAvatar.value_or(std::string()),
                          });
    // Told last, when both maps, the profile and the client's answer are in place, so whatever the
    // listener looks up or sends comes after the sign-in.
    if (_sessionListener != nullptr) {
        _sessionListener->OnSignedIn(connection);
    }
}

// The newer sign-in wins: it proved the password, and a player whose connection dropped signs
// in again before the server has noticed the drop.
void AccountService::TakeOver(AccountId account, ConnectionId newcomer)
{
    const auto found = _sessions.find(account);
    // Nothing to do when the account has no session or already belongs to this connection, which
    // must not sign itself out.
    if (found == _sessions.end() || found->second == newcomer) {
        return;
    }
    SignOutSession(account, "the account signed in on connection " + std::to_string(newcomer));
}

void AccountService::SignOutTakenOver(AccountId account)
{
    // The player may have signed out here before the news arrived. SignOutSession expects an entry
    // and its lookup throws without one.
    if (_sessions.contains(account)) {
        SignOutSession(account, "the account signed in on another server");
    }
}

// The older connection is signed out (so that it does not sign in again by itself) and told why.
void AccountService::SignOutSession(AccountId account, const std::string& why)
{
    const ConnectionId previous = _sessions.at(account);
    if (ConnectionState* state = Find(previous)) {
        // Marked as taken over, so that the listener can tell this from a player who signed out.
        EndSession(previous, *state, true);
        _out.Send(previous, Response::LogoutResponse{});
        _out.Fail(previous, Keys::AccountInUse);
    }
    // EndSession has normally removed the entry already and this does nothing. It matters when the
    // older connection has no state left, since the entry would otherwise remain.
    _sessions.erase(account);
    _log.Info(Describe(previous) + ": signed out, " + why);
}

void AccountService::EndSession(ConnectionId connection, ConnectionState& state, bool takenOver)
{
    // A second call does nothing, so callers may end a session without first asking whether there
    // is one, and the listener hears of each end once.
    if (!state.Account) {
        return;
    }
    // The entry is removed only if it still points here; if the account has moved to another
    // connection, that session must survive this one's end.
    if (const auto found = _sessions.find(*state.Account); found != _sessions.end() && found->second == connection) {
        _sessions.erase(found);
    }
    // Cleared before the listener is called, so a listener that asks SessionOf already finds the
    // connection signed out.
    state.Account.reset();
    if (_sessionListener != nullptr) {
        _sessionListener->OnSignedOut(connection, takenOver);
    }
}

void AccountService::Handle(ConnectionId connection, const Request::LogoutRequest&)
{
    ConnectionState* state = Find(connection);
    // A session implies a state, so the pointer may be used after this test.
    if (!RequireSession(connection)) {
        return;
    }
    EndSession(connection, *state);
    _log.Info(Describe(connection) + ": signed out");
    _out.Send(connection, Response::LogoutResponse{});
}

void AccountService::Handle(ConnectionId connection, const Request::RemoveAccountRequest& request)
{
    const std::optional<AccountId> id = RequireSession(connection);
    ConnectionState* state = Find(connection);
    // The session is tested first, because only then is the state known to exist for the call
    // after it.
    if (!id || !AdmitPasswordWork(connection, *state)) {
        return;
    }
    state->HashPending = true;
    ReservePasswordWork(state->Source);
    RunStatements(
        connection, "account deletion",
        [service = this, connection, source = state->Source, id = *id,
         digest = request.Password](AccountStore& store) -> BackgroundWork::Continuation {
            // The account is read first because the request brings only a password: the stored
            // hash and the name for the throttle have to come from the database.
            std::optional<Account> account = store.FindById(id);
            return [service, connection, source, id, account = std::move(account), digest] {
                service->CheckRemoval(connection, source, id, account, digest);
            };
        },
        [this, connection, source = state->Source] { AbandonPasswordWork(connection, source); });
}

void AccountService::CheckRemoval(ConnectionId connection, const std::string& source, AccountId id,
                                  const std::optional<Account>& account, const std::string& digest)
{
    // The connection left during the query. The deletion stops here, with only the share to give
    // back.
    if (Find(connection) == nullptr) {
        return ReleasePasswordWork(source);
    }
    if (!account) {
        // From here to the queued job, each refusal has to give up the reservation itself before
        // it returns.
        AbandonPasswordWork(connection, source);
        return _out.Fail(connection, Keys::ServerError);
    }
    // Uses the same key as sign-in, so wrong passwords tried here and there add up to one count
    // and one block.
    const std::string nameKey = NameKey(account->UserName);
    const auto now = _clock.Steady();
    if (_throttle.IsBlocked(nameKey, source, connection, now)) {
        AbandonPasswordWork(connection, source);
        CountBlocked(account->UserName, now);
        return _out.Fail(connection, Keys::TooManyLoginAttempts);
    }
    // Refused without hashing, yet counted as a failure like any wrong password.
    if (!IsPasswordDigest(digest)) {
        AbandonPasswordWork(connection, source);
        RecordFailure(nameKey, source, connection, now);
        return _out.Fail(connection, Keys::WrongPassword);
    }
    QueuePasswordWork(source, [&hasher = _hasher, service = this, connection, id, nameKey,
                               stored = account->PasswordHash, digest]() -> BackgroundWork::Continuation {
        // A hasher that throws leaves this as a mismatch, so an account is deleted only after a
        // positive check. No new hash is made for a match that needs one, since the account is
        // about to go.
        auto check = PasswordHasher::Check::Mismatch;
        try {
            check = hasher.Verify(stored, digest);
        } catch (const std::exception&) {
        }
        return [service, connection, id, nameKey, check] {
            service->RunGuarded(connection, "account deletion",
                                [&] { service->FinishRemove(connection, id, nameKey, check); });
        };
    });
}

void AccountService::FinishRemove(ConnectionId connection, AccountId account, const std::string& nameKey,
                                  PasswordHasher::Check check)
{
    ConnectionState* state = Find(connection);
    if (state == nullptr) {
        return;
    }
    state->HashPending = false;
    // Also catches a connection that has meanwhile signed in to another account: the password was
    // checked for the earlier one, and only that one may be deleted.
    if (state->Account != account) {
        return _out.Fail(connection, Keys::NotLoggedIn); // signed out while the password was checked
    }
    // Only a mismatch stops the deletion; a match whose hash is outdated is still the right
    // password.
    if (check == PasswordHasher::Check::Mismatch) {
        RecordFailure(nameKey, state->Source, connection, _clock.Steady());
        return _out.Fail(connection, Keys::WrongPassword);
    }
    // The session ends before the delete is posted, so requests arriving in between are refused as
    // not signed in and do not reach an account that is disappearing.
    EndSession(connection, *state);
    RunStatements(connection, "account deletion", [service = this, connection, account](AccountStore& store) {
        store.Delete(account);
        return BackgroundWork::Continuation([service, connection] {
            // The deletion stands even when the player has left; only the log line and the answer
            // are skipped.
            if (service->Find(connection) == nullptr) {
                return;
            }
            service->_log.Info(service->Describe(connection) + ": deleted its account");
            service->_out.Send(connection, Response::LogoutResponse{});
        });
    });
}

void AccountService::Handle(ConnectionId connection, const Request::UpdateDisplayNameRequest& request)
{
    const std::optional<AccountId> id = RequireSession(connection);
    if (!id) {
        return;
    }
    // Comes before IsValidName for the same reason as at registration: the more exact answer must
    // win.
    if (HasInvisibleCharacter(request.DisplayName)) {
        return _out.Fail(connection, Keys::InvisibleCharacters);
    }
    if (!IsValidName(request.DisplayName)) {
        return _out.Fail(connection, Keys::InvalidUsername);
    }
    if (MixesScripts(request.DisplayName)) {
        return _out.Fail(connection, Keys::NameMixesScripts);
    }
    RunStatements(connection, "the display name",
                  [service = this, connection, id = *id, name = request.DisplayName](AccountStore& store) {
                      const std::optional<Account> account = store.FindById(id);
                      // Starts as the present balance, so sending the current name again succeeds
                      // and costs nothing. For a changed name the store's result replaces it, and
                      // an empty one means the price could not be paid. A missing account is told
                      // apart by the found flag.
                      std::optional<std::int64_t> emeralds = account ? std::optional(account->Emeralds) : std::nullopt;
                      if (account && name != account->DisplayName) {
                          emeralds = store.ChangeDisplayName(id, name, kDisplayNamePrice);
                      }
                      return BackgroundWork::Continuation([service, connection, id, name, found = account.has_value(),
                                                           emeralds] {
                          ConnectionState* state = service->StillSignedIn(connection, id);
                          if (state == nullptr) {
                              return;
                          }
                          if (!found) {
                              return service->_out.Fail(connection, Keys::ServerError);
                          }
                          if (!emeralds) {
                              return service->_out.Fail(connection, Keys::NotEnoughEmeralds);
                          }
                          // Changed only after the store accepted the name, so the cached profile
                          // never shows one that was not paid for.
                          state->Profile.DisplayName = name;
                          service->_out.Send(connection, Request::UpdateDisplayNameResponse{
                                                             .DisplayName = name,
                                                             .EmeraldCount = Clamp<std::int32_t>(*emeralds)});
                      });
                  });
}

void AccountService::Handle(ConnectionId connection, const Request::UpdatePlayerInfoRequest& request)
{
    const std::optional<AccountId> id = RequireSession(connection);
    if (!id) {
        return;
    }
    RunStatements(connection, "the avatar",
                  [service = this, &catalog = _catalog, connection, id = *id,
                   avatar = request.AvatarId](AccountStore& store) {
                      // The unlocked avatars are read inside the job, so the choice is judged by
                      // what the database holds at that moment, not by the list sent at sign-in.
                      const bool available = catalog.IsAvailable(avatar, store.UnlockedAvatars(id));
                      if (available) {
                          store.SetAvatar(id, avatar);
                      }
                      return BackgroundWork::Continuation([service, connection, id, avatar, available] {
                          ConnectionState* state = service->StillSignedIn(connection, id);
                          if (state == nullptr) {
                              return;
                          }
                          if (!available) {
                              return service->_out.Fail(connection, Keys::InvalidRequest);
                          }
                          // Success sends the client nothing from here; the cached profile changes
                          // and the listener is told.
                          state->Profile.AvatarId = avatar;
                          if (service->_sessionListener != nullptr) {
                              service->_sessionListener->OnAvatarChanged(connection, avatar);
                          }
                      });
                  });
}

void AccountService::Handle(ConnectionId connection, const Request::UnlockAvatarRequest& request)
{
    const std::optional<AccountId> id = RequireSession(connection);
    if (!id) {
        return;
    }
    // Looked up before any database work, so an unknown box costs no query. The pointer is used
    // only here, to copy the box's contents into the job.
    const AvatarBox* box = _catalog.FindBox(request.Id);
    if (box == nullptr) {
        return _out.Fail(connection, Keys::BoxNotFound);
    }
    // What the box holds and the generator its draw uses are the job's own copies.
    enum class Outcome { Bought, NoAccount, Complete, NotEnough };
    RunStatements(
        connection, "a box",
        [service = this, connection, id = *id, boxId = box->Id, price = box->Price, avatars = box->Avatars,
         seed = static_cast<std::uint32_t>(_random()), now = _clock.Wall()](AccountStore& store) {
            Outcome outcome = Outcome::Bought;
            std::optional<std::string> avatar;
            std::optional<std::int64_t> left;
            const std::optional<Account> account = store.FindById(id);
            if (!account) {
                outcome = Outcome::NoAccount;
            } else {
                // A box sells only avatars the player does not own yet: a completed box costs
                // nothing.
                std::mt19937 random(seed);
                // Drawn before the price is looked at, so a player who owns the whole box hears
                // that it is complete even when short of emeralds.
                avatar = DrawUnowned(avatars, store.UnlockedAvatars(id), random);
                if (!avatar) {
                    outcome = Outcome::Complete;
                } else if (account->Emeralds < price || !(left = store.BuyAvatar(id, price, *avatar, now))) {
                    // Reached in two ways: the balance just read is below the price, for example 8
                    // emeralds for a box of 10, or BuyAvatar itself returned no new balance. In
                    // both cases there is nothing to send.
                    outcome = Outcome::NotEnough;
                }
            }
            return BackgroundWork::Continuation([service, connection, id, boxId, outcome, avatar, left] {
                // A purchase already made stays in the database when the player has signed out
                // meanwhile; only the answer is dropped.
                if (service->StillSignedIn(connection, id) == nullptr) {
                    return;
                }
                // Every outcome but Bought returns, so the code below may read the avatar and the
                // remaining balance, which are both set only then.
                switch (outcome) {
                case Outcome::NoAccount:
                    return service->_out.Fail(connection, Keys::ServerError);
                case Outcome::Complete:
                    return service->_out.Fail(connection, Keys::BoxComplete);
                case Outcome::NotEnough:
                    return service->_out.Fail(connection, Keys::NotEnoughEmeralds);
                case Outcome::Bought:
                    break;
                }
                service->_log.Info(service->Describe(connection) + ": opened box " + std::to_string(boxId) +
                                   " and got \"" + *avatar + "\"");
                service->_out.Send(connection, Response::UnlockAvatarResponse{.EmeraldCount = Clamp<std::int32_t>(*left),
                                                                              .UnlockedAvatar = *avatar});
            });
        });
}

const AccountService::Code* AccountService::FindCode(std::string_view text) const
{
    // The limit is in bytes, as received. An empty text is refused here and never compared.
    if (text.empty() || text.size() > kMaxCodeBytes) {
        return nullptr;
    }
    const std::string key = NameKey(text);
    // The pointer leads into the service's own list, which is filled in the constructor. Callers
    // copy the key and definition from it before they post a job.
    const auto found = std::find_if(_codes.begin(), _codes.end(), [&](const Code& code) { return code.Key == key; });
    return found == _codes.end() ? nullptr : &*found;
}

void AccountService::Handle(ConnectionId connection, const Request::CheatCodeRequest& request)
{
    const std::optional<AccountId> id = RequireSession(connection);
    if (!id) {
        return;
    }
    const Code* code = FindCode(request.Code);
    if (code == nullptr) {
        return _out.Fail(connection, Keys::InvalidCode);
    }
    RunStatements(connection, "a code",
                  [service = this, connection, id = *id, key = code->Key, definition = code->Definition,
                   now = _clock.Wall()](AccountStore& store) {
                      const Reward reward{definition.Coins, definition.Emeralds, definition.Experience};
                      // The folded key is stored, not the typed text, so a code entered in another
                      // case counts as the same one. Whether it was used before is decided by the
                      // store, not by a check made ahead of the job.
                      const RedeemOutcome outcome = store.RedeemCode(id, key, reward, now);
                      return BackgroundWork::Continuation([service, connection, id, definition, outcome] {
                          ConnectionState* state = service->StillSignedIn(connection, id);
                          if (state == nullptr) {
                              return;
                          }
                          if (outcome == RedeemOutcome::AlreadyUsed) {
                              return service->_out.Fail(connection, Keys::CodeAlreadyUsed);
                          }
                          // Of the three rewards only experience is part of the cached profile;
                          // coins and emeralds live in the database alone.
                          state->Profile.Experience += definition.Experience;
                          service->_log.Info(service->Describe(connection) + ": redeemed the code \"" +
                                             ServerLog::Printable(definition.Code) + "\"");
                          service->_out.Send(connection,
                                             Response::UpdateUserData{.Id = state->PlayerId,
                                                                      .Coin = static_cast<std::uint8_t>(definition.Coins),
                                                                      .Emerald = static_cast<std::uint8_t>(definition.Emeralds),
                                                                      .XP = static_cast<std::int16_t>(definition.Experience)});
                      });
                  });
}

void AccountService::Handle(ConnectionId connection, const Request::SuggestWordRequest& request)
{
    const std::optional<AccountId> id = RequireSession(connection);
    if (!id) {
        return;
    }
    // Languages are numbered from 0, so 4 is the last one accepted and 5 is refused.
    if (request.Language >= kLanguageCount || !IsValidSuggestion(request.Word)) {
        return _out.Fail(connection, Keys::InvalidRequest);
    }
    RunStatements(connection, "a word suggestion",
                  [service = this, connection, id = *id, language = request.Language, word = request.Word,
                   limit = _dailySuggestions, now = _clock.Wall()](AccountStore& store) {
                      const SuggestOutcome outcome = store.AddSuggestion(id, language, word, limit, now);
                      return BackgroundWork::Continuation([service, connection, id, outcome] {
                          // Only the daily limit is reported. The other outcomes get no answer, so
                          // the client cannot tell from silence whether the word was new.
                          if (service->StillSignedIn(connection, id) != nullptr &&
                              outcome == SuggestOutcome::DailyLimitReached) {
                              service->_out.Fail(connection, Keys::TooManyRequests);
                          }
                      });
                  });
}

void AccountService::Handle(ConnectionId connection, const Request::LeaderboardRequest&)
{
    const std::optional<AccountId> id = RequireSession(connection);
    if (!id) {
        return;
    }
    RunStatements(connection, "the leaderboard", [service = this, connection, id = *id](AccountStore& store) {
        Response::LeaderboardResponse response;
        // The whole answer is built in the job, and the continuation only sends it. Values too
        // large for their field stop at its limit, so 40000 wins are shown as 32767.
        for (const LeaderboardEntry& entry : store.Leaderboard(kLeaderboardSize)) {
            response.LeaderboardData.push_back({.DisplayName = entry.DisplayName,
                                                .WinCount = Clamp<std::int16_t>(entry.Wins),
                                                .CoinCount = Clamp<std::int32_t>(entry.Coins),
                                                .AvatarID = Clamp<std::int16_t>(entry.AvatarId)});
        }
        return BackgroundWork::Continuation([service, connection, id, response = std::move(response)] {
            if (service->StillSignedIn(connection, id) != nullptr) {
                service->_out.Send(connection, response);
            }
        });
    });
}

// Counted always, logged once per name and window: a flood of refused attempts on one name is
// one line and a count, not a line each.
void AccountService::CountBlocked(const std::string& userName, std::chrono::steady_clock::time_point now)
{
    // The count goes up before the line is handed over, so it includes attempts whose line is held
    // back.
    ++_blockedSignIns;
    // The name is empty for malformed attempts, which therefore share one wording and one line.
    const std::string what = userName.empty() ? std::string("a connection") : "\"" + ServerLog::Printable(userName) + "\"";
    _refusals.Write(ServerLog::Level::Info, "sign-in to " + what + " refused: waiting after failed attempts", now);
}

void AccountService::FlushLog(std::chrono::steady_clock::time_point now)
{
    // Both line limiters get the same moment from the caller, so they judge their windows by one
    // clock reading.
    _refusals.Flush(now);
    _failureLines.Flush(now);
}

// One fixed shape ending in the source address, so that a log watcher (fail2ban) can match it:
// "connection 3 (player 1): sign-in failed from 203.0.113.5". The name tried is left out: people
// type passwords into name fields.
void AccountService::SignInFailed(ConnectionId connection, const std::string& source)
{
    // The fixed first argument puts all failures under one limit, whatever the connection or
    // address, so many sources together still write at most 50 lines in a window.
    _failureLines.Write("sign-in failed", ServerLog::Level::Info,
                        Describe(connection) + ": sign-in failed from " + ServerLog::Printable(source), _clock.Steady());
    // The listener hears of each failure, including those whose log line was held back.
    if (_sessionListener != nullptr) {
        _sessionListener->OnSignInFailed(connection);
    }
}

std::string AccountService::Describe(ConnectionId connection) const
{
    std::string text = "connection " + std::to_string(connection);
    // A connection that has already gone is still described, by its number alone, so log lines can
    // be written after a disconnect.
    if (const auto found = _connections.find(connection); found != _connections.end()) {
        text += " (player " + std::to_string(found->second.PlayerId) + ")";
    }
    return text;
}

} // namespace Tazmerin::Server
