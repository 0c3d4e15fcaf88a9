// What both ends of the transport share: the queue of events that ENet's thread fills and that
// only Poll() empties, on the thread that owns the endpoint.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>

#include "net/transport/transport_types.h"

namespace Tazmerin::Net {

class EventInbox;

class TransportEndpoint {
public:
    TransportEndpoint(const TransportEndpoint&) = delete;
    TransportEndpoint& operator=(const TransportEndpoint&) = delete;

    // Hands every queued event to the listener, in order; returns how many.
    std::size_t Poll();

    // Blocks until an event is queued, Interrupt() is called or `timeout` passes (for loops
    // without frames, such as the server's and the bot's); true unless the time ran out.
    bool WaitForEvents(std::chrono::milliseconds timeout);
    // Wakes a WaitForEvents; safe from any thread.
    void Interrupt();

protected:
    explicit TransportEndpoint(TransportListener& listener);
    // Derived ends stop their ENet thread in their own destructor, before the queue goes.
    ~TransportEndpoint();

    EventInbox& Inbox() { return *_inbox; }

private:
    TransportListener& _listener;
    std::unique_ptr<EventInbox> _inbox;
};

} // namespace Tazmerin::Net
