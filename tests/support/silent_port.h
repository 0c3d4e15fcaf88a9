// A UDP port on 127.0.0.1 that is bound but never answers: connection attempts to it can only
// run out of time, unlike a closed port, which some stacks report at once.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>

namespace Tazmerin::Testing {

class SilentUdpPort {
public:
    SilentUdpPort()
    {
        _socket = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (_socket < 0 || bind(_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("cannot bind a UDP socket on 127.0.0.1");
        }
        _port = ntohs(address.sin_port);
    }
    ~SilentUdpPort() { close(_socket); }
    SilentUdpPort(const SilentUdpPort&) = delete;
    SilentUdpPort& operator=(const SilentUdpPort&) = delete;

    std::uint16_t Port() const { return _port; }

private:
    int _socket = -1;
    std::uint16_t _port = 0;
};

} // namespace Tazmerin::Testing
