#include "net/transport/event_inbox.h"

namespace Tazmerin::Net {

void EventInbox::Push(TransportEvent event)
{
    {
        std::lock_guard lock(_mutex);
        _queued.push_back(std::move(event));
    }
    _ready.notify_one();
}

std::size_t EventInbox::Dispatch(TransportListener& listener)
{
    if (_inDispatch) {
        return 0;
    }
    {
        std::lock_guard lock(_mutex);
        if (_queued.empty()) {
            return 0;
        }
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
    return _dispatching.size();
}

bool EventInbox::Wait(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(_mutex);
    const bool woken = _ready.wait_for(lock, timeout, [this] { return !_queued.empty() || _interrupted; });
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
    case TransportEvent::Kind::NetworkError:
        listener.OnNetworkError(event.ErrorCode, event.Description);
        break;
    }
}

} // namespace Tazmerin::Net
