// Told when a connection takes a live seat in a room or loses it (it left, was kicked, or its
// seat is held after a drop): a server that relays players held elsewhere keeps their node told.
#pragma once

#include <string>

#include "net/transport/transport_types.h"

namespace Tazmerin::Server {

class SeatWatcher {
public:
    virtual ~SeatWatcher() = default;
    // Before the room's first message to the connection.
    virtual void OnSeated(Net::ConnectionId connection, const std::string& code) = 0;
    virtual void OnUnseated(Net::ConnectionId connection) = 0;
};

} // namespace Tazmerin::Server
