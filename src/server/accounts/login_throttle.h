// Failed sign-ins, counted per account name and per connection over a sliding window: once
// either has reached its limit, further attempts are refused without checking the password
// until the oldest counted failure leaves the window.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <unordered_map>

#include "net/transport/transport_types.h"

namespace Tazmerin::Server {

class LoginThrottle {
public:
    using Clock = std::chrono::steady_clock;

    struct Limits {
        int PerName = 10;
        int PerConnection = 5;
        std::chrono::seconds Window{900};
    };

    explicit LoginThrottle(Limits limits);

    // `nameKey` is the name's NameKey, or empty when the attempt named no valid name.
    bool IsBlocked(const std::string& nameKey, Net::ConnectionId connection, Clock::time_point now) const;
    void RecordFailure(const std::string& nameKey, Net::ConnectionId connection, Clock::time_point now);
    // The right password clears the name's failures (not the connection's).
    void RecordSuccess(const std::string& nameKey);
    void Forget(Net::ConnectionId connection);

private:
    using Failures = std::deque<Clock::time_point>;

    bool Full(const Failures& failures, int limit, Clock::time_point now) const;
    void Add(Failures& failures, int limit, Clock::time_point now);
    void PruneNames(Clock::time_point now);

    Limits _limits;
    std::unordered_map<std::string, Failures> _byName;
    std::unordered_map<Net::ConnectionId, Failures> _byConnection;
    std::size_t _pruneAt = 1024;
};

} // namespace Tazmerin::Server
