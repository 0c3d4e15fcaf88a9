#include "server/accounts/login_throttle.h"

#include <algorithm>

namespace Tazmerin::Server {

LoginThrottle::LoginThrottle(Limits limits) : _limits(limits) {}

bool LoginThrottle::Full(const Failures& failures, int limit, Clock::time_point now) const
{
    // Only the latest `limit` failures are kept: the limit is reached while the oldest of them
    // is still inside the window.
    return static_cast<int>(failures.size()) >= limit && now - failures.front() < _limits.Window;
}

void LoginThrottle::Add(Failures& failures, int limit, Clock::time_point now)
{
    failures.push_back(now);
    while (static_cast<int>(failures.size()) > limit) {
        failures.pop_front();
    }
}

bool LoginThrottle::IsBlocked(const std::string& nameKey, Net::ConnectionId connection, Clock::time_point now) const
{
    if (const auto found = _byConnection.find(connection);
        found != _byConnection.end() && Full(found->second, _limits.PerConnection, now)) {
        return true;
    }
    const auto found = nameKey.empty() ? _byName.end() : _byName.find(nameKey);
    return found != _byName.end() && Full(found->second, _limits.PerName, now);
}

void LoginThrottle::RecordFailure(const std::string& nameKey, Net::ConnectionId connection, Clock::time_point now)
{
    Add(_byConnection[connection], _limits.PerConnection, now);
    if (!nameKey.empty()) {
        Add(_byName[nameKey], _limits.PerName, now);
        if (_byName.size() >= _pruneAt) {
            PruneNames(now);
        }
    }
}

void LoginThrottle::RecordSuccess(const std::string& nameKey)
{
    _byName.erase(nameKey);
}

void LoginThrottle::Forget(Net::ConnectionId connection)
{
    _byConnection.erase(connection);
}

// Names whose last failure has left the window count nothing any more; dropping them keeps a
// spray of made-up names from growing the table without end.
void LoginThrottle::PruneNames(Clock::time_point now)
{
    std::erase_if(_byName, [&](const auto& entry) { return now - entry.second.back() >= _limits.Window; });
    _pruneAt = std::max<std::size_t>(1024, _byName.size() * 2);
}

} // namespace Tazmerin::Server
