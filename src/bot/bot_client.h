// A headless game client on the transport and the protocol, for probes, load tests and bots
// that play: it connects with the connection key, keeps the player id the server assigns, and
// sends requests. It runs its own event loop, since it has no frames.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "net/transport/client_transport.h"
#include "protocol/packet_codec.h"

namespace Tazmerin::Bot {

struct ServerAddress {
    std::string Host;
    std::uint16_t Port = 0;
};

// "HOST:PORT" with a port from 1 to 65535; nothing when the text is not of that form.
std::optional<ServerAddress> ParseServerAddress(std::string_view text);

class BotClient final : public Net::TransportListener {
public:
    using Clock = std::chrono::steady_clock;

    explicit BotClient(Net::ClientOptions options);

    void Connect(const ServerAddress& server);
    void Disconnect() { _transport.Disconnect(); }

    // Handles events until `done` holds or `deadline` passes; returns whether `done` holds.
    bool RunUntil(const std::function<bool()>& done, Clock::time_point deadline);

    // One step of the event loop, for callers that run their own.
    std::size_t Poll() { return _transport.Poll(); }
    bool WaitForEvents(std::chrono::milliseconds timeout) { return _transport.WaitForEvents(timeout); }

    template <class Request>
    void Send(const Request& request)
    {
        _transport.Send(_codec.Encode(request));
    }

    // The player id of the current connection; -1 until the server's PlayerConnectionResponse.
    std::int32_t PlayerId() const { return _playerId; }
    bool IsConnected() const { return _connected; }
    // Why the last connection ended, once one has.
    std::optional<Net::DisconnectReason> LastDisconnect() const { return _lastDisconnect; }

private:
    void OnConnected(Net::ConnectionId connection, const Net::PeerAddress& address) override;
    void OnDisconnected(Net::ConnectionId connection, Net::DisconnectReason reason) override;
    void OnMessage(Net::ConnectionId connection, std::span<const std::uint8_t> message) override;
    void OnNetworkError(int code, std::string_view description) override;

    TazmerinServer::Common::PacketCodec _codec;
    Net::ConnectionId _connection = 0;
    bool _connected = false;
    std::int32_t _playerId = -1;
    std::optional<Net::DisconnectReason> _lastDisconnect;
    // Last: its events refer to everything above.
    Net::ClientTransport _transport;
};

enum class ProbeOutcome { Assigned, Rejected, Unreachable };

struct ProbeResult {
    ProbeOutcome Outcome = ProbeOutcome::Unreachable;
    std::int32_t PlayerId = -1;
    std::string Detail; // why it was unreachable
};

// Connects, waits for the player id (at most `timeout` for the connection and as long again for
// the id), then disconnects politely.
ProbeResult Probe(const ServerAddress& server, const std::string& connectionKey, std::chrono::milliseconds timeout);

} // namespace Tazmerin::Bot
