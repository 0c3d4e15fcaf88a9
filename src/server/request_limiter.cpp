/*
 * Refills the bucket only when a request comes, from the time since the last refill, then spends
 * one token on it.
 */
#include "server/request_limiter.h"

#include <algorithm>

namespace Tazmerin::Server {

RequestLimiter::RequestLimiter(double rate, double burst, Clock::time_point now)
    : _rate(rate), _burst(burst), _tokens(burst), _last(now)
{
}

bool RequestLimiter::Admit(Clock::time_point now)
{
    // A time that is not later adds nothing, so tokens cannot shrink here.
    if (now > _last) {
        const double seconds = std::chrono::duration<double>(now - _last).count();
        _tokens = std::min(_burst, _tokens + seconds * _rate);
        _last = now;
    }
    if (_tokens < 1.0) {
        return false;
    }
    _tokens -= 1.0;
    return true;
}

} // namespace Tazmerin::Server
