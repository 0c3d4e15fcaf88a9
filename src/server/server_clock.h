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

} // namespace Tazmerin::Server
