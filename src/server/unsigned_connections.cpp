#include "server/unsigned_connections.h"

#include <algorithm>

namespace Tazmerin::Server {

UnsignedConnections::UnsignedConnections(Limits limits) : _limits(limits)
{
    _limits.Share = std::clamp<std::size_t>(_limits.Share, 1, std::max<std::size_t>(_limits.Table, 1));
    _limits.PerAddress = std::max<std::size_t>(_limits.PerAddress, 1);
}

UnsignedConnections::Decision UnsignedConnections::Arrive(Net::ConnectionId connection, const std::string& address,
                                                          std::size_t tableUsed)
{
    Decision decision;
    if (const auto found = _byAddress.find(address); found != _byAddress.end() && found->second >= _limits.PerAddress) {
        decision.Refuse = true;
        return decision;
    }
    const std::uint64_t order = _nextOrder++;
    _byAge.emplace(order, connection);
    _byConnection[connection] = Entry{order, address};
    ++_byAddress[address];
    // One slot is kept free while the table is full, so that the next newcomer finds one.
    std::size_t over = _byConnection.size() > _limits.Share ? _byConnection.size() - _limits.Share : 0;
    if (tableUsed >= _limits.Table) {
        over = std::max<std::size_t>(over, tableUsed - _limits.Table + 1);
    }
    while (over-- > 0) {
        const std::optional<Net::ConnectionId> next = NextToDrop(connection);
        if (!next) {
            break;
        }
        decision.Drop.push_back(*next);
        Forget(*next);
    }
    return decision;
}

// The address that holds the most connections not signed in gives one up first (its oldest
// silent one, before one that spoke): a flood from a few addresses makes room from its own
// connections, never from a lone player waiting at the sign-in form. Among addresses that hold
// as many, the oldest silent connection goes.
std::optional<Net::ConnectionId> UnsignedConnections::NextToDrop(Net::ConnectionId keep) const
{
    std::optional<Net::ConnectionId> chosen;
    std::size_t chosenHeld = 0;
    for (const auto* byAge : {&_byAge, &_spokenByAge}) {
        for (const auto& [order, candidate] : *byAge) {
            if (candidate == keep) {
                continue;
            }
            const std::size_t held = _byAddress.at(_byConnection.at(candidate).Address);
            if (!chosen || held > chosenHeld) {
                chosen = candidate;
                chosenHeld = held;
            }
        }
    }
    return chosen;
}

void UnsignedConnections::MarkSpoke(Net::ConnectionId connection)
{
    const auto found = _byConnection.find(connection);
    if (found == _byConnection.end() || found->second.Spoke) {
        return;
    }
    found->second.Spoke = true;
    _byAge.erase(found->second.Order);
    _spokenByAge.emplace(found->second.Order, connection);
}

void UnsignedConnections::Forget(Net::ConnectionId connection)
{
    const auto found = _byConnection.find(connection);
    if (found == _byConnection.end()) {
        return;
    }
    (found->second.Spoke ? _spokenByAge : _byAge).erase(found->second.Order);
    if (const auto address = _byAddress.find(found->second.Address); address != _byAddress.end() && --address->second == 0) {
        _byAddress.erase(address);
    }
    _byConnection.erase(found);
}

std::optional<Net::ConnectionId> UnsignedConnections::Oldest() const
{
    std::optional<std::pair<std::uint64_t, Net::ConnectionId>> oldest;
    for (const auto* byAge : {&_byAge, &_spokenByAge}) {
        if (!byAge->empty() && (!oldest || byAge->begin()->first < oldest->first)) {
            oldest = *byAge->begin();
        }
    }
    return oldest ? std::optional<Net::ConnectionId>(oldest->second) : std::nullopt;
}

} // namespace Tazmerin::Server
