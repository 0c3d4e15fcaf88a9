// A UDP relay on 127.0.0.1 between one client and a server port, for cutting a connection the
// way a lost network does: while cut, nothing passes either way and both ends find out only by
// their time-outs. The client talks to Port(); the relay talks to the server from a socket of
// its own. One client at a time (the last address it heard from).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <thread>

namespace Tazmerin::Testing {

class UdpRelay {
public:
    explicit UdpRelay(std::uint16_t serverPort)
    {
        _front = Bound();
        _back = Bound();
        sockaddr_in server = Loopback(serverPort);
        if (connect(_back, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
            throw std::runtime_error("the relay cannot reach its server port");
        }
        sockaddr_in address{};
        socklen_t length = sizeof address;
        getsockname(_front, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        _thread = std::thread([this] { Relay(); });
    }
    ~UdpRelay()
    {
        _stop = true;
        _thread.join();
        close(_front);
        close(_back);
    }
    UdpRelay(const UdpRelay&) = delete;
    UdpRelay& operator=(const UdpRelay&) = delete;

    std::uint16_t Port() const { return _port; }
    // While cut, every datagram either way is dropped.
    void Cut(bool cut) { _cut = cut; }

private:
    static sockaddr_in Loopback(std::uint16_t port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        return address;
    }

    static int Bound()
    {
        const int bound = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address = Loopback(0);
        if (bound < 0 || bind(bound, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            throw std::runtime_error("cannot bind a UDP socket on 127.0.0.1");
        }
        return bound;
    }

    void Relay()
    {
        sockaddr_in client{};
        bool heardClient = false;
        char buffer[65536];
        while (!_stop) {
            pollfd watched[2] = {{_front, POLLIN, 0}, {_back, POLLIN, 0}};
            if (poll(watched, 2, 20) <= 0) {
                continue;
            }
            if (watched[0].revents & POLLIN) {
                socklen_t length = sizeof client;
                const ssize_t count = recvfrom(_front, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&client), &length);
                heardClient = true;
                if (count > 0 && !_cut) {
                    send(_back, buffer, static_cast<std::size_t>(count), 0);
                }
            }
            if (watched[1].revents & POLLIN) {
                const ssize_t count = recv(_back, buffer, sizeof buffer, 0);
                if (count > 0 && !_cut && heardClient) {
                    sendto(_front, buffer, static_cast<std::size_t>(count), 0, reinterpret_cast<sockaddr*>(&client),
                           sizeof client);
                }
            }
        }
    }

    int _front = -1;
    int _back = -1;
    std::uint16_t _port = 0;
    std::atomic<bool> _cut{false};
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

} // namespace Tazmerin::Testing
