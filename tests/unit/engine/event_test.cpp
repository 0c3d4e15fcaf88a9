// Event: subscription order and changes to the handler list while it is being raised.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/event.h"

namespace Tazmerin::Engine {
namespace {

TEST(EventTest, CallsHandlersInSubscriptionOrderAndNothingWithoutHandlers)
{
    Event<int> event;
    // Raising an event that has no handlers must simply return; the 1 never shows up in the calls.
    event.Raise(1);
    std::string calls;
    // The returned Subscription has to be kept in a variable, because dropping it unsubscribes the
    // handler.
    Subscription a = event.Subscribe([&](int v) { calls += "a" + std::to_string(v); });
    Subscription b = event.Subscribe([&](int v) { calls += "b" + std::to_string(v); });
    event.Raise(7);
    EXPECT_EQ(calls, "a7b7");
    EXPECT_EQ(event.HandlerCount(), 2u);
}

TEST(EventTest, DroppingOrResettingASubscriptionUnsubscribes)
{
    Event<> event;
    int calls = 0;
    {
        Subscription scoped = event.Subscribe([&] { ++calls; });
        event.Raise();
    }
    Subscription kept = event.Subscribe([&] { ++calls; });
    kept.Reset();
    // A second Reset has nothing left to remove and must do no harm. The single call counted below
    // comes from the raise inside the scope.
    kept.Reset();
    event.Raise();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(event.Empty());
}

TEST(EventTest, MovedSubscriptionKeepsTheHandlerOnce)
{
    Event<> event;
    int calls = 0;
    Subscription first = event.Subscribe([&] { ++calls; });
    // Both the move constructor and the move assignment are exercised. A registration left behind
    // in a source would give two calls, and one dropped along the way would give none.
    Subscription second = std::move(first);
    Subscription third;
    third = std::move(second);
    EXPECT_FALSE(first.Active());
    EXPECT_TRUE(third.Active());
    event.Raise();
    EXPECT_EQ(calls, 1);
}

TEST(EventTest, HandlerMayUnsubscribeItselfOrALaterOneDuringARaise)
{
    Event<> event;
    std::string calls;
    // Declared ahead of the handlers so that the lambdas can capture them by reference and reset
    // them while running.
    Subscription a, b, c;
    a = event.Subscribe([&] { calls += "a"; a.Reset(); });
    b = event.Subscribe([&] { calls += "b"; c.Reset(); });
    c = event.Subscribe([&] { calls += "c"; });
    event.Raise();
    event.Raise();
    // In the first raise a removes itself and b removes c before its turn, giving "ab". The second
    // raise finds only b.
    EXPECT_EQ(calls, "abb");
}

TEST(EventTest, HandlerSubscribedDuringARaiseWaitsForTheNextOne)
{
    Event<> event;
    std::string calls;
    std::vector<Subscription> added;
    Subscription a = event.Subscribe([&] {
        calls += "a";
        added.push_back(event.Subscribe([&] { calls += "n"; }));
    });
    event.Raise();
    EXPECT_EQ(calls, "a");
    event.Raise();
    // Every run of a adds one more handler. The second raise calls a and the n added by the first
    // raise, while the newest n waits again.
    EXPECT_EQ(calls, "aan");
}

TEST(EventTest, NestedRaiseSeesTheSameHandlers)
{
    Event<int> event;
    std::string calls;
    Subscription a = event.Subscribe([&](int depth) {
        calls += "a" + std::to_string(depth);
        if (depth == 0) {
            // The depth test stops the recursion after one level. The inner raise runs to its end
            // before the outer one goes on to b0.
            event.Raise(1);
        }
    });
    Subscription b = event.Subscribe([&](int depth) { calls += "b" + std::to_string(depth); });
    event.Raise(0);
    EXPECT_EQ(calls, "a0a1b1b0");
}

TEST(EventTest, EventDestroyedBeforeItsSubscriptionsOrDuringARaise)
{
    Subscription survivor;
    {
        Event<> event;
        survivor = event.Subscribe([] {});
    }
    EXPECT_FALSE(survivor.Active());
    // Resetting after the event is gone must not reach into the destroyed event.
    survivor.Reset();

    auto owned = std::make_unique<Event<>>();
    int later = 0;
    // This handler deletes the event from within its own Raise, so the raise must not depend on
    // the event object afterwards.
    Subscription killer = owned->Subscribe([&] { owned.reset(); });
    Subscription after = owned->Subscribe([&] { ++later; });
    owned->Raise();
    EXPECT_EQ(owned, nullptr);
    EXPECT_EQ(later, 1); // handlers of the raise in progress still run
}

TEST(EventTest, SubscriptionSetDropsAllTogether)
{
    Event<> first, second;
    int calls = 0;
    SubscriptionSet set;
    set += first.Subscribe([&] { ++calls; });
    set += second.Subscribe([&] { ++calls; });
    set.Clear();
    first.Raise();
    second.Raise();
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace Tazmerin::Engine
