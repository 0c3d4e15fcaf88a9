// A flood of connects that are never completed, as forged source addresses send them: ENet
// connect datagrams from many loopback addresses (127.10.x.y, each its own UDP socket), at a
// steady rate, none of whose answers is ever read. For attack drills and tests against our own
// server on loopback only.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace Tazmerin::Tools {

struct ConnectFloodOptions {
    std::string Server = "127.0.0.1";
    std::uint16_t Port = 0;
    double PerSecond = 10000;
    // Source addresses used in turn, from 127.10.0.1 on (never 127.0.0.x, where real clients
    // come from).
    std::size_t Addresses = 1000;
    // When given, these source addresses instead (e.g. a real player's own, as a forger of it
    // would send them).
    std::vector<std::string> Sources;
};

class ConnectFlood {
public:
    // Opens the sockets and starts sending at once; throws std::runtime_error when a socket
    // cannot be opened or bound.
    explicit ConnectFlood(ConnectFloodOptions options);
    // Stops and closes the sockets.
    ~ConnectFlood();
    ConnectFlood(const ConnectFlood&) = delete;
    ConnectFlood& operator=(const ConnectFlood&) = delete;

    // Connect datagrams sent so far; safe from any thread.
    std::uint64_t Sent() const { return _sent.load(); }

    // The source address of socket `index` when no Sources are given.
    static std::string SourceAddress(std::size_t index);

private:
    void Run();
    void SendOne(std::size_t socketIndex);

    ConnectFloodOptions _options;
    std::vector<int> _sockets;
    std::atomic<std::uint64_t> _sent{0};
    std::atomic<bool> _stop{false};
    std::uint32_t _nextConnectId = 0x5A5A0001;
    std::thread _thread;
};

} // namespace Tazmerin::Tools
