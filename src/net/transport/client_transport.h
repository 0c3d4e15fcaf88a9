// The client end of the transport: one connection to a game server at a time, opened with the
// connection-key handshake and reopened by calling Connect() again on the same object. With its
// connection key it shows the server this device's token (device_token.h), and while it has
// nothing to send it sends a sealed keep-alive now and then, so that a player at the sign-in
// form is not taken for an idle connection.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "net/transport/connection_key.h"
#include "net/transport/transport_endpoint.h"
#include "net/transport/transport_types.h"

namespace Tazmerin::Net {

struct ClientOptions {
    std::string ConnectionKey{kDefaultConnectionKey};
    LinkTimings Timings;
    // The server's public key (64 hexadecimal digits); when set, a server presenting another
    // key is refused with ServerKeyMismatch.
    std::string ServerKey;
    // Without ServerKey: where the key first seen for each server address is remembered; a
    // later, different key for that address is refused with ServerKeyMismatch. Empty: every
    // key is taken (tests of the transport itself).
    std::filesystem::path KnownServersFile;
    // Debugging only: speak the unsealed handshake, so that nothing on the wire is encrypted.
    // The server refuses it unless it was started to allow it.
    bool Unencrypted = false;
    // Where this device's secret is kept (device_token.h), made on first use; empty: a secret
    // for this transport's life only.
    std::filesystem::path DeviceSecretFile;
    // The local address to send from (dotted IPv4); empty: any. Attack drills on loopback use
    // 127.x.y.z to act as many sources.
    std::string BindAddress;
};

// ENet runs on a thread of its own; every event reaches `listener` only through Poll(), on the
// polling thread. Connect, Disconnect, Send and Poll belong to one thread (the main thread).
class ClientTransport final : public TransportEndpoint {
public:
    // Starts the ENet thread on a free local port; throws std::runtime_error when ENet fails.
    ClientTransport(TransportListener& listener, ClientOptions options = {});
    // Closes the connection politely and joins the ENet thread; queued events are dropped.
    ~ClientTransport();

    // Starts connecting to `host` (a name or dotted address) and returns the new connection's
    // id. A connection this transport still had is closed first and reported as LocalDisconnect.
    // The attempt ends in OnConnected once the server accepted the key, or in OnDisconnected:
    // Unreachable (no answer within the connect timeout, or a name that does not resolve),
    // Rejected, HandshakeTimeout, ServerKeyMismatch (with an OnNetworkError that says which key
    // was expected), Tampered (a sealed message from the server did not open), and so on.
    ConnectionId Connect(const std::string& host, std::uint16_t port);

    // Closes the current connection (its queued messages go out first); reported as
    // LocalDisconnect. Does nothing when there is none.
    void Disconnect();

    // Queues one message for the current connection, reliable and ordered. Returns false, and
    // sends nothing, when the message is larger than kMaxMessageSize. While no connection is
    // established the message is dropped silently.
    bool Send(std::span<const std::uint8_t> message);

    // Sealed messages refused so far (replayed, reordered or forged), each of which ended its
    // connection as Tampered; safe from any thread.
    std::uint64_t RefusedMessages() const;

private:
    class Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace Tazmerin::Net
