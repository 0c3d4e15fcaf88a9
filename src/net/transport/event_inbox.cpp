/*
 * Builds transport events and carries them from the thread that produces them to the thread that
 * polls. Push() appends to a queue under the mutex and wakes a waiter; Dispatch() takes the whole
 * queue in one swap and calls the listener with the mutex released, in the order the events were
 * pushed. Wait() sleeps on the same condition variable until there is something to dispatch or
 * Interrupt() raises its flag. The batch being delivered and its flag are used without the mutex,
 * so Dispatch() belongs to a single thread.
 */
#include "net/transport/event_inbox.h"

namespace Tazmerin::Net {

TransportEvent TransportEvent::Pending(ConnectionId connection, PeerAddress address)
{
    TransportEvent event;
    event.What = Kind::Pending;
    event.Connection = connection;
    event.Address = std::move(address);
    return event;
}

TransportEvent TransportEvent::Connected(ConnectionId connection, PeerAddress address)
{
    // The two kinds carry the same fields, so the pending event is built and relabelled.
    TransportEvent event = Pending(connection, std::move(address));
    event.What = Kind::Connected;
    return event;
}

namespace {

TransportEvent ForConnection(TransportEvent::Kind what, ConnectionId connection)
{
    TransportEvent event;
    event.What = what;
    event.Connection = connection;
    return event;
}

} // namespace

TransportEvent TransportEvent::Disconnected(ConnectionId connection, DisconnectReason reason)
{
    TransportEvent event = ForConnection(Kind::Disconnected, connection);
    event.Reason = reason;
    return event;
}

TransportEvent TransportEvent::Message(ConnectionId connection, std::span<const std::uint8_t> data)
{
    TransportEvent event = ForConnection(Kind::Message, connection);
    event.Data.assign(data.begin(), data.end());
    return event;
}

TransportEvent TransportEvent::Device(ConnectionId connection, std::string deviceId)
{
    TransportEvent event = ForConnection(Kind::Device, connection);
    event.Description = std::move(deviceId);
    return event;
}

TransportEvent TransportEvent::KeepAlive(ConnectionId connection) { return ForConnection(Kind::KeepAlive, connection); }

TransportEvent TransportEvent::NetworkError(int code, std::string description)
{
    TransportEvent event;
    event.What = Kind::NetworkError;
    event.ErrorCode = code;
    event.Description = std::move(description);
    return event;
}

void EventInbox::Push(TransportEvent event)
{
    {
        std::lock_guard lock(_mutex);
        _queued.push_back(std::move(event));
    }
    // Notified after the lock is released, so that the woken thread does not at once block on the
    // mutex.
    _ready.notify_one();
}

std::size_t EventInbox::Dispatch(TransportListener& listener)
{
    // A nested call would swap the vector that the outer loop is still iterating over.
    if (_inDispatch) {
        return 0;
    }
    {
        std::lock_guard lock(_mutex);
        if (_queued.empty()) {
            return 0;
        }
        // The batch is empty here, so the queue gets an empty vector back. With the lock released
        // before delivery, a slow callback does not hold up Push(), and a callback may push events
        // itself.
        _dispatching.swap(_queued);
    }
    // Reset even when a callback throws, so that the next poll still delivers.
    struct DispatchScope {
        EventInbox& Inbox;
        explicit DispatchScope(EventInbox& inbox) : Inbox(inbox) { Inbox._inDispatch = true; }
        ~DispatchScope()
        {
            Inbox._dispatching.clear();
            Inbox._inDispatch = false;
        }
    } scope(*this);
    for (const TransportEvent& event : _dispatching) {
        Deliver(listener, event);
    }
    // The count is read before the scope's destructor empties the batch.
    return _dispatching.size();
}

bool EventInbox::Wait(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(_mutex);
    const auto due = [this] { return !_queued.empty() || _interrupted; };
    // No time to wait: a look, without a timed wait that would still put the thread to sleep.
    const bool woken = timeout <= std::chrono::milliseconds(0) ? due() : _ready.wait_for(lock, timeout, due);
    // One interrupt ends one wait: a flag raised before the call makes it return at once, and a
    // wait that ends for another reason clears it too.
    _interrupted = false;
    return woken;
}

void EventInbox::Interrupt()
{
    {
        std::lock_guard lock(_mutex);
        _interrupted = true;
    }
    _ready.notify_all();
}

void EventInbox::Deliver(TransportListener& listener, const TransportEvent& event)
{
    switch (event.What) {
    case TransportEvent::Kind::Pending:
        listener.OnConnectionPending(event.Connection, event.Address);
        break;
    case TransportEvent::Kind::Connected:
        listener.OnConnected(event.Connection, event.Address);
        break;
    case TransportEvent::Kind::Disconnected:
        listener.OnDisconnected(event.Connection, event.Reason);
        break;
    case TransportEvent::Kind::Message:
        listener.OnMessage(event.Connection, event.Data);
        break;
    case TransportEvent::Kind::Device:
        listener.OnDevice(event.Connection, event.Description);
        break;
    case TransportEvent::Kind::KeepAlive:
        listener.OnKeepAlive(event.Connection);
        break;
    case TransportEvent::Kind::NetworkError:
        listener.OnNetworkError(event.ErrorCode, event.Description);
        break;
    }
}

} // namespace Tazmerin::Net
