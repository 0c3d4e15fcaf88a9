// The server's two clocks, injected so that tests run on manual time: a steady one for limits
// and timeouts, and the wall clock for calendar days and stored timestamps.
#pragma once

#include <chrono>

namespace Tazmerin::Server {

class ServerClock {
public:
    virtual ~ServerClock() = default;
    virtual std::chrono::steady_clock::time_point Steady() const = 0;
    virtual std::chrono::system_clock::time_point Wall() const = 0;
};

class SystemClock final : public ServerClock {
public:
    std::chrono::steady_clock::time_point Steady() const override { return std::chrono::steady_clock::now(); }
    std::chrono::system_clock::time_point Wall() const override { return std::chrono::system_clock::now(); }
};

// A clock read once per pass of the server's loop: everything a pass does (requests, matches,
// bots) sees the same steady time, and the system clock is not asked again for each of them.
class LoopClock final : public ServerClock {
public:
    explicit LoopClock(const ServerClock& source) : _source(source), _now(source.Steady()) {}
    // Reads the source: the time of the pass that starts.
    std::chrono::steady_clock::time_point Advance() { return _now = _source.Steady(); }
    std::chrono::steady_clock::time_point Steady() const override { return _now; }
    std::chrono::system_clock::time_point Wall() const override { return _source.Wall(); }

private:
    const ServerClock& _source;
    std::chrono::steady_clock::time_point _now;
};

} // namespace Tazmerin::Server
