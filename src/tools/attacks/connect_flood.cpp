#include "tools/attacks/connect_flood.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "net/transport/handshake.h"

namespace Tazmerin::Tools {

namespace {

using Clock = std::chrono::steady_clock;

// One connect command after a header with a sent time, as ENet's own connect is.
constexpr std::size_t kHeaderSize = 4;
constexpr std::size_t kDatagramSize = kHeaderSize + sizeof(ENetProtocolConnect);

sockaddr_in Ipv4(const std::string& host, std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
        throw std::runtime_error("not an IPv4 address: " + host);
    }
    return address;
}

std::array<std::uint8_t, kDatagramSize> ConnectDatagram(std::uint32_t connectId)
{
    std::array<std::uint8_t, kDatagramSize> datagram{};
    const std::uint16_t peerId =
        htons(static_cast<std::uint16_t>(int{ENET_PROTOCOL_MAXIMUM_PEER_ID} | int{ENET_PROTOCOL_HEADER_FLAG_SENT_TIME}));
    std::memcpy(datagram.data(), &peerId, sizeof peerId);
    ENetProtocolConnect connect{};
    connect.header.command =
        static_cast<std::uint8_t>(int{ENET_PROTOCOL_COMMAND_CONNECT} | int{ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE});
    connect.header.channelID = 0xFF;
    connect.header.reliableSequenceNumber = htons(1);
    connect.outgoingPeerID = htons(0);
    connect.incomingSessionID = 0xFF;
    connect.outgoingSessionID = 0xFF;
    connect.mtu = htonl(1392);
    connect.windowSize = htonl(ENET_PROTOCOL_MAXIMUM_WINDOW_SIZE);
    connect.channelCount = htonl(1);
    connect.packetThrottleInterval = htonl(ENET_PEER_PACKET_THROTTLE_INTERVAL);
    connect.packetThrottleAcceleration = htonl(ENET_PEER_PACKET_THROTTLE_ACCELERATION);
    connect.packetThrottleDeceleration = htonl(ENET_PEER_PACKET_THROTTLE_DECELERATION);
    connect.connectID = connectId; // ENet sends it unconverted
    connect.data = htonl(Net::Handshake::kSealedConnectMagic);
    std::memcpy(datagram.data() + kHeaderSize, &connect, sizeof connect);
    return datagram;
}

} // namespace

std::string ConnectFlood::SourceAddress(std::size_t index)
{
    return "127.10." + std::to_string(index / 250 % 250) + "." + std::to_string(index % 250 + 1);
}

ConnectFlood::ConnectFlood(ConnectFloodOptions options) : _options(std::move(options))
{
    std::vector<std::string> sources = _options.Sources;
    for (std::size_t i = 0; sources.empty() && i < std::max<std::size_t>(_options.Addresses, 1); ++i) {
        sources.push_back(SourceAddress(i));
    }
    for (const std::string& source : sources) {
        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            throw std::system_error(errno, std::system_category(), "socket");
        }
        _sockets.push_back(fd);
        // The server's answers are never read: a small buffer lets the kernel drop them.
        const int small = 4096;
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        const sockaddr_in local = Ipv4(source, 0);
        if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
            throw std::system_error(errno, std::system_category(), "bind " + source);
        }
    }
    _thread = std::thread([this] { Run(); });
}

ConnectFlood::~ConnectFlood()
{
    _stop = true;
    _thread.join();
    for (const int fd : _sockets) {
        close(fd);
    }
}

// Sends in steps of a millisecond, catching up on the steps a slow wake missed, so that the rate
// holds on average.
void ConnectFlood::Run()
{
    const auto start = Clock::now();
    std::uint64_t due = 0;
    std::size_t next = 0;
    while (!_stop) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        const auto target = static_cast<std::uint64_t>(elapsed * _options.PerSecond);
        for (; due < target && !_stop; ++due) {
            SendOne(next);
            next = (next + 1) % _sockets.size();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void ConnectFlood::SendOne(std::size_t socketIndex)
{
    const sockaddr_in server = Ipv4(_options.Server, _options.Port);
    const auto datagram = ConnectDatagram(_nextConnectId++);
    if (sendto(_sockets[socketIndex], datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&server),
               sizeof server) == static_cast<ssize_t>(datagram.size())) {
        ++_sent;
    }
}

} // namespace Tazmerin::Tools
