// The connections that have not signed in, which anyone can open: each address may hold only a
// few of them, all of them together only a share of the connection table, and when the share
// or the table is full the oldest of them makes room for a newcomer, so that idle connections,
// however many, cannot keep a new player out. Those that have sent nothing go before those that
// have (a player whose sign-in is on its way). Signed-in players are never counted or dropped.
// Main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/transport/transport_types.h"

namespace Tazmerin::Server {

class UnsignedConnections {
public:
    struct Limits {
        std::size_t Table = 512;     // connections the table holds, signed in or not
        std::size_t Share = 256;     // of them, at most this many not signed in
        std::size_t PerAddress = 4;  // and at most this many from one address
    };

    struct Decision {
        // The newcomer's address holds its share already: the newcomer is turned away.
        bool Refuse = false;
        // Older connections not signed in that go to make room, oldest first.
        std::vector<Net::ConnectionId> Drop;
    };

    explicit UnsignedConnections(Limits limits);

    // A new connection from `address`; `tableUsed` counts every connection the table holds
    // now, the newcomer included. The dropped ones are forgotten here already.
    Decision Arrive(Net::ConnectionId connection, const std::string& address, std::size_t tableUsed);
    // The connection sent a message: it goes only once no silent one is left to drop.
    void MarkSpoke(Net::ConnectionId connection);
    // The connection signed in, or left: it no longer counts.
    void Forget(Net::ConnectionId connection);

    std::size_t Count() const { return _byConnection.size(); }
    // The oldest connection not signed in, if any.
    std::optional<Net::ConnectionId> Oldest() const;

private:
    struct Entry {
        std::uint64_t Order = 0;
        std::string Address;
        bool Spoke = false;
    };

    // The oldest silent connection, else the oldest one that spoke; never `keep`.
    std::optional<Net::ConnectionId> NextToDrop(Net::ConnectionId keep) const;

    Limits _limits;
    std::uint64_t _nextOrder = 0;
    std::map<std::uint64_t, Net::ConnectionId> _byAge;       // silent ones
    std::map<std::uint64_t, Net::ConnectionId> _spokenByAge; // ones that sent a message
    std::unordered_map<Net::ConnectionId, Entry> _byConnection;
    std::unordered_map<std::string, std::size_t> _byAddress;
};

} // namespace Tazmerin::Server
