/*
 * Ties the transport, the message codec, accounts, rooms and the optional cluster node into one
 * loop, driven by calls to RunOnce. A round waits for events, runs finished worker continuations,
 * polls the cluster and the transport, ticks the rooms and then does the timed upkeep. A client's
 * message goes from OnMessage through the codec to OnRequest, which checks the request budget and
 * dispatches by type; a request relayed from another node enters at HandleRelayed and skips that
 * budget. _current and _currentMessage carry the sender and the raw bytes across the codec's
 * callback, so they hold only during a decode.
 */
#include "server/game_server.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include <unistd.h>

#include "net/transport/server_key.h"
#include "protocol/packet_catalog.h"
#include "server/failure_keys.h"

#ifndef TAZMERIN_VERSION
// Used when the build does not define a version; Status() reports it.
#define TAZMERIN_VERSION "0.0"
#endif

namespace Tazmerin::Server {

namespace {

using TazmerinServer::Common::AllRequests;
using TazmerinServer::Common::DecodeStatus;
using TazmerinServer::Common::PlayerConnectionResponse;

// Runs while the members are still being initialized, so it works from the settings alone.
Net::ServerOptions TransportOptions(const ServerSettings& settings)
{
    Net::ServerOptions options;
    options.BindAddress = settings.BindAddress;
    options.Port = settings.UdpPort;
    options.ConnectionKey = settings.ConnectionKey;
    options.MaxConnections = static_cast<std::size_t>(settings.MaxConnections);
    options.MaxConnectionsPerAddress = static_cast<std::size_t>(settings.MaxConnectionsPerAddress);
    options.Timings.HandshakeTimeout = std::chrono::seconds(settings.HandshakeSeconds);
    options.Identity = Net::LoadOrCreateServerKey(ServerKeyPath(settings));
    options.AllowUnencrypted = settings.AllowUnencrypted;
    return options;
}

RoomRegistry::Limits RoomLimits(const ServerSettings& settings)
{
    RoomRegistry::Limits limits;
    limits.SeatHold = std::chrono::seconds(settings.SeatHoldSeconds);
    limits.Matches = {.CountdownSeconds = settings.CountdownSeconds, .TurnSeconds = settings.TurnSeconds};
    // Zero bots switches them off. The cast of the difficulty checks no range, so the setting must
    // already be a valid BotDifficulty value.
    limits.Bots = {.Enabled = settings.Bots > 0,
                   .Count = settings.Bots,
                   .JoinWait = std::chrono::seconds(settings.BotWaitSeconds),
                   .Difficulty = static_cast<BotDifficulty>(settings.BotDifficulty)};
    return limits;
}

// Per-connection lines of one kind written in ten seconds before the rest are only counted.
constexpr std::size_t kConnectionLinesPerWindow = 50;
// The status line, written when something was turned away, at most this often.
constexpr std::chrono::seconds kStatusInterval{60};
// How often awards the database could not take are tried again.
constexpr std::chrono::seconds kAwardRetryInterval{5};

// Share is multiplied before it is divided, to keep integer precision: 30 connections at 25
// percent give 750 / 100 = 7, where dividing first would give 0.
UnsignedConnections::Limits UnsignedLimits(const ServerSettings& settings)
{
    const auto table = static_cast<std::size_t>(settings.MaxConnections);
    return {.Table = table,
            .Share = table * static_cast<std::size_t>(settings.UnsignedSharePercent) / 100,
            .PerAddress = static_cast<std::size_t>(settings.UnsignedPerAddress)};
}

} // namespace

// Members are initialized in the order the class declares them, so that order has to follow what
// they need: JoinDirectory reads _log and _transport.Port(), _accounts tests _cluster, and _rooms
// takes _cluster.get(). Without a clock from the caller the server's own system clock is used.
GameServer::GameServer(const ServerSettings& settings, ServerLog& log, AccountResources& accounts,
                       const ServerClock* clock, const Words::WordLibrary* words)
    : _clock(clock != nullptr ? *clock : _systemClock), _loopClock(_clock), _log(log), _networkErrors(log),
      _connectionLines(log, kConnectionLinesPerWindow), _admissionLines(log), _settings(settings),
      _codec([this](const std::string& line) { _log.Error(Describe(_current) + ": " + line); }),
      _unsigned(UnsignedLimits(settings)), _transport(*this, TransportOptions(settings)),
      _workers(settings.HashThreads, [this] { _transport.Interrupt(); }),
      _accountWorkers(accounts.Store.ParallelStatements(), [this] { _transport.Interrupt(); }),
      _statements(accounts.Store, _accountWorkers), _cluster(JoinDirectory(settings)),
      _accounts({_statements, accounts.Catalog, accounts.Hasher, _workers, *this, log, _clock, this,
                 _cluster != nullptr ? static_cast<SharedLimits*>(this) : nullptr},
                settings),
      _awards(_statements, log, StoredAwards::JournalBeside(settings.DatabasePath),
              [this](std::int64_t account, const MatchAward& award) { _accounts.OnAwardStored(account, award); }),
      _rooms({.Out = *this,
              .Log = log,
              .Clock = _loopClock,
              .Players = *this,
              .Words = words,
              .Awards = &_awards,
              .NextPlayerId = [this] { return TakePlayerId(); },
              .Seats = _cluster.get()},
             RoomLimits(settings)),
      _disk(LocalDataFolder(settings.DatabasePath),
            static_cast<std::uint64_t>(settings.MinFreeDiskMegabytes) * 1024 * 1024, log)
{
    // The rooms were given the cluster as their seat directory, so the cluster had to exist first;
    // it gets the rooms here, once both are built.
    if (_cluster != nullptr) {
        _cluster->Attach(_rooms);
    }
    SubscribeRequests();
    AddMetrics();
}

// Null when no directory is set, and the server then runs alone: the other methods test _cluster
// before they use it. A malformed address throws out of the constructor, so the server does not
// start with a directory it cannot reach by name.
std::unique_ptr<ClusterNode> GameServer::JoinDirectory(const ServerSettings& settings)
{
    if (settings.Directory.empty()) {
        return nullptr;
    }
    std::string error;
    const std::optional<RedisAddress> address = RedisAddress::Parse(settings.Directory, error);
    if (!address) {
        throw std::runtime_error(error);
    }
    std::string node = settings.NodeId;
    if (node.empty()) {
        // The buffer starts zeroed and its last byte is kept out of the call, because gethostname
        // may leave a truncated name without a terminator. The port tells several servers on one
        // host apart: host "alpha" on port 5000 becomes "alpha-5000".
        char host[256] = {};
        gethostname(host, sizeof host - 1);
        node = std::string(host) + "-" + std::to_string(_transport.Port());
    }
    return std::make_unique<ClusterNode>(
        ClusterNode::Settings{.NodeId = node, .Address = *address, .Password = DirectoryPassword(settings)}, _log,
        static_cast<ClusterHost&>(*this), static_cast<Outbox&>(*this), [this] { _transport.Interrupt(); });
}

// With a cluster the ids come from it, so that nodes do not hand out the same one; a lone server
// counts up by itself.
std::int32_t GameServer::TakePlayerId() { return _cluster != nullptr ? _cluster->NextPlayerId() : _nextPlayerId++; }

// Values that can be read at any time are registered with a function that fetches them. The others
// are kept as pointers that the event handlers increment without a null check, so this has to run
// before the first round.
void GameServer::AddMetrics()
{
    const auto count = [](auto value) { return static_cast<double>(value); };
    _metrics.AddGauge("tazmerin_uptime_seconds", "Seconds since the server started",
                      [this] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - _started).count(); });
    _metrics.AddGauge("tazmerin_connections", "Accepted connections open now", [this, count] { return count(_connections.size()); });
    _metrics.AddGauge("tazmerin_pending_connections", "Connections still in their handshake",
                      [this, count] { return count(_pending.size()); });
    _accepted = &_metrics.AddCounter("tazmerin_connections_accepted_total", "Connections accepted since the start");
    _metrics.AddGauge("tazmerin_players_signed_in", "Connections signed in to an account now",
                      [this, count] { return count(SignedInCount()); });
    _signIns = &_metrics.AddCounter("tazmerin_sign_ins_total", "Sign-ins and registrations that succeeded");
    _signInFailures = &_metrics.AddCounter("tazmerin_sign_in_failures_total", "Sign-ins refused for a wrong name or password");
    _metrics.AddGauge("tazmerin_rooms", "Open rooms", [this, count] { return count(_rooms.RoomCount()); });
    _metrics.AddGauge("tazmerin_matches_running", "Rooms playing a match now", [this, count] { return count(_rooms.MatchesRunning()); });
    _metrics.AddCounter("tazmerin_matches_started_total", "Matches started", [this, count] { return count(_rooms.MatchesStarted()); });
    _metrics.AddCounter("tazmerin_matches_ended_total", "Matches played to their end", [this, count] { return count(_rooms.MatchesEnded()); });
    // These functions dereference _cluster, so they are registered only when there is one.
    if (_cluster != nullptr) {
        _metrics.AddGauge("tazmerin_cluster_nodes", "Nodes alive in the shared directory, this one included",
                          [this, count] { return count(_cluster->LiveNodes()); });
        _metrics.AddGauge("tazmerin_cluster_relayed_players", "Players of other nodes seated in rooms here",
                          [this, count] { return count(_cluster->RelayedPlayers()); });
        _metrics.AddGauge("tazmerin_cluster_players_elsewhere", "Players here seated in rooms of other nodes",
                          [this, count] { return count(_cluster->PlayersElsewhere()); });
    }
    // The bounds are in seconds, from 0.1 ms to 1 s. An answer queued after 3 ms lies between the
    // bounds 0.0025 and 0.005. ObserveTurn supplies the values.
    _turnLatency = &_metrics.AddHistogram(
        "tazmerin_turn_message_seconds",
        "Seconds from the game loop waking for a turn message (a word submitted or changed) to its answers being queued",
        {0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 1});
    _metrics.AddGauge("tazmerin_password_queue_length", "Password checks and hashes queued or running",
                      [this, count] { return count(_workers.Backlog()); });
    _metrics.AddGauge("tazmerin_account_queue_length", "Account statements queued or running",
                      [this, count] { return count(_statements.Backlog()); });
    _badMessages = &_metrics.AddCounter("tazmerin_bad_messages_total",
                                        "Malformed, unknown or over-the-budget messages from connections");
    _badDatagrams = &_metrics.AddCounter("tazmerin_bad_datagrams_total",
                                         "Datagrams the network layer could not take (too large or malformed)");
    _metrics.AddCounter("tazmerin_refused_sealed_messages_total", "Sealed messages refused (replayed, reordered or forged)",
                        [this, count] { return count(_transport.RefusedMessages()); });
    _metrics.AddCounter("tazmerin_dropped_half_open_total", "Connects never completed that were reset to free their slot",
                        [this, count] { return count(_transport.DroppedHalfOpen()); });
    _metrics.AddCounter("tazmerin_refused_connects_total",
                        "Connects dropped because their address held its share of connections",
                        [this, count] { return count(_transport.RefusedConnectsForAddress()); });
}

// Asks the accounts about each open connection, so the cost of a status or metrics answer grows
// with the table.
std::size_t GameServer::SignedInCount() const
{
    return static_cast<std::size_t>(std::count_if(_connections.begin(), _connections.end(), [this](const auto& entry) {
        return _accounts.SessionOf(entry.first).has_value();
    }));
}

nlohmann::json GameServer::Status() const
{
    // Taken from the real clock, as _started and _previousRoundEnd are, and not from the clock the
    // caller may have supplied. RunOnce answers questions before it moves _previousRoundEnd, so
    // the tick age covers the current round with its wait: a round that ended 40 ms ago gives 40.
    const auto now = std::chrono::steady_clock::now();
    return {{"version", TAZMERIN_VERSION},
            {"uptime_seconds", std::chrono::duration_cast<std::chrono::seconds>(now - _started).count()},
            {"players", SignedInCount()},
            {"connections", _connections.size()},
            {"rooms", _rooms.RoomCount()},
            {"matches_running", _rooms.MatchesRunning()},
            {"last_tick_age_ms", std::chrono::duration_cast<std::chrono::milliseconds>(now - _previousRoundEnd).count()}};
}

// The path must match exactly: "/status/" gets the 404. RunOnce calls this on the loop's own
// thread between pieces of work, which is why it reads the tables without a lock.
LoopQuestions::Answer GameServer::Answer(const std::string& path) const
{
    if (path == "/status") {
        return {200, "application/json", Status().dump() + "\n"};
    }
    if (path == "/metrics") {
        return {200, "text/plain; version=0.0.4; charset=utf-8", _metrics.Render()};
    }
    return {404, "text/plain; charset=utf-8", "Not Found\n"};
}

// Every player hears the shutdown at once, before anything waits; then the workers are joined
// while everything their continuations would touch is still alive.
GameServer::~GameServer()
{
    for (const auto& [connection, state] : _connections) {
        // A closing connection has already been disconnected with a reason of its own.
        if (!state.Closing) {
            _transport.Disconnect(connection, Net::DisconnectReason::ServerShutdown);
        }
    }
    _workers.Stop();
    _accountWorkers.Stop();
}

void GameServer::SubscribeRequests()
{
    AllRequests::ForEach([this]<class Request>() {
        // The handler receives only the decoded request, so the sender is read from _current,
        // which OnMessage and HandleRelayed set just before they decode.
        _codec.Subscribe<Request>([this](const Request& request) { OnRequest(_current, request); });
    });
}

// Does nothing for request types other than the two turn messages. The time counts from the
// round's wake-up and not from this message's turn, so it includes the work done earlier in the
// round: a word handled 4 ms after the wake-up is recorded as 0.004.
template <class Request>
void GameServer::ObserveTurn()
{
    if constexpr (std::is_same_v<Request, TazmerinServer::Common::Packets::Request::SubmitWordRequest> ||
                  std::is_same_v<Request, TazmerinServer::Common::Packets::Request::WordChangeRequest>) {
        _turnLatency->Observe(std::chrono::duration<double>(std::chrono::steady_clock::now() - _roundWoke).count());
    }
}

// Called by the codec for every decoded request, in two modes. For a local connection it checks
// the budget, dispatches, and turns a failure into an answer; for a relayed player it goes
// straight to the rooms.
template <class Request>
void GameServer::OnRequest(Net::ConnectionId connection, const Request& request)
{
    // Whether the rooms can handle the type is settled at compile time; a relayed request of any
    // other type is dropped without an answer.
    if (_relaying) {
        // A player of another node, whose node admitted the request: only rooms are for here.
        if constexpr (requires(RoomRegistry& rooms) { rooms.Handle(connection, request); }) {
            _rooms.Handle(connection, request);
            ObserveTurn<Request>();
        }
        return;
    }
    if (!Admit(connection)) {
        return;
    }
    // Keeps a failure in one handler from leaving through the codec and ending the loop for
    // everyone. The turn time is recorded only when the handler returns normally.
    try {
        Dispatch(connection, request);
        ObserveTurn<Request>();
    } catch (const std::exception& error) {
        _log.Error(Describe(connection) + ": " + std::string(Request::TypeName) + " failed: " + error.what());
        Fail(connection, FailureKeys::ServerError);
    }
}

// The route is chosen at compile time from the Handle overloads that exist. Accounts are asked
// first, so a type that both services accept goes to the accounts, and adding or removing an
// overload in either one changes the route without an edit here.
template <class Request>
void GameServer::Dispatch(Net::ConnectionId connection, const Request& request)
{
    if constexpr (requires(AccountService& accounts) { accounts.Handle(connection, request); }) {
        _accounts.Handle(connection, request);
    } else if constexpr (requires(RoomRegistry& rooms) { rooms.Handle(connection, request); }) {
        DispatchToRooms(connection, request);
    } else {
        // Answered, so that a client waiting behind a loader gets its screen back.
        _log.Info(Describe(connection) + ": " + std::string(Request::TypeName) + " is not offered by this server");
        Fail(connection, FailureKeys::FeatureUnavailable);
    }
}

// The player's room may be on another node, so the cluster is asked first. A type with its own
// Route overload is decided by that overload; any other is passed on as the raw bytes in
// _currentMessage, which saves encoding it again. True from either means the cluster took the
// request, and the local rooms must not handle it a second time; false falls through to them.
template <class Request>
void GameServer::DispatchToRooms(Net::ConnectionId connection, const Request& request)
{
    if (_cluster != nullptr) {
        if constexpr (requires(ClusterNode& node) { node.Route(connection, request); }) {
            if (_cluster->Route(connection, request)) {
                return;
            }
        } else if (_cluster->Forward(connection, _currentMessage)) {
            return;
        }
    }
    _rooms.Handle(connection, request);
}

// Looks the connection up first, so a message for one that has left or is closing is dropped
// without an error. Deliver makes no such check.
void GameServer::SendToLocal(Net::ConnectionId connection, std::span<const std::uint8_t> message)
{
    if (const auto found = _connections.find(connection); found != _connections.end() && !found->second.Closing) {
        _transport.Send(connection, message);
    }
}

void GameServer::HandleRelayed(Net::ConnectionId relayed, std::span<const std::uint8_t> message)
{
    _current = relayed;
    // Makes OnRequest skip Admit, which would find no entry for a relayed id and refuse it, and go
    // straight to the rooms. It has to be cleared before the next local message, or that one would
    // pass without a budget check.
    _relaying = true;
    const auto result = _codec.Decode(message);
    _relaying = false;
    _current = 0;
    // Only logged: the relayed player has no entry in _connections whose bad messages could be
    // counted.
    if (result.Status != DecodeStatus::Ok) {
        _log.Error("a request relayed from another node did not decode");
    }
}

// As for a seat held here: an open connection under that id (the account's older one) moves to
// a fresh id.
void GameServer::RenumberLocal(Net::ConnectionId connection, std::int32_t playerId) { Renumber(connection, playerId); }

// A relayed id gives nothing here, where SignedIn would look it up in the cluster. A local
// connection that is not signed in gives nothing too.
std::optional<RoomProfile> GameServer::LocalProfile(Net::ConnectionId connection) const
{
    return ClusterNode::IsRelayed(connection) ? std::nullopt : SignedIn(connection);
}

// The player id goes with the account's seat to the newer sign-in, on whichever node: the older
// connection moves to a fresh id, so that ids stay unique.
void GameServer::SignOutTakenOver(AccountId account, Net::ConnectionId connection)
{
    // Read before the sign-out below, because the older connection is still needed afterwards to
    // give it a fresh id.
    const std::optional<Net::ConnectionId> previous = _accounts.ConnectionOf(account);
    // An empty optional also differs from the connection, so an account with no connection now
    // ends here. If the call names connection 5 but the account has since signed in on connection
    // 9, nothing happens to 9.
    if (previous != connection) {
        return; // signed out or in again since
    }
    _accounts.SignOutTakenOver(account);
    const auto found = previous ? _connections.find(*previous) : _connections.end();
    if (found == _connections.end()) {
        return;
    }
    GiveFreshPlayerId(*previous, found->second);
}

// The id is kept in the connection table and by the accounts, and the client knows it as well, so
// all three are told together. The client gets the same response as when it was accepted.
void GameServer::GiveFreshPlayerId(Net::ConnectionId connection, Connection& state)
{
    state.PlayerId = TakePlayerId();
    _accounts.Renumber(connection, state.PlayerId);
    Send(connection, PlayerConnectionResponse{.Id = state.PlayerId});
}

// No null check on _cluster here or in the next two methods: the constructor gives the accounts a
// SharedLimits pointer only when there is a cluster.
void GameServer::OnThrottleFailure(const std::string& nameKey, const std::string& source)
{
    _cluster->TellSignInFailed(nameKey, source);
}

void GameServer::OnThrottleSuccess(const std::string& nameKey, const std::string& source)
{
    _cluster->TellSignInCleared(nameKey, source);
}

void GameServer::OnRegistered(const std::string& source) { _cluster->TellRegistered(source); }

// The account owns the avatar; the room shows it to the others once it is stored.
void GameServer::OnAvatarChanged(Net::ConnectionId connection, std::int16_t avatarId)
{
    _rooms.OnAvatarChanged(connection, avatarId);
    if (_cluster != nullptr) {
        _cluster->OnAvatarChanged(connection, avatarId);
    }
}

void GameServer::OnSignedOut(Net::ConnectionId connection, bool takenOver)
{
    if (_cluster != nullptr) {
        _cluster->OnSignedOut(connection, takenOver);
    }
    _rooms.OnSignedOut(connection, takenOver);
}

std::optional<RoomProfile> GameServer::SignedIn(Net::ConnectionId connection) const
{
    // A relayed player is in neither the connection table nor the local accounts; the cluster
    // keeps that profile.
    if (_cluster != nullptr && ClusterNode::IsRelayed(connection)) {
        return _cluster->ProfileOf(connection);
    }
    const auto state = _connections.find(connection);
    const std::optional<SessionProfile> profile = _accounts.ProfileOf(connection);
    if (state == _connections.end() || !profile) {
        return std::nullopt;
    }
    // The player id comes from the connection table and the rest from the account's session, which
    // is why both must be present. Crowns stop at the 32-bit limit, so 3,000,000,000 shows as
    // 2,147,483,647 and does not turn negative. Experience becomes a float, which holds whole
    // numbers exactly only up to 16,777,216.
    return RoomProfile{.Account = profile->Account,
                       .PlayerId = state->second.PlayerId,
                       .DisplayName = profile->DisplayName,
                       .AvatarId = static_cast<std::int16_t>(profile->AvatarId),
                       .Crowns = static_cast<std::int32_t>(std::min<std::int64_t>(profile->Crowns, INT32_MAX)),
                       .Experience = static_cast<float>(profile->Experience)};
}

// Gives a connection the player id that belongs to its seat. If connection 7 takes id 3 while
// connection 4 still has it, 4 is moved to a fresh id first and 7 gets 3 after that, so no two
// local connections are left with the same id.
void GameServer::Renumber(Net::ConnectionId connection, std::int32_t playerId)
{
    if (_cluster != nullptr && ClusterNode::IsRelayed(connection)) {
        return _cluster->RenumberRelayed(connection, playerId);
    }
    for (auto& [other, state] : _connections) {
        if (other != connection && state.PlayerId == playerId) {
            // The account was taken over from a connection that is still open: ids stay unique.
            _log.Info(Describe(other) + ": gives up its player id to connection " + std::to_string(connection));
            GiveFreshPlayerId(other, state);
        }
    }
    // Looked up only now, so another holder of the id has given it up even when this connection is
    // no longer in the table.
    const auto found = _connections.find(connection);
    if (found == _connections.end()) {
        return;
    }
    found->second.PlayerId = playerId;
    _accounts.Renumber(connection, playerId);
    _log.Info(Describe(connection) + ": took back its player id");
}

// False means that the request must not be handled, and that any answer due has been sent. A
// connection that is unknown or closing gets no answer.
bool GameServer::Admit(Net::ConnectionId connection)
{
    const auto found = _connections.find(connection);
    if (found == _connections.end() || found->second.Closing) {
        return false;
    }
    if (found->second.Budget.Admit(_clock.Steady())) {
        return true;
    }
    // The answer goes out before the count, because the count may disconnect the connection.
    Fail(connection, FailureKeys::TooManyRequests);
    CountBadMessage(connection, found->second);
    return false;
}

// A relayed id means nothing to the transport, so its messages go back through the cluster to the
// player's node.
void GameServer::Deliver(Net::ConnectionId connection, std::span<const std::uint8_t> message)
{
    if (_cluster != nullptr && ClusterNode::IsRelayed(connection)) {
        return _cluster->Deliver(connection, message);
    }
    _transport.Send(connection, message);
}

// One round of the loop. The timeout is the longest wait and must not be negative, since
// std::clamp needs its upper bound to be no less than the lower one. questions may be null.
void GameServer::RunOnce(std::chrono::milliseconds timeout, LoopQuestions* questions)
{
    if (const auto due = _rooms.NextDeadline()) {
        // Rounded up so that the loop does not wake just before the deadline and spin: 2.3 ms left
        // waits 3 ms, where cutting off would wake after 2 with nothing due. A deadline already
        // past gives a negative value, which the clamp turns into no wait.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - _clock.Steady());
        timeout = std::clamp(left, std::chrono::milliseconds(0), timeout);
    }
    if (_cluster != nullptr) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(_cluster->NextRefresh() - _clock.Steady());
        // Clamps the timeout already shortened above, so the earliest of the rooms' deadline, the
        // cluster's refresh and the caller's limit wins.
        timeout = std::clamp(left, std::chrono::milliseconds(0), timeout);
    }
    _transport.WaitForEvents(timeout);
    // Advanced after the wait and before any work, because the rooms read their time from
    // _loopClock. The same moment then serves the cluster's poll and the upkeep below.
    const auto now = _loopClock.Advance();
    _roundWoke = std::chrono::steady_clock::now();
    // Finished password work and account statements first: their answers go out in this round.
    _workers.RunCompleted();
    _accountWorkers.RunCompleted();
    if (_cluster != nullptr) {
        _cluster->Poll(now);
    }
    // Comes before the rooms' tick, so the messages of this round are handled ahead of the rooms'
    // timed work.
    _transport.Poll();
    _rooms.Tick();
    // An empty value means that no connection is waiting for its sign-in time to run out.
    if (_nextSignInCheck && now >= *_nextSignInCheck) {
        DropConnectionsNotSignedIn();
    }
    _networkErrors.Flush(now);
    _connectionLines.Flush(now);
    _admissionLines.Flush(now);
    _accounts.FlushLog(now);
    WriteStatusLine(now);
    _disk.Check(now);
    if (now >= _nextAwardRetry) {
        // Counted from this round and not from the missed time, so a long stall is followed by one
        // retry and not by a burst of them.
        _nextAwardRetry = now + kAwardRetryInterval;
        _awards.Retry();
    }
    if (questions != nullptr) {
        questions->AnswerAll([this](const std::string& path) { return Answer(path); });
    }
    _previousRoundEnd = std::chrono::steady_clock::now();
    if (questions != nullptr) {
        questions->NoteRound(_previousRoundEnd);
    }
}

void GameServer::OnSignedIn(Net::ConnectionId connection)
{
    _signIns->Increment();
    if (const auto found = _connections.find(connection); found != _connections.end()) {
        // Nothing sets this back, so a player who signs out later is not dropped for sitting at
        // the sign-in form.
        found->second.SignedInOnce = true;
    }
    _unsigned.Forget(connection);
    _rooms.OnSignedIn(connection);
    if (_cluster != nullptr) {
        // Read after the rooms' call, so that if the player took back an earlier id through
        // Renumber, the cluster hears that id.
        if (const std::optional<RoomProfile> profile = SignedIn(connection)) {
            _cluster->OnSignedIn(connection, *profile);
        }
    }
}

// A connection that holds a slot without signing in is dropped, so that idle connections
// cannot fill the table: at the end of the sign-in time, and sooner when it has sent nothing
// while connections not signed in hold more than half their share. A client at the sign-in form
// sends keep-alives: while the table is not crowded its sign-in time counts from the last one,
// so a player may read the form as long as they like; when it is crowded, from the start.
void GameServer::DropConnectionsNotSignedIn()
{
    const auto now = _clock.Steady();
    const auto limit = std::chrono::seconds(_settings.SignInSeconds);
    const auto quietLimit = std::chrono::seconds(_settings.QuietSignInSeconds);
    // With a share of 500, 250 connections are not crowded (500 > 500 is false) and 251 are (502 >
    // 500). Decided once for the whole pass, so drops made below do not change the rule halfway.
    const bool crowded = _unsigned.Count() * 2 > UnsignedLimits(_settings).Share;
    // Built again below from the connections that stay. If none is waiting it remains empty, and
    // RunOnce makes no further check until someone connects.
    _nextSignInCheck.reset();
    // Erasing entries would break this loop, so DropUnsigned only marks them as closing;
    // OnDisconnected removes them.
    for (auto& [connection, state] : _connections) {
        if (state.Closing || state.SignedInOnce) {
            continue;
        }
        // With 60 s to sign in and 10 s for quiet ones, take a client that connected at 0 and last
        // sent something at 50. It is dropped at 110 while there is room and at 60 when crowded;
        // one that never sent anything goes at 10 when crowded.
        const bool quiet = crowded && !state.SentMessage;
        const auto since = crowded ? state.ConnectedAt : state.LastActive;
        const auto age = now - since;
        // Tested before the quiet limit, so a connection past both is counted and logged as not
        // signed in.
        if (age >= limit) {
            DropUnsigned(connection, _counters.DroppedNotSignedIn,
                         "not signed in within " + std::to_string(_settings.SignInSeconds) + " s");
        } else if (quiet && age >= quietLimit) {
            DropUnsigned(connection, _counters.DroppedQuiet,
                         "sent nothing for " + std::to_string(_settings.QuietSignInSeconds) +
                             " s while connections not signed in crowd the table");
        } else {
            // Looked at again when its time is up, not on every pass (a newcomer that crowds the
            // table has it looked at at once: see AdmitUnsigned).
            const auto due = quiet ? state.ConnectedAt + quietLimit : since + limit;
            _nextSignInCheck = _nextSignInCheck ? std::min(*_nextSignInCheck, due) : due;
        }
    }
}

// Serves pending connections as well: they have no entry in _connections, so there is nothing to
// mark and they are simply disconnected. The caller picks the counter that the status line
// reports.
void GameServer::DropUnsigned(Net::ConnectionId connection, std::uint64_t& counter, const std::string& why)
{
    ++counter;
    _unsigned.Forget(connection);
    if (const auto found = _connections.find(connection); found != _connections.end()) {
        if (found->second.Closing) {
            return;
        }
        // Set before the disconnect, so that messages still arriving from this connection are
        // ignored.
        found->second.Closing = true;
    }
    _admissionLines.Write(ServerLog::Level::Info, "dropped a connection not signed in: " + why, _clock.Steady());
    _transport.Disconnect(connection, Net::DisconnectReason::HandshakeTimeout);
}

void GameServer::OnConnectionPending(Net::ConnectionId connection, const Net::PeerAddress& address)
{
    // Stored first, because Describe takes the address from here and AdmitUnsigned counts the
    // newcomer through the size of this table.
    _pending[connection] = address;
    _connectionLines.Write("pending", ServerLog::Level::Info, Describe(connection) + ": pending, waiting for the connection key",
                           _clock.Steady());
    AdmitUnsigned(connection, address);
}

void GameServer::AdmitUnsigned(Net::ConnectionId connection, const Net::PeerAddress& address)
{
    const auto decision = _unsigned.Arrive(connection, address.Host, _pending.size() + _connections.size());
    // The table may now be crowded, which shortens the sign-in time of quiet connections.
    _nextSignInCheck = _clock.Steady();
    // Returns before the drops below, so a refused newcomer pushes nobody else out.
    if (decision.Refuse) {
        ++_counters.RefusedForAddress;
        _admissionLines.Write(ServerLog::Level::Info,
                              "refused a new connection: its address holds " +
                                  std::to_string(_settings.UnsignedPerAddress) + " connections not signed in",
                              _clock.Steady());
        _transport.Disconnect(connection, Net::DisconnectReason::HandshakeTimeout);
        return;
    }
    for (const Net::ConnectionId oldest : decision.Drop) {
        DropUnsigned(oldest, _counters.DroppedForRoom, "the oldest made room for a new one");
    }
}

GameServer::Counters GameServer::Count() const
{
    // A copy of the server's own counters, completed with those that the accounts, the log
    // limiters and the transport keep themselves.
    Counters counters = _counters;
    counters.BlockedSignIns = _accounts.BlockedSignIns();
    counters.LogLinesLeftOut = _connectionLines.LeftOut() + _accounts.LogLinesLeftOut();
    counters.DroppedHalfOpen = _transport.DroppedHalfOpen();
    counters.RefusedConnects = _transport.RefusedConnectsForAddress();
    return counters;
}

// One line now and then while connections are being turned away, so that an operator sees a
// flood without a metrics page.
void GameServer::WriteStatusLine(std::chrono::steady_clock::time_point now)
{
    // _nextStatus moves only when a line is written. After a line at 0 s, a change at 20 s is
    // reported at 60 s, while a change at 300 s, after a calm time, is reported at once.
    if (now < _nextStatus) {
        return;
    }
    const Counters counters = Count();
    // Compares the counters of things turned away or left out. KeepAlives is not among them, since
    // it grows in ordinary use and would bring a line every minute. A new counter has to be added
    // here too, or its change alone writes nothing.
    const auto same = [](const Counters& a, const Counters& b) {
        return a.RefusedForAddress == b.RefusedForAddress && a.DroppedForRoom == b.DroppedForRoom &&
               a.DroppedQuiet == b.DroppedQuiet && a.DroppedNotSignedIn == b.DroppedNotSignedIn &&
               a.BlockedSignIns == b.BlockedSignIns && a.LogLinesLeftOut == b.LogLinesLeftOut &&
               a.DroppedHalfOpen == b.DroppedHalfOpen && a.RefusedConnects == b.RefusedConnects;
    };
    if (same(counters, _lastStatus)) {
        return;
    }
    _lastStatus = counters;
    _nextStatus = now + kStatusInterval;
    _log.Info("status: " + std::to_string(_connections.size() + _pending.size()) + " connections, " +
              std::to_string(_unsigned.Count()) + " not signed in; since the start " +
              std::to_string(counters.RefusedForAddress) + " refused for their address, " +
              std::to_string(counters.DroppedForRoom) + " dropped to make room, " +
              std::to_string(counters.DroppedQuiet) + " dropped quiet, " +
              std::to_string(counters.DroppedNotSignedIn) + " dropped not signed in, " +
              std::to_string(counters.BlockedSignIns) + " sign-ins refused after failed attempts, " +
              std::to_string(counters.LogLinesLeftOut) + " log lines left out, " +
              std::to_string(counters.DroppedHalfOpen) + " connects never completed dropped, " +
              std::to_string(counters.RefusedConnects) + " connects refused for their address");
}

void GameServer::OnConnected(Net::ConnectionId connection, const Net::PeerAddress& address)
{
    // A connection is in one of the two tables at a time; left in both, it would count twice in
    // the total that AdmitUnsigned uses.
    _pending.erase(connection);
    const std::int32_t playerId = TakePlayerId();
    // The values are given by position, so they must follow the order of the fields in Connection.
    // The entry has to exist before Describe is called below, or the log line would lack the
    // player id and the address.
    _connections.emplace(connection,
                         Connection{playerId, address,
                                    RequestLimiter(_settings.RequestRate, _settings.RequestBurst, _clock.Steady()), 0,
                                    false, _clock.Steady(), false, false, _clock.Steady()});
    const auto due = _clock.Steady() + std::chrono::seconds(_settings.SignInSeconds);
    // Keeps the earlier of the two times, so a newcomer does not postpone the check of a
    // connection that is due sooner.
    _nextSignInCheck = _nextSignInCheck ? std::min(*_nextSignInCheck, due) : due;
    _accounts.OnConnected(connection, playerId, address.Host);
    _accepted->Increment();
    _connectionLines.Write("accepted", ServerLog::Level::Info, Describe(connection) + ": accepted", _clock.Steady());
    Send(connection, PlayerConnectionResponse{.Id = playerId});
}

void GameServer::OnDisconnected(Net::ConnectionId connection, Net::DisconnectReason reason)
{
    // Built first, because the player id and the address come from the tables cleared at the end.
    const std::string who = Describe(connection);
    if (reason == Net::DisconnectReason::Rejected) {
        _connectionLines.Write("rejected", ServerLog::Level::Info, who + ": rejected (wrong connection key)",
                               _clock.Steady());
    } else if (reason == Net::DisconnectReason::Tampered) {
        // A replayed sign-in ends here too: under this connection's keys it does not open.
        ++_tamperedConnections;
        // Written straight to the log and not through the limited connection lines, so none of
        // these is left out.
        _log.Error(who + ": tampered with (a sealed message failed authentication: altered, forged or replayed); " +
                   "tampered connections in this run: " + std::to_string(_tamperedConnections));
    } else {
        _connectionLines.Write("disconnected", ServerLog::Level::Info,
                               who + ": disconnected (" + std::string(Net::ToString(reason)) + ")", _clock.Steady());
    }
    _unsigned.Forget(connection);
    // The room holds the seat first; the session's end then finds no seat to give up.
    _rooms.OnDisconnected(connection);
    if (_cluster != nullptr) {
        _cluster->OnDisconnected(connection);
    }
    _accounts.OnDisconnected(connection);
    // The connection may be in either table, and erasing an absent key does nothing. This comes
    // last because SignedIn and Describe still need the entry while the rooms, the cluster and the
    // accounts let go of the connection.
    _pending.erase(connection);
    _connections.erase(connection);
}

// From here on the connection no longer counts as quiet, and while the table is not crowded its
// sign-in time starts again. OnMessage calls this before decoding, so even a malformed message
// counts as activity.
void GameServer::NoteActive(Net::ConnectionId connection, Connection& state)
{
    state.SentMessage = true;
    state.LastActive = _clock.Steady();
    _unsigned.MarkSpoke(connection);
}

// A client with nothing to say (a player at the sign-in form) is there all the same.
void GameServer::OnKeepAlive(Net::ConnectionId connection)
{
    ++_counters.KeepAlives;
    if (const auto found = _connections.find(connection); found != _connections.end() && !found->second.Closing) {
        NoteActive(connection, found->second);
    }
}

void GameServer::OnDevice(Net::ConnectionId connection, const std::string& deviceId)
{
    _accounts.OnDevice(connection, deviceId);
}

void GameServer::OnMessage(Net::ConnectionId connection, std::span<const std::uint8_t> message)
{
    const auto found = _connections.find(connection);
    if (found == _connections.end() || found->second.Closing) {
        return;
    }
    NoteActive(connection, found->second);
    _current = connection;
    // A view of the caller's bytes, not a copy, for DispatchToRooms to forward. It is cleared
    // right after the decode, so that nothing can read it once those bytes are gone.
    _currentMessage = message;
    const auto result = _codec.Decode(message);
    _currentMessage = {};
    _current = 0;
    // An empty message counts as bad whatever the decoder says of it.
    if (message.empty() || result.Status != DecodeStatus::Ok) {
        // A handler may have closed the connection meanwhile; it is still in the table.
        CountBadMessage(connection, _connections.at(connection));
    }
}

// Counts malformed messages and requests over the budget together. The metric grows each time, the
// connection's own count only while it is open.
void GameServer::CountBadMessage(Net::ConnectionId connection, Connection& state)
{
    _badMessages->Increment();
    // The count is raised before it is compared: with a maximum of 10, the ninth bad message
    // returns here and the tenth disconnects.
    if (state.Closing || ++state.BadMessages < _settings.MaxBadMessages) {
        return;
    }
    state.Closing = true;
    _log.Error(Describe(connection) + ": " + std::to_string(state.BadMessages) + " bad messages; disconnecting");
    _transport.Disconnect(connection, Net::DisconnectReason::ProtocolViolation);
}

// Reported without a connection id, so nobody's bad messages are counted. The lines go through a
// limiter, because a stream of bad datagrams could otherwise fill the log.
void GameServer::OnNetworkError(int code, std::string_view description)
{
    _badDatagrams->Increment();
    _networkErrors.Write(ServerLog::Level::Error,
                         "network error " + std::to_string(code) + ": " + ServerLog::Printable(description),
                         _clock.Steady());
}

// "connection 3 (player 1, 127.0.0.1:50000)" or "connection 4 (127.0.0.1:50001)" while pending.
std::string GameServer::Describe(Net::ConnectionId connection) const
{
    std::string text = "connection " + std::to_string(connection);
    if (const auto found = _connections.find(connection); found != _connections.end()) {
        return text + " (player " + std::to_string(found->second.PlayerId) + ", " + found->second.Address.ToString() + ")";
    }
    if (const auto found = _pending.find(connection); found != _pending.end()) {
        return text + " (" + found->second.ToString() + ")";
    }
    // An id in neither table, such as a relayed player's or one already removed, is described by
    // its number alone.
    return text;
}

} // namespace Tazmerin::Server
