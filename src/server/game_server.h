// The game server's core: it owns the ENet host, gives each accepted connection the next player
// id (1, 2, ...) and its PlayerConnectionResponse, and decodes every request. A request the
// server does not handle yet is logged and ignored; malformed or unknown packets count against
// their connection, which is disconnected once it has sent too many.
#pragma once

#include <chrono>
#include <cstdint>
#include <unordered_map>

#include "net/transport/server_transport.h"
#include "protocol/packet_codec.h"
#include "server/server_log.h"
#include "server/server_settings.h"

namespace Tazmerin::Server {

class GameServer final : public Net::TransportListener {
public:
    // Binds the ENet host; throws std::runtime_error when it cannot.
    GameServer(const ServerSettings& settings, ServerLog& log);
    ~GameServer() override;
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    std::uint16_t Port() const { return _transport.Port(); }

    // Waits up to `timeout` for network events, then handles every queued one. Main thread.
    void RunOnce(std::chrono::milliseconds timeout);
    // Wakes a RunOnce that is waiting; safe from any thread (a signal watcher uses it).
    void Interrupt() { _transport.Interrupt(); }

    std::size_t ConnectionCount() const { return _connections.size(); }

private:
    struct Connection {
        std::int32_t PlayerId = 0;
        Net::PeerAddress Address;
        int BadMessages = 0;
        bool Closing = false;
    };

    void OnConnectionPending(Net::ConnectionId connection, const Net::PeerAddress& address) override;
    void OnConnected(Net::ConnectionId connection, const Net::PeerAddress& address) override;
    void OnDisconnected(Net::ConnectionId connection, Net::DisconnectReason reason) override;
    void OnMessage(Net::ConnectionId connection, std::span<const std::uint8_t> message) override;
    void OnNetworkError(int code, std::string_view description) override;

    void SubscribeRequests();
    void CountBadMessage(Net::ConnectionId connection, Connection& state);
    std::string Describe(Net::ConnectionId connection) const;

    template <class Packet>
    void Send(Net::ConnectionId connection, const Packet& packet)
    {
        _transport.Send(connection, _codec.Encode(packet));
    }

    ServerLog& _log;
    const int _maxBadMessages;
    TazmerinServer::Common::PacketCodec _codec;
    std::unordered_map<Net::ConnectionId, Net::PeerAddress> _pending;
    std::unordered_map<Net::ConnectionId, Connection> _connections;
    std::int32_t _nextPlayerId = 1;
    // The connection whose message is being decoded, for the request handlers and error lines.
    Net::ConnectionId _current = 0;
    // Last: its events refer to everything above.
    Net::ServerTransport _transport;
};

} // namespace Tazmerin::Server
