// The queue between a transport's ENet thread and the thread that polls it: events are pushed
// as they happen and reach a listener only through Dispatch(), in order.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "net/transport/transport_types.h"

namespace Tazmerin::Net {

struct TransportEvent {
    enum class Kind : std::uint8_t { Pending, Connected, Device, Disconnected, Message, KeepAlive, NetworkError };

    static TransportEvent Pending(ConnectionId connection, PeerAddress address);
    static TransportEvent Connected(ConnectionId connection, PeerAddress address);
    static TransportEvent Disconnected(ConnectionId connection, DisconnectReason reason);
    static TransportEvent Message(ConnectionId connection, std::span<const std::uint8_t> data);
    static TransportEvent Device(ConnectionId connection, std::string deviceId);
    static TransportEvent KeepAlive(ConnectionId connection);
    static TransportEvent NetworkError(int code, std::string description);

    Kind What = Kind::Message;
    ConnectionId Connection = 0;
    DisconnectReason Reason = DisconnectReason::Closed;
    PeerAddress Address;
    std::vector<std::uint8_t> Data;
    int ErrorCode = 0;
    std::string Description; // a network error's, or the device id
};

class EventInbox {
public:
    void Push(TransportEvent event);

    // Hands what was queued before the call to `listener`; events pushed meanwhile wait for the
    // next call. A call from inside a listener callback does nothing. Returns the count handed out.
    std::size_t Dispatch(TransportListener& listener);

    // Blocks until an event is queued, Interrupt() is called or `timeout` passes; true unless
    // the time ran out.
    bool Wait(std::chrono::milliseconds timeout);
    void Interrupt();

private:
    static void Deliver(TransportListener& listener, const TransportEvent& event);

    std::mutex _mutex;
    std::condition_variable _ready;
    std::vector<TransportEvent> _queued;
    bool _interrupted = false;

    // Touched only by the polling thread.
    std::vector<TransportEvent> _dispatching;
    bool _inDispatch = false;
};

} // namespace Tazmerin::Net
