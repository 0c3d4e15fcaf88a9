#include "net/transport/enet_worker.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "net/transport/sealed_session.h"

namespace Tazmerin::Net::Detail {

namespace {

constexpr std::size_t kChannelCount = 1;
constexpr std::uint8_t kChannel = 0;
// ENet's timers (resends, keep-alives, timeouts) run when the host is serviced.
constexpr std::chrono::milliseconds kServiceInterval{15};
// How long a stopping transport waits for its disconnects to be acknowledged.
constexpr std::chrono::milliseconds kLingerLimit{1000};

std::mutex gLibraryMutex;
int gLibraryUsers = 0;

// Raises zero and negative values to 1, because ENet reads a zero interval or timeout as a request
// for its own default.
enet_uint32 Milliseconds(std::chrono::milliseconds value)
{
    return static_cast<enet_uint32>(std::max<std::chrono::milliseconds::rep>(value.count(), 1));
}

// The longest wait before a reliable message is sent again (or twice the round trip, when that is
// longer).
constexpr enet_uint32 kLongestResendMilliseconds = 500;

bool AnyPeerActive(const ENetHost& host)
{
    for (std::size_t i = 0; i < host.peerCount; ++i) {
        if (host.peers[i].state != ENET_PEER_STATE_DISCONNECTED) {
            return true;
        }
    }
    return false;
}

// The role of the worker whose thread this is: ENet's intercept callback has no user data.
thread_local EnetWorker::Role* tRole = nullptr;

// Sees every datagram before ENet does and lets the role make room for a connect, or drop it;
// ENet handles the others as usual.
int ENET_CALLBACK InterceptConnects(ENetHost* host, ENetEvent* /*event*/)
{
    if (tRole == nullptr) {
        return 0;
    }
    const auto connectId =
        ConnectRequestId(std::span<const std::uint8_t>(host->receivedData, host->receivedDataLength));
    return connectId && tRole->OnConnectRequest(*host, host->receivedAddress, *connectId) ? 1 : 0;
}

} // namespace

std::optional<std::uint32_t> ConnectRequestId(std::span<const std::uint8_t> datagram)
{
    if (datagram.size() < 2) {
        return std::nullopt;
    }
    const auto header = static_cast<std::uint16_t>((datagram[0] << 8) | datagram[1]);
    // A connect is addressed to no peer yet; ENet takes it only as the datagram's first command.
    const auto peerId =
        static_cast<std::uint16_t>(header & ~(int{ENET_PROTOCOL_HEADER_FLAG_MASK} | int{ENET_PROTOCOL_HEADER_SESSION_MASK}));
    if (peerId != ENET_PROTOCOL_MAXIMUM_PEER_ID || (header & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) != 0) {
        return std::nullopt;
    }
    const std::size_t headerSize = (header & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) != 0 ? 4 : 2;
    if (datagram.size() < headerSize + sizeof(ENetProtocolConnect) ||
        (datagram[headerSize] & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT) {
        return std::nullopt;
    }
    // ENet sends the connect id as it holds it, unconverted, and compares it with its peers' so.
    std::uint32_t connectId = 0;
    std::memcpy(&connectId, datagram.data() + headerSize + offsetof(ENetProtocolConnect, connectID), sizeof connectId);
    return connectId;
}

EnetLibrary::EnetLibrary()
{
    std::lock_guard lock(gLibraryMutex);
    // The count rises only after a successful start, so a failed one leaves it at 0 and the next
    // user tries again.
    if (gLibraryUsers == 0 && enet_initialize() != 0) {
        throw std::runtime_error("ENet could not be initialised");
    }
    ++gLibraryUsers;
}

EnetLibrary::~EnetLibrary()
{
    std::lock_guard lock(gLibraryMutex);
    if (--gLibraryUsers == 0) {
        enet_deinitialize();
    }
}

HostPtr CreateHost(const ENetAddress* address, std::size_t peerCount)
{
    HostPtr host(enet_host_create(address, peerCount, kChannelCount, 0, 0));
    if (!host) {
        // Saved at once, since building the text below may overwrite errno.
        const int error = errno;
        std::string what = "could not create the ENet host";
        if (address != nullptr) {
            what += " on " + ToPeerAddress(*address).ToString();
        }
        if (error != 0) {
            what += ": " + std::system_category().message(error);
        }
        throw std::runtime_error(what);
    }
    // The limit counts bytes on the wire, so a message of exactly kMaxMessageSize still fits once
    // sealed.
    host->maximumPacketSize = kMaxMessageSize + kSealOverhead;
    return host;
}

PacketPtr MakeReliablePacket(std::span<const std::uint8_t> message)
{
    // ENet copies the bytes here, so the caller's buffer may go as soon as this returns.
    PacketPtr packet(enet_packet_create(message.data(), message.size(), ENET_PACKET_FLAG_RELIABLE));
    if (!packet) {
        throw std::bad_alloc();
    }
    return packet;
}

void SendReliable(ENetPeer& peer, PacketPtr packet)
{
    // ENet takes the packet over only when it returns 0; otherwise the PacketPtr still owns it and
    // frees it on return.
    if (enet_peer_send(&peer, kChannel, packet.get()) == 0) {
        packet.release();
    }
}

PeerAddress ToPeerAddress(const ENetAddress& address)
{
    char text[INET_ADDRSTRLEN] = {};
    in_addr raw{};
    // Both sides hold the address in network byte order, so it is copied unswapped; ENet keeps the
    // port in host order.
    raw.s_addr = address.host;
    inet_ntop(AF_INET, &raw, text, sizeof text);
    return PeerAddress{text, address.port};
}

void ApplyTimeout(ENetPeer& peer, const LinkTimings& timings, std::chrono::milliseconds timeout)
{
    enet_peer_ping_interval(&peer, Milliseconds(timings.PingInterval));
    // Zero keeps ENet's default for the retry limit. With minimum and maximum equal, that limit
    // cannot end the link before `timeout`.
    enet_peer_timeout(&peer, 0, Milliseconds(timeout), Milliseconds(timeout));
}

EnetWorker::EnetWorker(HostPtr host, Role& role, EventInbox& inbox)
    : _host(std::move(host)), _role(role), _inbox(inbox)
{
    _wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (_wakeFd < 0) {
        throw std::system_error(errno, std::system_category(), "eventfd");
    }
    _host->intercept = &InterceptConnects;
    _thread = std::thread([this] {
        tRole = &_role;
        Run();
    });
}

EnetWorker::~EnetWorker()
{
    // Set before the wake-up, so that the woken loop sees it. The descriptor is closed only after
    // the join, as the thread polls it until then.
    _stopping = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write(_wakeFd, &one, sizeof one);
    _thread.join();
    close(_wakeFd);
}

void EnetWorker::Post(Command command)
{
    {
        std::lock_guard lock(_mutex);
        _posted.push_back(std::move(command));
        // Counted under the lock, before the worker can take the command; otherwise its
        // subtraction could come first and wrap the count below zero.
        ++_unfinished;
    }
    const std::uint64_t one = 1;
    // The eventfd stays readable until it is read, so a command posted just before the worker goes
    // to sleep still wakes it.
    [[maybe_unused]] const auto written = write(_wakeFd, &one, sizeof one);
}

// ENet doubles a reliable message's resend wait after every loss, without bound: on a lossy link
// a few losses in a row leave a message (and everything ordered behind it) waiting for many
// seconds, and ENet ends the peer after a few such doublings although acknowledgements still
// come. With the wait capped, messages keep moving, and ENet ends a peer only when nothing at all
// was acknowledged for the peer's time-out (its timeoutMaximum): true silence.
void CapResendWaits(ENetHost& host)
{
    const enet_uint32 now = enet_time_get();
    for (std::size_t i = 0; i < host.peerCount; ++i) {
        ENetPeer& peer = host.peers[i];
        if (peer.state == ENET_PEER_STATE_DISCONNECTED || enet_list_empty(&peer.sentReliableCommands)) {
            continue;
        }
        const enet_uint32 cap = std::max<enet_uint32>(kLongestResendMilliseconds, 2 * peer.roundTripTime);
        for (ENetListIterator node = enet_list_begin(&peer.sentReliableCommands);
             node != enet_list_end(&peer.sentReliableCommands); node = enet_list_next(node)) {
            auto& command = *reinterpret_cast<ENetOutgoingCommand*>(node);
            command.roundTripTimeout = std::min(command.roundTripTimeout, cap);
        }
        // ENet looks at its resends again only at nextTimeout, which it set from the doubled wait.
        // ENet's clock wraps; the difference, read as signed, is how far ahead the check is.
        if (static_cast<std::int32_t>(peer.nextTimeout - now) > static_cast<std::int32_t>(cap)) {
            peer.nextTimeout = now + cap;
        }
    }
}

void EnetWorker::Run()
{
    while (!_stopping) {
        RunCommands();
        CapResendWaits(*_host);
        Service();
        _role.OnTick(*_host, SteadyClock::now());
        enet_host_flush(_host.get());
        WaitForWork(kServiceInterval);
    }
    RunCommands();
    Service();
    _role.OnStop(*_host);
    Linger();
}

void EnetWorker::RunCommands()
{
    {
        std::lock_guard lock(_mutex);
        // Swapping keeps the lock short: commands run without it, and Post() never waits for the
        // role. The emptied vector goes back with its capacity.
        _running.swap(_posted);
    }
    for (Command& command : _running) {
        _role.OnCommand(*_host, command);
    }
    const std::size_t ran = _running.size();
    // Frees packets the role did not take before the count drops, so Unfinished() reaches 0 only
    // when they are gone.
    _running.clear();
    _unfinished -= ran;
}

void EnetWorker::Service()
{
    ENetEvent event{};
    for (;;) {
        // ENet fails a truncated datagram without setting errno; a stale value would be reported.
        errno = 0;
        const int result = enet_host_service(_host.get(), &event, 0);
        if (result < 0) {
            ReportServiceError();
            return;
        }
        // Any call that does not fail ends the failing streak, so the next failure is reported
        // again.
        _serviceFailing = false;
        if (result == 0) {
            return;
        }
        _role.OnEvent(*_host, event);
        if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            enet_packet_destroy(event.packet);
        }
    }
}

// A failing socket fails on every pass; it is reported once until it recovers.
void EnetWorker::ReportServiceError()
{
    if (_serviceFailing) {
        return;
    }
    _serviceFailing = true;
    const int error = errno;
    _inbox.Push(TransportEvent::NetworkError(
        error, error != 0 ? "ENet host service failed: " + std::system_category().message(error)
                          : std::string("a datagram larger than the protocol allows arrived cut short and was dropped")));
}

void EnetWorker::WaitForWork(std::chrono::milliseconds timeout)
{
    pollfd watched[2] = {{_host->socket, POLLIN, 0}, {_wakeFd, POLLIN, 0}};
    if (poll(watched, 2, static_cast<int>(timeout.count())) > 0 && (watched[1].revents & POLLIN) != 0) {
        // Reading resets the counter to zero, however many posts raised it. Left unread, it would
        // make every later poll() return at once.
        std::uint64_t count = 0;
        [[maybe_unused]] const auto read = ::read(_wakeFd, &count, sizeof count);
    }
}

// Services the host without calling the role, which has already stopped: late events are
// discarded, but received packets must still be freed. It ends once every peer is disconnected, or
// after kLingerLimit when some never acknowledge.
void EnetWorker::Linger()
{
    const auto deadline = SteadyClock::now() + kLingerLimit;
    ENetEvent event{};
    while (AnyPeerActive(*_host) && SteadyClock::now() < deadline) {
        while (enet_host_service(_host.get(), &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                enet_packet_destroy(event.packet);
            }
        }
        WaitForWork(kServiceInterval);
    }
    enet_host_flush(_host.get());
}

} // namespace Tazmerin::Net::Detail
