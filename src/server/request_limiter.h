// A connection's request budget, as a token bucket: up to `burst` requests at once, refilled at
// `rate` requests per second. Time is passed in, so that tests can run it on a manual clock.
#pragma once

#include <chrono>

namespace Tazmerin::Server {

class RequestLimiter {
public:
    using Clock = std::chrono::steady_clock;

    RequestLimiter(double rate, double burst, Clock::time_point now);

    // Takes one request from the budget; false, taking nothing, when it is spent.
    bool Admit(Clock::time_point now);

private:
    double _rate;
    double _burst;
    double _tokens;
    Clock::time_point _last;
};

} // namespace Tazmerin::Server
