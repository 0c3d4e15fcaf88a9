// The thread that owns one ENet host: it services the host about every 15 ms (at once when a
// datagram or a command arrives), carries out the commands the main thread posts, and lets a
// role (the client end or the server end) turn ENet's events into ours. Internal to the transport.
#pragma once

#include <enet/enet.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "net/transport/event_inbox.h"
#include "net/transport/transport_types.h"

namespace Tazmerin::Net::Detail {

using SteadyClock = std::chrono::steady_clock;

struct HostDeleter {
    void operator()(ENetHost* host) const { enet_host_destroy(host); }
};
using HostPtr = std::unique_ptr<ENetHost, HostDeleter>;

struct PacketDeleter {
    void operator()(ENetPacket* packet) const { enet_packet_destroy(packet); }
};
using PacketPtr = std::unique_ptr<ENetPacket, PacketDeleter>;

// Keeps ENet initialised while any transport lives.
class EnetLibrary {
public:
    EnetLibrary();
    ~EnetLibrary();
    EnetLibrary(const EnetLibrary&) = delete;
    EnetLibrary& operator=(const EnetLibrary&) = delete;
};

// A host with our limits: one channel, messages of at most kMaxMessageSize. `address` null means
// any free local port. Throws std::runtime_error when ENet cannot create it.
HostPtr CreateHost(const ENetAddress* address, std::size_t peerCount);

// A reliable, ordered packet (ENet fragments large ones reliably; never unreliable fragments).
PacketPtr MakeReliablePacket(std::span<const std::uint8_t> message);

// Sends on the one channel; the packet is ENet's afterwards, or destroyed when ENet refuses it.
void SendReliable(ENetPeer& peer, PacketPtr packet);

PeerAddress ToPeerAddress(const ENetAddress& address);

// The connect id of a datagram that opens with ENet's connect command, or nothing for any other
// datagram (a truncated or compressed one included).
std::optional<std::uint32_t> ConnectRequestId(std::span<const std::uint8_t> datagram);

// Keep-alive interval, and how long unacknowledged traffic may wait before the peer is lost.
void ApplyTimeout(ENetPeer& peer, const LinkTimings& timings, std::chrono::milliseconds timeout);

// A connection id kept in ENet's per-peer user data; 0 means the peer is none of ours any more.
inline ConnectionId PeerConnection(const ENetPeer& peer)
{
    return static_cast<ConnectionId>(reinterpret_cast<std::uintptr_t>(peer.data));
}
inline void SetPeerConnection(ENetPeer& peer, ConnectionId connection)
{
    peer.data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(connection));
}

struct Command {
    enum class Kind : std::uint8_t { Connect, Send, Disconnect };

    Kind What = Kind::Send;
    ConnectionId Connection = 0;
    std::string Host;
    std::uint16_t Port = 0;
    PacketPtr Packet;
    DisconnectReason Reason = DisconnectReason::LocalDisconnect;
};

class EnetWorker {
public:
    // What differs between the two ends; every call runs on the ENet thread.
    class Role {
    public:
        virtual ~Role() = default;
        virtual void OnCommand(ENetHost& host, Command& command) = 0;
        // The worker destroys a received packet after this returns.
        virtual void OnEvent(ENetHost& host, const ENetEvent& event) = 0;
        virtual void OnTick(ENetHost& host, SteadyClock::time_point now) = 0;
        // A datagram that asks for a new connection arrived from `from` and is about to be
        // handled by ENet, which takes a free peer for it or, with none free, drops it unheard:
        // a role may make room first, or return true to have the datagram dropped. `connectId`
        // is the id the connecting end chose.
        virtual bool OnConnectRequest(ENetHost& /*host*/, const ENetAddress& /*from*/, std::uint32_t /*connectId*/)
        {
            return false;
        }
        // Closes every connection politely; the worker then services the host a little longer
        // so that the disconnects reach the other ends.
        virtual void OnStop(ENetHost& host) = 0;
    };

    // Starts the thread; `role` and `inbox` must outlive the worker.
    EnetWorker(HostPtr host, Role& role, EventInbox& inbox);
    // Runs the commands already posted, stops the role and joins the thread.
    ~EnetWorker();
    EnetWorker(const EnetWorker&) = delete;
    EnetWorker& operator=(const EnetWorker&) = delete;

    void Post(Command command);
    // Commands posted and not yet run to their end (a packet to a connection that is gone is
    // freed then); safe from any thread.
    std::size_t Unfinished() const { return _unfinished.load(); }

private:
    void Run();
    void RunCommands();
    void Service();
    void WaitForWork(std::chrono::milliseconds timeout);
    void Linger();
    void ReportServiceError();

    HostPtr _host;
    Role& _role;
    EventInbox& _inbox;
    int _wakeFd = -1;

    std::mutex _mutex;
    std::vector<Command> _posted;
    std::vector<Command> _running;
    std::atomic<std::size_t> _unfinished{0};
    std::atomic<bool> _stopping{false};
    bool _serviceFailing = false;

    std::thread _thread;
};

} // namespace Tazmerin::Net::Detail
