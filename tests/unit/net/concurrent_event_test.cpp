// The connection events: handlers in subscription order, removal during a raise, and
// subscribing and unsubscribing from several threads while the event is raised.
#include "net/concurrent_event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(ConcurrentEvent, CallsHandlersInSubscriptionOrderUntilTheyAreDropped)
{
    ConcurrentEvent<int> event;
    std::vector<std::pair<char, int>> calls;
    // The returned subscription must be kept: the handler is removed when it is reset or
    // destroyed.
    auto a = event.Subscribe([&](int value) { calls.emplace_back('a', value); });
    auto b = event.Subscribe([&](int value) { calls.emplace_back('b', value); });
    auto c = event.Subscribe([&](int value) { calls.emplace_back('c', value); });
    event.Raise(1);
    // Removing the middle handler shows that the remaining two keep their order in the second
    // raise.
    b.Reset();
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::pair<char, int>>{{'a', 1}, {'b', 1}, {'c', 1}, {'a', 2}, {'c', 2}}));
    EXPECT_EQ(event.HandlerCount(), 2u);
}

TEST(ConcurrentEvent, AHandlerRemovedDuringARaiseIsNotCalledAfterwards)
{
    ConcurrentEvent<> event;
    std::vector<std::string> calls;
    // Declared before the first handler, which captures it, and filled in only after that handler
    // is subscribed.
    Tazmerin::Engine::Subscription second;
    auto first = event.Subscribe([&] {
        calls.push_back("first");
        second.Reset();
    });
    second = event.Subscribe([&] { calls.push_back("second"); });
    // Lives outside the handler, because a local subscription would end as soon as the handler
    // returned.
    Tazmerin::Engine::Subscription added;
    auto third = event.Subscribe([&] {
        calls.push_back("third");
        added = event.Subscribe([&] { calls.push_back("added"); });
    });
    // The first handler drops the second before its turn, and the one added by the third waits for
    // a later raise. Handlers subscribe and unsubscribe here, so Raise cannot hold a plain lock
    // they need while calling them.
    event.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
}

TEST(ConcurrentEvent, SubscribersOnManyThreadsNeverLoseOrCorruptTheList)
{
    ConcurrentEvent<> event;
    // Atomic because the handler runs on the raising thread while this thread reads the count at
    // the end.
    std::atomic<int> calls{0};
    auto stays = event.Subscribe([&] { calls.fetch_add(1); });

    constexpr int kThreads = 4;
    constexpr int kRounds = 500;
    std::atomic<bool> done{false};
    std::thread raiser([&] {
        while (!done.load()) {
            event.Raise();
        }
    });
    std::vector<std::thread> subscribers;
    for (int t = 0; t < kThreads; ++t) {
        subscribers.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round) {
                auto subscription = event.Subscribe([] {});
                // Removed by its destructor at the end of the round, while the other one is reset
                // by hand, so both ways of leaving run against the raises.
                auto another = event.Subscribe([] {});
                subscription.Reset();
            }
        });
    }
    for (auto& thread : subscribers) {
        thread.join();
    }
    // Set after the subscribers have joined, so raising goes on through all their changes. The
    // raiser's loop ends on this flag, so it must come before the join.
    done.store(true);
    raiser.join();

    EXPECT_EQ(event.HandlerCount(), 1u);
    // Read once no other thread raises, so exactly one more call is expected.
    const int before = calls.load();
    event.Raise();
    EXPECT_EQ(calls.load(), before + 1);
}

} // namespace
