/*
 * Runs the client's end of one server connection on a worker thread. Callers post commands, and
 * the results come back as events through the inbox. A link starts with ENet's connect, then
 * exchanges keys unless it is unencrypted, sends the connection key and waits for the server's
 * accept; only then is Connected reported and do messages pass. Failures at any of these steps end
 * in a Disconnected event that carries the number Connect returned.
 */
#include "net/transport/client_transport.h"

#include <atomic>
#include <optional>
#include <stdexcept>

#include "net/transport/device_token.h"
#include "net/transport/enet_worker.h"
#include "net/transport/event_inbox.h"
#include "net/transport/handshake.h"
#include "net/transport/known_servers.h"
#include "net/transport/server_key.h"

namespace Tazmerin::Net {

using Detail::Command;
using Detail::SteadyClock;

namespace {
// One link in use and room for closing ones that are still saying goodbye.
constexpr std::size_t kClientPeerSlots = 4;
} // namespace

// The public methods run on the caller's thread and touch only the atomics and the worker's queue.
// The private handlers run on the ENet thread and use _link without a lock, so a public method
// must never read it.
class ClientTransport::Impl final : public Detail::EnetWorker::Role {
public:
    // A malformed server key or bind address throws from here, before the worker exists. Without a
    // secret file the device secret is new for each transport, so servers can recognise the device
    // only as long as this object lives.
    Impl(EventInbox& inbox, ClientOptions options)
        : _options(std::move(options)), _pinnedKey(PinnedKey(_options)),
          _deviceSecret(_options.DeviceSecretFile.empty() ? NewDeviceSecret()
                                                         : LoadOrCreateDeviceSecret(_options.DeviceSecretFile)),
          _inbox(inbox),
          _worker(CreateClientHost(_options), *this, _inbox)
    {
    }

    std::uint64_t RefusedMessages() const { return _refused.load(); }

    ConnectionId Connect(const std::string& host, std::uint16_t port)
    {
        // The number is handed out before the worker has done anything, so the caller can store it
        // and match later events against it. Counting starts at 1 because 0 marks a peer that no
        // link uses.
        const ConnectionId connection = _nextConnection++;
        Command command;
        command.What = Command::Kind::Connect;
        command.Connection = connection;
        command.Host = host;
        command.Port = port;
        _worker.Post(std::move(command));
        return connection;
    }

    void Disconnect()
    {
        Command command;
        command.What = Command::Kind::Disconnect;
        _worker.Post(std::move(command));
    }

    bool Send(std::span<const std::uint8_t> message)
    {
        // True means queued, not delivered: OnCommand drops the message if no link is accepted by
        // the time the worker reaches it.
        if (message.size() > kMaxMessageSize) {
            return false;
        }
        Command command;
        command.What = Command::Kind::Send;
        command.Packet = Detail::MakeReliablePacket(message);
        _worker.Post(std::move(command));
        return true;
    }

private:
    // An encrypted link goes through these in order; an unencrypted one skips AwaitingServerKey.
    enum class Phase : std::uint8_t { Connecting, AwaitingServerKey, AwaitingAccept, Accepted };

    // Exists from StartLink until EndLink or OnStop. Peer points into the ENet host's own slots
    // and is not freed here.
    struct Link {
        ConnectionId Connection = 0;
        ENetPeer* Peer = nullptr;
        Phase State = Phase::Connecting;
        // Set once, when ENet connects. It covers both waiting phases together, so the server's
        // hello does not extend it.
        SteadyClock::time_point HandshakeDeadline{};
        PeerAddress Address;
        // The server as the user named it: a remembered key follows the name they use.
        std::string Target;
        // Held only between our hello and the server's.
        std::optional<KeyPair> Ephemeral;
        // Once present, everything sent through SendOnLink is sealed and everything received must
        // open. It stays empty on an unencrypted link.
        std::optional<SealedSession> Session;
        // The key the server showed: this device's token for it goes with the connection key.
        std::optional<PublicKey> ServerKey;
        SteadyClock::time_point LastSent{};
    };

    static Detail::HostPtr CreateClientHost(const ClientOptions& options)
    {
        if (options.BindAddress.empty()) {
            return Detail::CreateHost(nullptr, kClientPeerSlots);
        }
        ENetAddress local{};
        // This call only parses a numeric address and looks nothing up, so a host name is refused.
        if (enet_address_set_host_ip(&local, options.BindAddress.c_str()) != 0) {
            throw std::runtime_error("the bind address \"" + options.BindAddress + "\" is not an IPv4 address");
        }
        local.port = ENET_PORT_ANY;
        return Detail::CreateHost(&local, kClientPeerSlots);
    }

    // A malformed key throws instead of counting as absent: with no pinned key, CheckServerKey
    // would quietly turn to the known servers file.
    static std::optional<PublicKey> PinnedKey(const ClientOptions& options)
    {
        if (options.ServerKey.empty()) {
            return std::nullopt;
        }
        std::optional<PublicKey> key = ParsePublicKey(options.ServerKey);
        if (!key) {
            throw std::runtime_error("the server key \"" + options.ServerKey +
                                     "\" is not a key (64 hexadecimal digits expected)");
        }
        return key;
    }

    void OnCommand(ENetHost& host, Command& command) override
    {
        switch (command.What) {
        case Command::Kind::Connect:
            StartLink(host, command);
            break;
        case Command::Kind::Disconnect:
            if (_link) {
                // The "later" form lets packets already queued go out first, such as a logout
                // request sent just before. Our side ends at once, without waiting for the
                // server's answer.
                enet_peer_disconnect_later(_link->Peer, Handshake::ToWireCode(DisconnectReason::LocalDisconnect));
                EndLink(DisconnectReason::LocalDisconnect);
            }
            break;
        case Command::Kind::Send:
            if (_link && _link->State == Phase::Accepted) {
                SendOnLink(std::move(command.Packet));
            }
            break;
        }
    }

    void OnEvent(ENetHost& /*host*/, const ENetEvent& event) override
    {
        // ENet reuses its peer slots, so the pointer alone could match an older link; the number
        // stored on the peer must match too.
        if (!_link || event.peer != _link->Peer || Detail::PeerConnection(*event.peer) != _link->Connection) {
            return; // a link closed earlier, still saying goodbye
        }
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            // Until now the peer ran with ConnectTimeout, which StartLink gave it.
            Detail::ApplyTimeout(*_link->Peer, _options.Timings, _options.Timings.PeerTimeout);
            _link->HandshakeDeadline = SteadyClock::now() + _options.Timings.HandshakeTimeout;
            if (_options.Unencrypted) {
                SendKey();
            } else {
                _link->Ephemeral = GenerateKeyPair();
                Detail::SendReliable(*_link->Peer,
                                     Detail::MakeReliablePacket(Handshake::EncodeClientHello(_link->Ephemeral->Public)));
                _link->State = Phase::AwaitingServerKey;
            }
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            Receive(std::span<const std::uint8_t>(event.packet->data, event.packet->dataLength));
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            // ENet has already closed the peer, so there is nobody left to notify and only our
            // side is cleaned up.
            EndLink(LostReason(event.data));
            break;
        case ENET_EVENT_TYPE_NONE:
            break;
        }
    }

    void OnTick(ENetHost& /*host*/, SteadyClock::time_point now) override
    {
        const auto keepAlive = _options.Timings.KeepAliveInterval;
        // Any send restarts the interval, so a busy link sends no keep-alives. An interval of zero
        // turns them off.
        if (_link && _link->State == Phase::Accepted && keepAlive.count() > 0 && now - _link->LastSent >= keepAlive) {
            SendOnLink(Detail::MakeReliablePacket(Handshake::KeepAliveMessage()));
        }
        // Connecting is left out on purpose: its deadline is still the clock's epoch and would
        // count as passed on the first tick. ENet's own timeout ends that phase.
        if (_link && (_link->State == Phase::AwaitingServerKey || _link->State == Phase::AwaitingAccept) &&
            now >= _link->HandshakeDeadline) {
            enet_peer_disconnect(_link->Peer, Handshake::ToWireCode(DisconnectReason::HandshakeTimeout));
            EndLink(DisconnectReason::HandshakeTimeout);
        }
    }

    void OnStop(ENetHost& /*host*/) override
    {
        // Unlike EndLink, this pushes no Disconnected event. Clearing the peer's number keeps its
        // last events from being taken for a live link's.
        if (_link) {
            enet_peer_disconnect_later(_link->Peer, Handshake::ToWireCode(DisconnectReason::LocalDisconnect));
            Detail::SetPeerConnection(*_link->Peer, 0);
            _link.reset();
        }
    }

    void StartLink(ENetHost& host, const Command& command)
    {
        if (_link) {
            // Reset at once so that the slot is free; ENet still tells the server goodbye.
            enet_peer_disconnect_now(_link->Peer, Handshake::ToWireCode(DisconnectReason::LocalDisconnect));
            // The old number's Disconnected event goes out before any event of the new one. A
            // listener that has already stored the new number can ignore it, as
            // TazmerinNetworkManager::OnDisconnected does.
            EndLink(DisconnectReason::LocalDisconnect);
        }
        ENetAddress address{};
        // The name lookup may block, which holds up the worker's other commands but not the caller
        // of Connect.
        if (enet_address_set_host(&address, command.Host.c_str()) != 0) {
            FailAttempt(command.Connection, "cannot resolve the server address \"" + command.Host + "\"");
            return;
        }
        address.port = command.Port;
        const std::uint32_t magic = _options.Unencrypted ? Handshake::kConnectMagic : Handshake::kSealedConnectMagic;
        ENetPeer* peer = enet_host_connect(&host, &address, 1, magic);
        if (peer == nullptr) {
            // The slots can all be held by earlier links still closing. No link is in use at this
            // point, so they are given up and the connect is tried once more.
            ResetClosingPeers(host);
            peer = enet_host_connect(&host, &address, 1, magic);
        }
        if (peer == nullptr) {
            FailAttempt(command.Connection, "ENet has no free peer to connect with");
            return;
        }
        Detail::SetPeerConnection(*peer, command.Connection);
        // An unanswered attempt ends through this timeout as a disconnect event with data 0, which
        // LostReason reports as Unreachable.
        Detail::ApplyTimeout(*peer, _options.Timings, _options.Timings.ConnectTimeout);
        // The values are positional and must follow the order of Link's fields; a field added in
        // the middle shifts those after it.
        _link = Link{command.Connection, peer, Phase::Connecting, {}, Detail::ToPeerAddress(address),
                     command.Host + ":" + std::to_string(command.Port), {}, {}, {}, {}};
    }

    // On an encrypted link, Session and ServerKey must be set before this call, so that the
    // connection key leaves sealed and with the device's token. An unencrypted link has neither
    // and sends the connection key alone, in the clear.
    void SendKey()
    {
        std::optional<DeviceToken> device;
        if (_link->ServerKey) {
            device = DeviceTokenFor(_deviceSecret, *_link->ServerKey);
        }
        SendOnLink(Detail::MakeReliablePacket(Handshake::EncodeKeyMessage(_options.ConnectionKey, device)));
        _link->State = Phase::AwaitingAccept;
    }

    void SendOnLink(Detail::PacketPtr packet)
    {
        _link->LastSent = SteadyClock::now();
        // Sealing waits until here, on the ENet thread, because the session belongs to the link.
        if (_link->Session) {
            packet = Detail::MakeReliablePacket(
                _link->Session->Seal(std::span<const std::uint8_t>(packet->data, packet->dataLength)));
        }
        Detail::SendReliable(*_link->Peer, std::move(packet));
    }

    void Receive(std::span<const std::uint8_t> received)
    {
        // The server's hello comes before any session exists, so it is read unsealed.
        if (_link->State == Phase::AwaitingServerKey) {
            ReceiveServerHello(received);
            return;
        }
        // Declared outside the block below because `message` may point into it until the method
        // returns.
        std::optional<std::vector<std::uint8_t>> opened;
        std::span<const std::uint8_t> message = received;
        if (_link->Session) {
            opened = _link->Session->Open(received);
            if (!opened) {
                // Not sealed by the server with this connection's keys (forged, altered, replayed,
                // or a server without the private key of the one it named): nothing more it
                // says can be trusted.
                ++_refused;
                EndFor(DisconnectReason::Tampered);
                return;
            }
            message = *opened;
        }
        if (_link->State == Phase::Accepted) {
            Push(TransportEvent::Message(_link->Connection, message));
            return;
        }
        if (_link->State == Phase::AwaitingAccept && Handshake::IsAcceptMessage(message)) {
            _link->State = Phase::Accepted;
            // Reported only after the accept, because anything sent earlier would be dropped.
            Push(TransportEvent::Connected(_link->Connection, _link->Address));
            return;
        }
        EndForViolation();
    }

    void ReceiveServerHello(std::span<const std::uint8_t> message)
    {
        const std::optional<Handshake::ServerHello> hello = Handshake::DecodeServerHello(message);
        if (!hello) {
            EndForViolation();
            return;
        }
        // The key is checked before the session is made and before SendKey, so a refused server
        // never receives the connection key.
        if (const std::optional<std::string> refusal = CheckServerKey(hello->Static)) {
            Push(TransportEvent::NetworkError(0, *refusal));
            EndFor(DisconnectReason::ServerKeyMismatch);
            return;
        }
        _link->Session = SealedSession::ForClient(*_link->Ephemeral, hello->Static, hello->Ephemeral);
        _link->ServerKey = hello->Static;
        // Wiped before it is released, since a reset alone could leave the private key in memory,
        // and before the session is checked, so that a failure clears it too.
        WipeSecret(*_link->Ephemeral);
        _link->Ephemeral.reset();
        if (!_link->Session) {
            EndForViolation();
            return;
        }
        SendKey();
    }

    // Why the server's key is refused, or nothing when it is taken.
    std::optional<std::string> CheckServerKey(const PublicKey& key) const
    {
        const std::string& where = _link->Target;
        // A configured key decides alone; the known servers file is not consulted.
        if (_pinnedKey) {
            if (key == *_pinnedKey) {
                return std::nullopt;
            }
            return "the server at " + where + " presented the key " + ToHex(key) + ", not the configured key " +
                   ToHex(*_pinnedKey) + "; refusing to connect";
        }
        // Only a changed key is refused, so a server met for the first time passes. The port is
        // part of the name: "localhost:9000" and "localhost:9001" are checked separately.
        if (_options.KnownServersFile.empty() ||
            CheckKnownServer(_options.KnownServersFile, where, key) != ServerKeyCheck::Changed) {
            return std::nullopt;
        }
        return "the server at " + where + " presented the key " + ToHex(key) +
               ", which is not the key remembered for it in " + _options.KnownServersFile.string() +
               "; someone may be in between. Refusing to connect (remove its line there if the server's key "
               "really changed)";
    }

    void EndForViolation() { EndFor(DisconnectReason::ProtocolViolation); }

    // Tells the server why and ends the link.
    void EndFor(DisconnectReason reason)
    {
        enet_peer_disconnect(_link->Peer, Handshake::ToWireCode(reason));
        EndLink(reason);
    }

    // ENet reports its own timeouts, and a failed attempt, with data 0; the other end's
    // disconnects carry one of our codes.
    DisconnectReason LostReason(std::uint32_t code) const
    {
        if (code != 0) {
            return Handshake::FromWireCode(code);
        }
        // Code 0 while Connecting means that nobody answered; in a later phase it means that an
        // established link went silent.
        return _link->State == Phase::Connecting ? DisconnectReason::Unreachable : DisconnectReason::Timeout;
    }

    // The peer's number is cleared first, so that OnEvent ignores what it still reports and
    // ResetClosingPeers may reclaim its slot. _link is empty afterwards, so callers must not use
    // it again.
    void EndLink(DisconnectReason reason)
    {
        Detail::SetPeerConnection(*_link->Peer, 0);
        Push(TransportEvent::Disconnected(_link->Connection, reason));
        _link.reset();
    }

    // No link was made, so the number comes from the command. The error gives the cause and the
    // Disconnected event closes the attempt for the listener.
    void FailAttempt(ConnectionId connection, std::string description)
    {
        Push(TransportEvent::NetworkError(0, std::move(description)));
        Push(TransportEvent::Disconnected(connection, DisconnectReason::Unreachable));
    }

    static void ResetClosingPeers(ENetHost& host)
    {
        for (std::size_t i = 0; i < host.peerCount; ++i) {
            ENetPeer& peer = host.peers[i];
            // Number 0 on a peer not yet disconnected marks a link that has ended here but is
            // still closing. The reset sends nothing, so a server still waiting for the goodbye
            // must time out.
            if (peer.state != ENET_PEER_STATE_DISCONNECTED && Detail::PeerConnection(peer) == 0) {
                enet_peer_reset(&peer);
            }
        }
    }

    void Push(TransportEvent event) { _inbox.Push(std::move(event)); }

    // First: ENet stays initialised until everything below is gone.
    Detail::EnetLibrary _library;
    const ClientOptions _options;
    const std::optional<PublicKey> _pinnedKey;
    const DeviceSecret _deviceSecret;
    EventInbox& _inbox;
    // Counted on the ENet thread and read from the caller's.
    std::atomic<std::uint64_t> _refused{0};
    std::atomic<ConnectionId> _nextConnection{1};
    std::optional<Link> _link; // ENet thread only
    // Last: its thread uses everything above and is joined first.
    Detail::EnetWorker _worker;
};

// The inbox comes from the base, which is built before _impl and destroyed after it, so it is
// still there while the worker is being joined.
ClientTransport::ClientTransport(TransportListener& listener, ClientOptions options)
    : TransportEndpoint(listener), _impl(std::make_unique<Impl>(Inbox(), std::move(options)))
{
}

// Defined here because destroying _impl needs the complete Impl type.
ClientTransport::~ClientTransport() = default;

ConnectionId ClientTransport::Connect(const std::string& host, std::uint16_t port) { return _impl->Connect(host, port); }
void ClientTransport::Disconnect() { _impl->Disconnect(); }
bool ClientTransport::Send(std::span<const std::uint8_t> message) { return _impl->Send(message); }
std::uint64_t ClientTransport::RefusedMessages() const { return _impl->RefusedMessages(); }

} // namespace Tazmerin::Net
