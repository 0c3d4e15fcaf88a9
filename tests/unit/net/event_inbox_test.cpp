// The queue between the ENet thread and the polling thread: order, what a callback may do
// while being called, and waking a waiting poller.
#include <gtest/gtest.h>

#include <stdexcept>

#include "net/transport/event_inbox.h"
#include "support/transport_recorder.h"

namespace {

using namespace Tazmerin::Net;
using Tazmerin::Testing::EventRecorder;
using Kind = Tazmerin::Testing::RecordedEvent::Kind;

TEST(EventInbox, DispatchesEveryKindInTheOrderPushed)
{
    EventInbox inbox;
    const std::vector<std::uint8_t> bytes = {1, 2};
    inbox.Push(TransportEvent::Pending(1, {"127.0.0.1", 5000}));
    inbox.Push(TransportEvent::Connected(1, {"127.0.0.1", 5000}));
    inbox.Push(TransportEvent::Message(1, bytes));
    inbox.Push(TransportEvent::Disconnected(1, DisconnectReason::Timeout));
    inbox.Push(TransportEvent::NetworkError(0, "socket failed"));

    EventRecorder recorder;
    // Dispatch returns the number of events it delivered.
    EXPECT_EQ(inbox.Dispatch(recorder), 5u);
    ASSERT_EQ(recorder.Events.size(), 5u);
    const std::vector<Kind> kinds = {Kind::Pending, Kind::Connected, Kind::Message, Kind::Disconnected, Kind::NetworkError};
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(recorder.Events[i].What, kinds[i]) << i;
    }
    EXPECT_EQ(recorder.Events[2].Data, (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(recorder.Events[3].Reason, DisconnectReason::Timeout);
    // Delivered events have left the queue, so a second poll finds nothing.
    EXPECT_EQ(inbox.Dispatch(recorder), 0u);
}

// Pushes more events and polls again from inside its callbacks.
class ReentrantListener : public EventRecorder {
public:
    explicit ReentrantListener(EventInbox& inbox) : _inbox(inbox) {}
    void OnConnected(ConnectionId connection, const PeerAddress& address) override
    {
        EventRecorder::OnConnected(connection, address);
        // Queued before the nested poll, so a result of 0 there means that the poll was refused
        // and not that the queue was empty.
        _inbox.Push(TransportEvent::Connected(connection + 1, {}));
        // Were the nested poll to deliver, each callback would push and deliver another event, and
        // the recursion would not end.
        NestedDispatchCount += _inbox.Dispatch(*this);
    }
    std::size_t NestedDispatchCount = 0;

private:
    EventInbox& _inbox;
};

TEST(EventInbox, EventsPushedDuringADispatchWaitForTheNextOne)
{
    EventInbox inbox;
    inbox.Push(TransportEvent::Connected(1, {}));
    ReentrantListener listener(inbox);
    // Delivers connection 1, whose callback queues connection 2. The next Dispatch delivers that
    // one, which in turn leaves connection 3 waiting.
    EXPECT_EQ(inbox.Dispatch(listener), 1u);
    EXPECT_EQ(listener.NestedDispatchCount, 0u);
    EXPECT_EQ(listener.Events.size(), 1u);
    EXPECT_EQ(inbox.Dispatch(listener), 1u);
    EXPECT_EQ(listener.Events.back().Connection, 2u);
}

class ThrowingListener : public EventRecorder {
public:
    void OnConnected(ConnectionId, const PeerAddress&) override { throw std::runtime_error("handler failed"); }
};

// Dispatch refuses nested polls, so whatever marks it as running has to be cleared when a callback
// throws; otherwise the later poll would return 0.
TEST(EventInbox, AThrowingCallbackDoesNotStopLaterPolls)
{
    EventInbox inbox;
    inbox.Push(TransportEvent::Connected(1, {}));
    ThrowingListener throwing;
    EXPECT_THROW(inbox.Dispatch(throwing), std::runtime_error);
    inbox.Push(TransportEvent::Pending(2, {}));
    EventRecorder recorder;
    // One event, the pending one: the event whose callback threw is not delivered again.
    EXPECT_EQ(inbox.Dispatch(recorder), 1u);
}

TEST(EventInbox, WaitReturnsForAnEventOrAnInterrupt)
{
    EventInbox inbox;
    // A timeout of zero keeps the test from blocking; false means that the time ran out with
    // nothing to report.
    EXPECT_FALSE(inbox.Wait(std::chrono::milliseconds(0)));
    // Called while nobody waits, yet it is remembered for the next Wait.
    inbox.Interrupt();
    EXPECT_TRUE(inbox.Wait(std::chrono::milliseconds(0)));
    EXPECT_FALSE(inbox.Wait(std::chrono::milliseconds(0))); // an interrupt wakes once
    inbox.Push(TransportEvent::Pending(1, {}));
    EXPECT_TRUE(inbox.Wait(std::chrono::milliseconds(0)));
}

} // namespace
