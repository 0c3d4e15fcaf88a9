// The server end of the transport: an ENet host that holds each new peer as pending until it
// has exchanged keys and presented the right connection key, then reports it connected; a wrong
// key, or none within the handshake timeout, ends the peer with the Rejected or HandshakeTimeout
// reason, and a sealed message that does not open (forged, altered or replayed) with Tampered.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "net/transport/connection_key.h"
#include "net/transport/sealed_session.h"
#include "net/transport/transport_endpoint.h"
#include "net/transport/transport_types.h"

namespace Tazmerin::Net {

struct ServerOptions {
    std::string BindAddress = "127.0.0.1";
    std::uint16_t Port = 7777; // 0 picks a free port; Port() tells which
    std::string ConnectionKey{kDefaultConnectionKey};
    // The connection table: every peer counts, from its first datagram on.
    std::size_t MaxConnections = 512;
    // Peers that completed ENet's connect one network address may hold at once; a further
    // connect from it is dropped unheard. (Half-open ones do not count: their address may be
    // forged, and they make room for any newcomer.)
    std::size_t MaxConnectionsPerAddress = 8;
    // A peer whose connect was never completed (half-open: its address may be forged) is
    // dropped after this long. A flood of them cannot keep real clients out however long this
    // is, since a connect that finds no free peer first resets the oldest half-open one; so the
    // time can be long enough for a connect over a lossy link to complete.
    std::chrono::milliseconds HalfOpenTimeout{10000};
    LinkTimings Timings;
    // The server's long-term key pair; when none is given a fresh one is made for this run.
    std::optional<KeyPair> Identity;
    // Debugging only: also accept clients that speak the unsealed handshake.
    bool AllowUnencrypted = false;
};

// ENet runs on a thread of its own; every event reaches `listener` only through Poll(), on the
// polling thread. Send, Disconnect and Poll belong to that one thread.
class ServerTransport final : public TransportEndpoint {
public:
    // Binds and starts the ENet thread; throws std::runtime_error when the address cannot be
    // resolved or bound.
    ServerTransport(TransportListener& listener, ServerOptions options);
    // Disconnects every peer with ServerShutdown, waits briefly for them to hear it, and joins.
    ~ServerTransport();

    // The UDP port the host is bound to.
    std::uint16_t Port() const;
    // The public half of the key pair the clients see.
    const PublicKey& ServerKey() const;
    // Sealed messages refused so far (replayed, reordered or forged), each of which ended its
    // connection as Tampered; safe from any thread.
    std::uint64_t RefusedMessages() const;
    // Connects never completed that were reset to free their slot; safe from any thread.
    std::uint64_t DroppedHalfOpen() const;
    // Connects dropped because their address held MaxConnectionsPerAddress peers; safe from
    // any thread.
    std::uint64_t RefusedConnectsForAddress() const;
    // Sends and disconnects queued for ENet's thread and not yet run; safe from any thread.
    std::size_t PendingCommands() const;

    // Queues one message for a connected peer, reliable and ordered. Returns false, and sends
    // nothing, when the message is larger than kMaxMessageSize. A message for a connection that
    // is gone or not yet accepted is dropped.
    bool Send(ConnectionId connection, std::span<const std::uint8_t> message);

    // Closes a connection (its queued messages go out first) and tells the peer `reason`; the
    // listener hears OnDisconnected with the same reason.
    void Disconnect(ConnectionId connection, DisconnectReason reason);

private:
    class Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace Tazmerin::Net
