// The game server's core: it owns the ENet host, gives each accepted connection the next player
// id (1, 2, ...) and its PlayerConnectionResponse (a player who comes back to a held seat takes
// back the id of the connection they lost, and is told so), and decodes every request. Each connection
// has a request budget; a request over it is refused with TOO_MANY_REQUESTS. Account requests go
// to the account service, whose password work runs on background workers, and room requests to
// the room registry, which runs the matches; a request the server does not handle yet is
// refused with FEATURE_UNAVAILABLE. The loop wakes for the matches' timers and the bots. Malformed or unknown packets and requests over the budget count against
// their connection, which is disconnected once it has sent too many.
#pragma once

#include <chrono>
#include <cstdint>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "net/transport/server_transport.h"
#include "protocol/packet_codec.h"
#include "server/accounts/account_resources.h"
#include "server/accounts/account_service.h"
#include "server/background_work.h"
#include "server/cluster/cluster_node.h"
#include "server/disk_space_watch.h"
#include "server/loop_questions.h"
#include "server/metrics_registry.h"
#include "server/match/stored_awards.h"
#include "server/outbox.h"
#include "server/request_limiter.h"
#include "server/rooms/player_directory.h"
#include "server/rooms/room_registry.h"
#include "server/server_clock.h"
#include "server/server_log.h"
#include "server/server_settings.h"
#include "server/unsigned_connections.h"
#include "words/word_library.h"

namespace Tazmerin::Server {

class GameServer final : public Net::TransportListener,
                         private Outbox,
                         private PlayerDirectory,
                         private SessionListener,
                         private ClusterHost,
                         private SharedLimits {
public:
    // Binds the ENet host; throws std::runtime_error when it cannot. `accounts`, `clock` and
    // `words` must outlive the server; without a clock it runs on the system's, without words no
    // match starts.
    GameServer(const ServerSettings& settings, ServerLog& log, AccountResources& accounts,
               const ServerClock* clock = nullptr, const Words::WordLibrary* words = nullptr);
    // Tells every connected player that the server is shutting down, then joins the workers.
    ~GameServer() override;
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    std::uint16_t Port() const { return _transport.Port(); }

    // Waits up to `timeout` for network events (less when a match or a bot is due), handles
    // every queued one, moves the matches on, then answers the questions asked of the loop
    // (GET /status and /metrics). Main thread.
    void RunOnce(std::chrono::milliseconds timeout, LoopQuestions* questions = nullptr);
    // Wakes a RunOnce that is waiting; safe from any thread (a signal watcher uses it).
    void Interrupt() { _transport.Interrupt(); }

    std::size_t ConnectionCount() const { return _connections.size(); }
    // Password jobs and account statements posted and not yet finished; safe from any thread.
    std::size_t PendingWork() const { return _workers.Backlog() + _accountWorkers.Backlog(); }
    // Sends and disconnects not yet handed to the network; safe from any thread.
    std::size_t PendingCommands() const { return _transport.PendingCommands(); }
    const RoomRegistry& Rooms() const { return _rooms; }
    // Where the server's parts add their metrics (metrics_registry.h). Main thread.
    MetricsRegistry& Metrics() { return _metrics; }
    // GET /status: version, uptime, players, rooms, matches running and the age of the loop's
    // previous round. Main thread.
    nlohmann::json Status() const;

    // What the server turned away or dropped since it started, as plain counters (for a status
    // line or a metrics page).
    struct Counters {
        std::uint64_t RefusedForAddress = 0; // new connections whose address held its share
        std::uint64_t DroppedForRoom = 0;    // connections not signed in dropped for a newcomer
        std::uint64_t DroppedQuiet = 0;      // dropped for sending nothing while the table was crowded
        std::uint64_t DroppedNotSignedIn = 0; // dropped at the end of the sign-in time
        std::uint64_t BlockedSignIns = 0;    // sign-ins refused unheard after failed attempts
        std::uint64_t LogLinesLeftOut = 0;   // per-connection log lines over their budget
        std::uint64_t DroppedHalfOpen = 0;   // connects never completed, reset to make room or for their age
        std::uint64_t RefusedConnects = 0;   // connects dropped: their address held its share of connections
        std::uint64_t KeepAlives = 0;        // keep-alives heard from clients with nothing else to say
    };
    Counters Count() const;
    std::size_t UnsignedConnectionCount() const { return _unsigned.Count(); }

private:
    struct Connection {
        std::int32_t PlayerId = 0;
        Net::PeerAddress Address;
        RequestLimiter Budget;
        int BadMessages = 0;
        bool Closing = false;
        std::chrono::steady_clock::time_point ConnectedAt{};
        // Signed in at some point: the sign-in time no longer applies.
        bool SignedInOnce = false;
        // Sent a message or a keep-alive since it was accepted.
        bool SentMessage = false;
        // Its last message or keep-alive (or its start).
        std::chrono::steady_clock::time_point LastActive{};
    };

    void OnConnectionPending(Net::ConnectionId connection, const Net::PeerAddress& address) override;
    void OnConnected(Net::ConnectionId connection, const Net::PeerAddress& address) override;
    void OnDisconnected(Net::ConnectionId connection, Net::DisconnectReason reason) override;
    void OnMessage(Net::ConnectionId connection, std::span<const std::uint8_t> message) override;
    void OnKeepAlive(Net::ConnectionId connection) override;
    void OnDevice(Net::ConnectionId connection, const std::string& deviceId) override;
    // The connection sent something: it is in use.
    void NoteActive(Net::ConnectionId connection, Connection& state);
    void OnNetworkError(int code, std::string_view description) override;

    void Deliver(Net::ConnectionId connection, std::span<const std::uint8_t> message) override;
    std::optional<RoomProfile> SignedIn(Net::ConnectionId connection) const override;
    void Renumber(Net::ConnectionId connection, std::int32_t playerId) override;
    void OnSignedIn(Net::ConnectionId connection) override;
    void OnSignedOut(Net::ConnectionId connection, bool takenOver) override;
    void OnSignInFailed(Net::ConnectionId /*connection*/) override { _signInFailures->Increment(); }
    void OnAvatarChanged(Net::ConnectionId connection, std::int16_t avatarId) override;

    // ClusterHost, for the node when the server shares a directory with others.
    void SendToLocal(Net::ConnectionId connection, std::span<const std::uint8_t> message) override;
    void HandleRelayed(Net::ConnectionId relayed, std::span<const std::uint8_t> message) override;
    void RenumberLocal(Net::ConnectionId connection, std::int32_t playerId) override;
    void SignOutTakenOver(AccountId account, Net::ConnectionId connection) override;
    std::optional<RoomProfile> LocalProfile(Net::ConnectionId connection) const override;
    void FailureElsewhere(const std::string& nameKey, const std::string& source) override
    {
        _accounts.ApplyFailureElsewhere(nameKey, source);
    }
    void SuccessElsewhere(const std::string& nameKey, const std::string& source) override
    {
        _accounts.ApplySuccessElsewhere(nameKey, source);
    }
    void RegistrationElsewhere(const std::string& source) override { _accounts.ApplyRegistrationElsewhere(source); }
    // SharedLimits: what the accounts count, told to the other nodes.
    void OnThrottleFailure(const std::string& nameKey, const std::string& source) override;
    void OnThrottleSuccess(const std::string& nameKey, const std::string& source) override;
    void OnRegistered(const std::string& source) override;
    std::unique_ptr<ClusterNode> JoinDirectory(const ServerSettings& settings);
    // The next player id: the node's when the server shares a directory, else the count's.
    std::int32_t TakePlayerId();
    void GiveFreshPlayerId(Net::ConnectionId connection, Connection& state);
    // A room request: to the cluster's node first when there is one.
    template <class Request>
    void DispatchToRooms(Net::ConnectionId connection, const Request& request);

    void SubscribeRequests();
    // Whether the connection may have a request handled: it is not closing and has budget left.
    bool Admit(Net::ConnectionId connection);
    template <class Request>
    void OnRequest(Net::ConnectionId connection, const Request& request);
    template <class Request>
    void Dispatch(Net::ConnectionId connection, const Request& request);
    // A turn message's time in the loop, for the latency histogram.
    template <class Request>
    void ObserveTurn();
    void CountBadMessage(Net::ConnectionId connection, Connection& state);
    void DropConnectionsNotSignedIn();
    // Turns the newcomer away or drops older connections not signed in, as UnsignedConnections
    // decides.
    void AdmitUnsigned(Net::ConnectionId connection, const Net::PeerAddress& address);
    void DropUnsigned(Net::ConnectionId connection, std::uint64_t& counter, const std::string& why);
    void WriteStatusLine(std::chrono::steady_clock::time_point now);
    std::string Describe(Net::ConnectionId connection) const;
    void AddMetrics();
    LoopQuestions::Answer Answer(const std::string& path) const;
    std::size_t SignedInCount() const;

    SystemClock _systemClock;
    const ServerClock& _clock;
    // The rooms' clock: `_clock` read once per pass of RunOnce.
    LoopClock _loopClock;
    // When the next connection that has not signed in reaches its limit.
    std::optional<std::chrono::steady_clock::time_point> _nextSignInCheck;
    ServerLog& _log;
    RepeatedLines _networkErrors;
    // Lines of one connection each (pending, accepted, disconnected), and the admission's refusals.
    LineBudget _connectionLines;
    RepeatedLines _admissionLines;
    Counters _counters;
    Counters _lastStatus;
    std::chrono::steady_clock::time_point _nextStatus{};
    const ServerSettings _settings;
    TazmerinServer::Common::PacketCodec _codec;
    std::unordered_map<Net::ConnectionId, Net::PeerAddress> _pending;
    std::unordered_map<Net::ConnectionId, Connection> _connections;
    std::int32_t _nextPlayerId = 1;
    // Connections ended because a sealed message did not open, in this run.
    std::uint64_t _tamperedConnections = 0;
    UnsignedConnections _unsigned;
    // The connection whose message is being decoded, for the request handlers and error lines,
    // the message itself (relayed as it came to a room on another node), and whether it came
    // relayed from another node.
    Net::ConnectionId _current = 0;
    std::span<const std::uint8_t> _currentMessage;
    bool _relaying = false;
    // Its events, handed out only by Poll(), refer to everything above and below.
    Net::ServerTransport _transport;
    // After the transport, which they wake; stopped by the destructor before any member dies.
    WorkerPool _workers;
    // The threads of the account statements, as many as the store runs at once.
    WorkerPool _accountWorkers;
    AccountWork _statements;
    // With a directory only; before the rooms, which tell it of seats.
    std::unique_ptr<ClusterNode> _cluster;
    AccountService _accounts;
    StoredAwards _awards;
    RoomRegistry _rooms;
    DiskSpaceWatch _disk;
    std::chrono::steady_clock::time_point _nextAwardRetry{};
    const std::chrono::steady_clock::time_point _started = std::chrono::steady_clock::now();
    // When the loop last woke, and when its previous round ended (real time, for the metrics).
    std::chrono::steady_clock::time_point _roundWoke = _started;
    std::chrono::steady_clock::time_point _previousRoundEnd = _started;
    MetricsRegistry _metrics;
    Counter* _accepted = nullptr;
    Counter* _signIns = nullptr;
    Counter* _signInFailures = nullptr;
    Counter* _badMessages = nullptr;
    Counter* _badDatagrams = nullptr;
    Histogram* _turnLatency = nullptr;
};

} // namespace Tazmerin::Server
