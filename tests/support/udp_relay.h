// A UDP relay on 127.0.0.1 between one client and a server port, for the network's faults: cut
// (while cut, nothing passes either way and both ends find out only by their time-outs), lossy,
// slow and reordering (each datagram is dropped with a chance, and held for a delay plus a random
// part, so that later ones may overtake it), recording (every datagram the client sent, as an
// attacker on the path would keep it) and tampering (a server message altered on the way). The client talks to Port(); the relay talks to the server
// from a socket of its own. One client at a time (the last address it heard from).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <queue>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/enet_capture.h"

namespace Tazmerin::Testing {

// What the relay does to each datagram, either way.
struct LinkFaults {
    double Loss = 0.0; // the chance that a datagram is dropped
    std::chrono::milliseconds Delay{0};
    // Up to this much more, at random: datagrams sent close together may arrive swapped.
    std::chrono::milliseconds Jitter{0};
};

class UdpRelay {
public:
    explicit UdpRelay(std::uint16_t serverPort, std::uint32_t seed = 1) : _random(seed)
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
    void SetFaults(LinkFaults faults)
    {
        std::lock_guard lock(_mutex);
        _faults = faults;
    }
    // Of the server's datagrams that end with a message of at least `minimumLength` bytes, the
    // one after the first `skip` gets a bit of its last byte (a sealed message's tag) flipped on
    // the way; the others pass unchanged.
    void TamperWithFromServer(std::size_t minimumLength, int skip)
    {
        std::lock_guard lock(_mutex);
        _tamperLength = minimumLength;
        _tamperSkip = skip;
    }
    // Every datagram that came from the client so far, in arrival order (dropped ones too).
    std::vector<std::vector<std::uint8_t>> FromClient() const
    {
        std::lock_guard lock(_mutex);
        return _fromClient;
    }

private:
    using Clock = std::chrono::steady_clock;

    struct Held {
        Clock::time_point Due;
        std::uint64_t Order = 0;
        bool ToServer = false;
        std::vector<char> Bytes;
        bool operator>(const Held& other) const { return Due != other.Due ? Due > other.Due : Order > other.Order; }
    };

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

    // Drops it, or holds it until it is due.
    void Pass(const char* bytes, std::size_t count, bool toServer)
    {
        if (_cut) {
            return;
        }
        std::lock_guard lock(_mutex);
        if (_faults.Loss > 0.0 && std::uniform_real_distribution<double>(0.0, 1.0)(_random) < _faults.Loss) {
            return;
        }
        auto delay = _faults.Delay;
        if (_faults.Jitter.count() > 0) {
            delay += std::chrono::milliseconds(
                std::uniform_int_distribution<std::int64_t>(0, _faults.Jitter.count())(_random));
        }
        std::vector<char> held(bytes, bytes + count);
        if (!toServer && _tamperLength != 0) {
            std::vector<char> copy = held;
            if (FlipEndOfReliableMessage(copy, _tamperLength) && _tamperSkip-- == 0) {
                held = std::move(copy);
                _tamperLength = 0;
            }
        }
        _held.push(Held{Clock::now() + delay, _order++, toServer, std::move(held)});
    }

    void SendDue()
    {
        std::lock_guard lock(_mutex);
        const auto now = Clock::now();
        while (!_held.empty() && _held.top().Due <= now) {
            const Held& due = _held.top();
            if (due.ToServer) {
                send(_back, due.Bytes.data(), due.Bytes.size(), 0);
            } else if (_heardClient) {
                sendto(_front, due.Bytes.data(), due.Bytes.size(), 0, reinterpret_cast<const sockaddr*>(&_client),
                       sizeof _client);
            }
            _held.pop();
        }
    }

    int Wait()
    {
        std::lock_guard lock(_mutex);
        if (_held.empty()) {
            return 20;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(_held.top().Due - Clock::now()).count();
        return static_cast<int>(std::clamp<std::int64_t>(left, 0, 20));
    }

    void Relay()
    {
        char buffer[65536];
        while (!_stop) {
            pollfd watched[2] = {{_front, POLLIN, 0}, {_back, POLLIN, 0}};
            if (poll(watched, 2, Wait()) > 0) {
                if (watched[0].revents & POLLIN) {
                    sockaddr_in client{};
                    socklen_t length = sizeof client;
                    const ssize_t count =
                        recvfrom(_front, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&client), &length);
                    if (count > 0) {
                        {
                            std::lock_guard lock(_mutex);
                            _client = client;
                            _heardClient = true;
                            _fromClient.emplace_back(buffer, buffer + count);
                        }
                        Pass(buffer, static_cast<std::size_t>(count), true);
                    }
                }
                if (watched[1].revents & POLLIN) {
                    const ssize_t count = recv(_back, buffer, sizeof buffer, 0);
                    if (count > 0) {
                        Pass(buffer, static_cast<std::size_t>(count), false);
                    }
                }
            }
            SendDue();
        }
    }

    int _front = -1;
    int _back = -1;
    std::uint16_t _port = 0;
    std::atomic<bool> _cut{false};
    std::atomic<bool> _stop{false};
    mutable std::mutex _mutex;
    LinkFaults _faults;
    std::size_t _tamperLength = 0; // 0: nothing to alter
    int _tamperSkip = 0;
    std::mt19937 _random;
    std::priority_queue<Held, std::vector<Held>, std::greater<>> _held;
    std::uint64_t _order = 0;
    sockaddr_in _client{};
    bool _heardClient = false;
    std::vector<std::vector<std::uint8_t>> _fromClient;
    std::thread _thread;
};

} // namespace Tazmerin::Testing
