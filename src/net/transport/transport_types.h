// What the transport reports and takes: connection handles, disconnect reasons, peer addresses,
// the listener that Poll() calls, and the timing and size limits both ends share.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Tazmerin::Net {

// A handle for one connection of one transport, never reused by it (a new Connect() gets a new
// one). It is not the player id that the game server assigns.
using ConnectionId = std::uint32_t;

enum class DisconnectReason : std::uint8_t {
    Timeout,           // nothing heard from the other end for the peer timeout: the link is lost
    Unreachable,       // the connection attempts ran out, or the address could not be resolved
    Rejected,          // the server refused the connection key (an outdated client)
    HandshakeTimeout,  // the key, or the answer to it, did not arrive in time
    ServerShutdown,    // the server is shutting down
    Closed,            // the other end closed the connection
    ProtocolViolation, // closed because one end broke the protocol
    LocalDisconnect,   // this end closed it: Disconnect(), a new Connect(), or the transport stopping
    ServerKeyMismatch, // the server's key is not the one configured or remembered for its address
    Tampered,          // a sealed message failed authentication: forged, altered or replayed on the way
};

std::string_view ToString(DisconnectReason reason);

struct PeerAddress {
    std::string Host; // dotted IPv4
    std::uint16_t Port = 0;

    std::string ToString() const; // "host:port"
};

// The largest message either end sends or accepts; larger sends are refused.
inline constexpr std::size_t kMaxMessageSize = 64 * 1024;

// Timers of one link. The defaults: keep-alive every second, a peer lost after 10 s in which
// nothing it was sent was acknowledged (long enough that a link losing 30-40 % of its datagrams
// still gets an acknowledgement through, while resends are at most 0.5 s apart), 5 s for the
// connection attempts and 5 s for the key handshake, and a client's keep-alive message after 5 s
// in which it sent nothing.
struct LinkTimings {
    std::chrono::milliseconds PingInterval{1000};
    std::chrono::milliseconds PeerTimeout{10000};
    std::chrono::milliseconds ConnectTimeout{5000};
    std::chrono::milliseconds HandshakeTimeout{5000};
    // Client only: ENet's own pings never reach the server's game loop, so a client that sends
    // nothing (a player at the sign-in form) sends a sealed keep-alive message after this long
    // without a message, which the server counts as the connection being in use. 0: never.
    std::chrono::milliseconds KeepAliveInterval{5000};
};

// Receives a transport's events, always on the thread that calls Poll(), in the order they
// happened. Every connection that was reported (pending or connected) ends with exactly one
// OnDisconnected.
class TransportListener {
public:
    virtual ~TransportListener() = default;

    // Server only: a peer reached the host and has not yet presented its key.
    virtual void OnConnectionPending(ConnectionId /*connection*/, const PeerAddress& /*address*/) {}
    // The key handshake succeeded: messages may flow.
    virtual void OnConnected(ConnectionId connection, const PeerAddress& address) = 0;
    virtual void OnDisconnected(ConnectionId connection, DisconnectReason reason) = 0;
    virtual void OnMessage(ConnectionId connection, std::span<const std::uint8_t> message) = 0;
    // Server only, right after OnConnected: the connection comes from the device whose id (the
    // digest of its token, device_token.h) is `deviceId`. Clients without a token send none.
    virtual void OnDevice(ConnectionId /*connection*/, const std::string& /*deviceId*/) {}
    // Server only: the client sent its keep-alive message (it has sent nothing else for a while,
    // and is there).
    virtual void OnKeepAlive(ConnectionId /*connection*/) {}
    // A socket or host failure; `code` is the system error number when there is one, else 0.
    virtual void OnNetworkError(int /*code*/, std::string_view /*description*/) {}
};

} // namespace Tazmerin::Net
