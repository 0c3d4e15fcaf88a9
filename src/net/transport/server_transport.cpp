#include "net/transport/server_transport.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "net/transport/enet_worker.h"
#include "net/transport/event_inbox.h"
#include "net/transport/handshake.h"

namespace Tazmerin::Net {

using Detail::Command;
using Detail::SteadyClock;

namespace {

constexpr std::chrono::milliseconds kHalfOpenScanInterval{50};

ENetAddress BindAddress(const ServerOptions& options)
{
    ENetAddress address{};
    if (enet_address_set_host(&address, options.BindAddress.c_str()) != 0) {
        throw std::runtime_error("cannot resolve the bind address \"" + options.BindAddress + "\"");
    }
    address.port = options.Port;
    return address;
}

} // namespace

class ServerTransport::Impl final : public Detail::EnetWorker::Role {
public:
    // Initialisation follows the order of the member declarations, not of this list.
    // CreateBoundHost runs last and needs _options and _address ready; it also fills _port and
    // _halfOpenSince, whose own initialisers would overwrite the results if they were declared
    // after _worker.
    Impl(EventInbox& inbox, ServerOptions options)
        : _options(std::move(options)), _identity(_options.Identity ? *_options.Identity : GenerateKeyPair()),
          _inbox(inbox), _address(BindAddress(_options)), _worker(CreateBoundHost(), *this, _inbox)
    {
    }

    std::uint16_t Port() const { return _port; }
    const PublicKey& ServerKey() const { return _identity.Public; }
    std::uint64_t RefusedMessages() const { return _refused.load(); }
    std::uint64_t DroppedHalfOpen() const { return _droppedHalfOpen.load(); }
    std::uint64_t RefusedForAddress() const { return _refusedForAddress.load(); }
    std::size_t PendingCommands() const { return _worker.Unfinished(); }

    // True means only that the message was queued; whether the connection still exists and is
    // accepted is decided later, in OnCommand. The size limit applies to the plain message, so a
    // sealed one of 65536 bytes travels as 65560.
    bool Send(ConnectionId connection, std::span<const std::uint8_t> message)
    {
        if (message.size() > kMaxMessageSize) {
            return false;
        }
        Command command;
        command.What = Command::Kind::Send;
        command.Connection = connection;
        command.Packet = Detail::MakeReliablePacket(message);
        _worker.Post(std::move(command));
        return true;
    }

    void Disconnect(ConnectionId connection, DisconnectReason reason)
    {
        Command command;
        command.What = Command::Kind::Disconnect;
        command.Connection = connection;
        command.Reason = reason;
        _worker.Post(std::move(command));
    }

private:
    struct Slot {
        // Belongs to the ENet host; the slot only points at it.
        ENetPeer* Peer = nullptr;
        bool Accepted = false;
        PeerAddress Address;
        // Fixed by the connect data, so a link that began as sealed cannot go on to the key step
        // without a session.
        bool Sealed = false;
        std::optional<SealedSession> Session; // once the client's hello arrived
    };

    struct PendingDeadline {
        SteadyClock::time_point When;
        ConnectionId Connection = 0;
    };

    Detail::HostPtr CreateBoundHost()
    {
        Detail::HostPtr host = Detail::CreateHost(&_address, _options.MaxConnections);
        // The limit per address is ours (OnConnectRequest), counting only completed peers.
        host->duplicatePeers = host->peerCount;
        _port = host->address.port;
        _halfOpenSince.assign(host->peerCount, SteadyClock::time_point{});
        return host;
    }

    // Connected at ENet's level it is not yet: the connect was answered and the answer never
    // acknowledged, which is all a forged source address can do.
    static bool IsHalfOpen(const ENetPeer& peer)
    {
        return Detail::PeerConnection(peer) == 0 && peer.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT;
    }

    // Notes when the peer at `index` was first seen half-open (forgets it once it is not), and
    // tells whether it is.
    bool StampHalfOpen(const ENetPeer& peer, std::size_t index, SteadyClock::time_point now)
    {
        if (!IsHalfOpen(peer)) {
            _halfOpenSince[index] = {};
            return false;
        }
        if (_halfOpenSince[index] == SteadyClock::time_point{}) {
            _halfOpenSince[index] = now;
        }
        return true;
    }

    // Resets connects never completed once they are older than the half-open time. The host is
    // serviced at every wake; a look at the table every 50 ms is enough.
    void DropHalfOpenPeers(ENetHost& host, SteadyClock::time_point now)
    {
        if (now < _nextHalfOpenScan) {
            return;
        }
        _nextHalfOpenScan = now + kHalfOpenScanInterval;
        for (std::size_t i = 0; i < host.peerCount; ++i) {
            if (StampHalfOpen(host.peers[i], i, now) && now - _halfOpenSince[i] >= _options.HalfOpenTimeout) {
                ResetHalfOpen(host, i);
            }
        }
    }

    // A connect is about to reach ENet. One from an address that holds its share of connected
    // peers is dropped. Otherwise, with no peer free, the oldest half-open peer makes room, so
    // that a flood of forged connects, from any addresses (a player's own among them), only
    // ever replaces its own: a real client's connect always finds a peer and keeps it as long
    // as the flood takes to go through the table (51 ms for 512 peers at 10,000 connects a
    // second), while completing it takes one round trip. ENet's own limit per address counts
    // half-open peers too, which would let a forger of a player's address shut that player
    // out, so it is lifted (CreateBoundHost) and this one counts only peers that completed.
    bool OnConnectRequest(ENetHost& host, const ENetAddress& from, std::uint32_t connectId) override
    {
        const SteadyClock::time_point now = SteadyClock::now();
        std::size_t free = 0;
        std::size_t fromAddress = 0;
        std::optional<std::size_t> oldest;
        for (std::size_t i = 0; i < host.peerCount; ++i) {
            const ENetPeer& peer = host.peers[i];
            const bool halfOpen = StampHalfOpen(peer, i, now);
            if (peer.state == ENET_PEER_STATE_DISCONNECTED) {
                ++free;
                continue;
            }
            if (peer.address.host == from.host && peer.address.port == from.port && peer.connectID == connectId) {
                return false; // a connect sent again: ENet answers it from the peer it has
            }
            if (halfOpen) {
                if (!oldest || _halfOpenSince[i] < _halfOpenSince[*oldest]) {
                    oldest = i;
                }
            } else if (peer.address.host == from.host) {
                ++fromAddress;
            }
        }
        if (fromAddress >= _options.MaxConnectionsPerAddress) {
            ++_refusedForAddress;
            return true;
        }
        if (free == 0 && oldest) {
            ResetHalfOpen(host, *oldest);
        }
        return false;
    }

    // A reset sends the other end nothing and raises no ENet event, which suits a peer that was
    // never reported and has no slot to end.
    void ResetHalfOpen(ENetHost& host, std::size_t index)
    {
        enet_peer_reset(&host.peers[index]);
        _halfOpenSince[index] = {};
        ++_droppedHalfOpen;
    }

    void OnCommand(ENetHost& /*host*/, Command& command) override
    {
        const auto found = _slots.find(command.Connection);
        if (found == _slots.end()) {
            return; // gone already: its messages are dropped
        }
        Slot& slot = found->second;
        switch (command.What) {
        case Command::Kind::Send:
            if (slot.Accepted) {
                SendTo(slot, std::move(command.Packet));
            }
            break;
        case Command::Kind::Disconnect:
            // Lets packets already queued for the peer go out before the disconnect. It must come
            // before End, which erases the slot that holds the peer pointer.
            enet_peer_disconnect_later(slot.Peer, Handshake::ToWireCode(command.Reason));
            End(found, command.Reason);
            break;
        case Command::Kind::Connect:
            break;
        }
    }

    void OnEvent(ENetHost& /*host*/, const ENetEvent& event) override
    {
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            Arrive(*event.peer, event.data);
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            Receive(*event.peer, std::span<const std::uint8_t>(event.packet->data, event.packet->dataLength));
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            // End sets the peer's connection to 0 and ids start at 1, so a link this side already
            // closed finds no slot here and is not reported twice.
            if (const auto found = _slots.find(Detail::PeerConnection(*event.peer)); found != _slots.end()) {
                // A disconnect without a code is taken as a lost link; any other value carries the
                // reason the client sent.
                End(found, event.data != 0 ? Handshake::FromWireCode(event.data) : DisconnectReason::Timeout);
            }
            break;
        case ENET_EVENT_TYPE_NONE:
            break;
        }
    }

    // Pending peers run out in the order they arrived, since they all get the same time.
    void OnTick(ENetHost& host, SteadyClock::time_point now) override
    {
        DropHalfOpenPeers(host, now);
        // Accepting or closing a peer leaves its deadline in the queue; when that entry comes due,
        // the lookup or the Accepted test passes over it.
        while (!_deadlines.empty() && _deadlines.front().When <= now) {
            const ConnectionId connection = _deadlines.front().Connection;
            _deadlines.pop_front();
            const auto found = _slots.find(connection);
            if (found != _slots.end() && !found->second.Accepted) {
                enet_peer_disconnect(found->second.Peer, Handshake::ToWireCode(DisconnectReason::HandshakeTimeout));
                End(found, DisconnectReason::HandshakeTimeout);
            }
        }
    }

    // Tells each peer why the link ends, after its queued packets. The peers lose their ids along
    // with the slots, so whatever they still send during the shutdown matches nothing.
    void OnStop(ENetHost& /*host*/) override
    {
        for (auto& [connection, slot] : _slots) {
            enet_peer_disconnect_later(slot.Peer, Handshake::ToWireCode(DisconnectReason::ServerShutdown));
            Detail::SetPeerConnection(*slot.Peer, 0);
        }
        _slots.clear();
    }

    void Arrive(ENetPeer& peer, std::uint32_t data)
    {
        const ConnectionId connection = _nextConnection++;
        const PeerAddress address = Detail::ToPeerAddress(peer.address);
        Detail::SetPeerConnection(peer, connection);
        Detail::ApplyTimeout(peer, _options.Timings, _options.Timings.PeerTimeout);
        const bool sealed = data == Handshake::kSealedConnectMagic || data == Handshake::kSealedConnectMagicWithoutExtras;
        const auto [slot, inserted] = _slots.emplace(connection, Slot{&peer, false, address, sealed, {}});
        Push(TransportEvent::Pending(connection, address));
        if (!sealed && !(data == Handshake::kConnectMagic && _options.AllowUnencrypted)) {
            Reject(slot);
            return;
        }
        _deadlines.push_back({SteadyClock::now() + _options.Timings.HandshakeTimeout, connection});
    }

    void Receive(ENetPeer& peer, std::span<const std::uint8_t> message)
    {
        const auto found = _slots.find(Detail::PeerConnection(peer));
        if (found == _slots.end()) {
            return; // closing: nothing it says counts any more
        }
        Slot& slot = found->second;
        if (slot.Sealed && !slot.Session) {
            ReceiveClientHello(found, message);
            return;
        }
        std::optional<std::vector<std::uint8_t>> opened;
        if (slot.Session) {
            opened = slot.Session->Open(message);
            if (!opened) {
                // ENet delivers each message once and in order, so a message that does not open
                // was forged, altered or replayed on the way: the link can no longer be trusted,
                // and ending it tells the client that its request did not arrive.
                ++_refused;
                EndFor(found, DisconnectReason::Tampered);
                return;
            }
            message = *opened;
        }
        if (slot.Accepted) {
            Push(Handshake::IsKeepAliveMessage(message) ? TransportEvent::KeepAlive(found->first)
                                                        : TransportEvent::Message(found->first, message));
            return;
        }
        const std::optional<Handshake::KeyMessage> key = Handshake::DecodeKeyMessage(message);
        if (!key || key->Key != _options.ConnectionKey) {
            Reject(found);
            return;
        }
        slot.Accepted = true;
        const std::span<const std::uint8_t> accept = Handshake::AcceptMessage();
        SendTo(slot, Detail::MakeReliablePacket(accept));
        Push(TransportEvent::Connected(found->first, slot.Address));
        // A token counts only inside the sealed link, where no one else can have put it.
        if (key->Device && slot.Session) {
            Push(TransportEvent::Device(found->first, DeviceId(*key->Device)));
        }
    }

    using SlotIterator = std::unordered_map<ConnectionId, Slot>::iterator;

    void ReceiveClientHello(SlotIterator slot, std::span<const std::uint8_t> message)
    {
        const std::optional<PublicKey> clientKey = Handshake::DecodeClientHello(message);
        // A key pair for this connection alone: a client hello recorded earlier and sent again
        // gives keys that nothing recorded was sealed with.
        KeyPair ephemeral = GenerateKeyPair();
        if (clientKey) {
            slot->second.Session = SealedSession::ForServer(_identity, ephemeral, *clientKey);
        }
        WipeSecret(ephemeral);
        if (!slot->second.Session) {
            Reject(slot);
            return;
        }
        const Handshake::ServerHello hello{_identity.Public, ephemeral.Public};
        Detail::SendReliable(*slot->second.Peer, Detail::MakeReliablePacket(Handshake::EncodeServerHello(hello)));
    }

    // Sealing happens here, on ENet's thread, right before the packet is handed over, so counters
    // rise in sending order; the receiver refuses one that is not above the last.
    static void SendTo(Slot& slot, Detail::PacketPtr packet)
    {
        if (slot.Session) {
            packet = Detail::MakeReliablePacket(
                slot.Session->Seal(std::span<const std::uint8_t>(packet->data, packet->dataLength)));
        }
        Detail::SendReliable(*slot.Peer, std::move(packet));
    }

    void Reject(SlotIterator slot) { EndFor(slot, DisconnectReason::Rejected); }

    // Tells the peer why and ends the connection.
    void EndFor(SlotIterator slot, DisconnectReason reason)
    {
        enet_peer_disconnect(slot->second.Peer, Handshake::ToWireCode(reason));
        End(slot, reason);
    }

    // Detaches the peer first so that its remaining events find no slot, then reports and erases.
    // The iterator and any reference to the slot are invalid afterwards, so callers must not use
    // them again.
    void End(SlotIterator slot, DisconnectReason reason)
    {
        Detail::SetPeerConnection(*slot->second.Peer, 0);
        Push(TransportEvent::Disconnected(slot->first, reason));
        _slots.erase(slot);
    }

    void Push(TransportEvent event) { _inbox.Push(std::move(event)); }

    // First: ENet stays initialised until everything below is gone.
    Detail::EnetLibrary _library;
    const ServerOptions _options;
    const KeyPair _identity;
    EventInbox& _inbox;
    std::atomic<std::uint64_t> _refused{0};
    ENetAddress _address;
    std::uint16_t _port = 0;
    // ENet thread only.
    ConnectionId _nextConnection = 1;
    std::unordered_map<ConnectionId, Slot> _slots;
    std::deque<PendingDeadline> _deadlines;
    std::vector<SteadyClock::time_point> _halfOpenSince; // by peer index; zero: not half-open
    SteadyClock::time_point _nextHalfOpenScan{};
    std::atomic<std::uint64_t> _droppedHalfOpen{0};
    std::atomic<std::uint64_t> _refusedForAddress{0};
    // Last: its thread uses everything above and is joined first.
    Detail::EnetWorker _worker;
};

// Inbox() already exists here because the base is built first. On destruction _impl goes before
// the base, so the worker has stopped before its inbox disappears.
ServerTransport::ServerTransport(TransportListener& listener, ServerOptions options)
    : TransportEndpoint(listener), _impl(std::make_unique<Impl>(Inbox(), std::move(options)))
{
}

ServerTransport::~ServerTransport() = default;

std::uint16_t ServerTransport::Port() const { return _impl->Port(); }
const PublicKey& ServerTransport::ServerKey() const { return _impl->ServerKey(); }
std::uint64_t ServerTransport::RefusedMessages() const { return _impl->RefusedMessages(); }
std::uint64_t ServerTransport::DroppedHalfOpen() const { return _impl->DroppedHalfOpen(); }
std::uint64_t ServerTransport::RefusedConnectsForAddress() const { return _impl->RefusedForAddress(); }
std::size_t ServerTransport::PendingCommands() const { return _impl->PendingCommands(); }
bool ServerTransport::Send(ConnectionId connection, std::span<const std::uint8_t> message)
{
    return _impl->Send(connection, message);
}
void ServerTransport::Disconnect(ConnectionId connection, DisconnectReason reason)
{
    _impl->Disconnect(connection, reason);
}

} // namespace Tazmerin::Net
