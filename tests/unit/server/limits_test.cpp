// The limits on a connection, on a manual clock: the request budget and the failed sign-ins
// counted per name and source, per name and per connection, with waits that grow.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "server/accounts/login_throttle.h"
#include "server/request_limiter.h"
#include "server/server_log.h"
#include "server/unsigned_connections.h"

namespace {

using namespace Tazmerin::Server;
using namespace std::chrono_literals;

const auto kStart = std::chrono::steady_clock::time_point(100s);

TEST(RequestLimiter, AllowsABurstThenTheRate)
{
    RequestLimiter limiter(10, 3, kStart);
    EXPECT_TRUE(limiter.Admit(kStart));
    EXPECT_TRUE(limiter.Admit(kStart));
    EXPECT_TRUE(limiter.Admit(kStart));
    EXPECT_FALSE(limiter.Admit(kStart));
    EXPECT_FALSE(limiter.Admit(kStart + 50ms)); // half a request earned
    EXPECT_TRUE(limiter.Admit(kStart + 100ms));
    EXPECT_FALSE(limiter.Admit(kStart + 100ms));
    // A long pause refills only up to the burst.
    for (int request = 0; request < 3; ++request) {
        EXPECT_TRUE(limiter.Admit(kStart + 60s)) << request;
    }
    EXPECT_FALSE(limiter.Admit(kStart + 60s));
}

class LoginThrottleTest : public ::testing::Test {
protected:
    // Per name 6, per connection 5, a window of 15 minutes, per name and source 3, waits from
    // 2 s doubling up to 60 s.
    LoginThrottle throttle{{6, 5, 900s, 3, 2s, 60s}};
};

TEST_F(LoginThrottleTest, OneSourceOnANameWaitsLongerWithEachFailureButIsNeverLockedForGood)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        throttle.RecordFailure("ayşe", "10.0.0.2", 1 + attempt, kStart);
    }
    EXPECT_FALSE(throttle.IsBlocked("ayşe", "10.0.0.2", 9, kStart));
    throttle.RecordFailure("ayşe", "10.0.0.2", 3, kStart); // the third: 2 s
    EXPECT_TRUE(throttle.IsBlocked("ayşe", "10.0.0.2", 9, kStart + 1s));
    EXPECT_FALSE(throttle.IsBlocked("ayşe", "10.0.0.2", 9, kStart + 2s));
    throttle.RecordFailure("ayşe", "10.0.0.2", 4, kStart + 2s); // the fourth: 4 s
    EXPECT_TRUE(throttle.IsBlocked("ayşe", "10.0.0.2", 9, kStart + 5s));
    EXPECT_FALSE(throttle.IsBlocked("ayşe", "10.0.0.2", 9, kStart + 6s));
    // The owner on another address, and the same address on another name, are not held up.
    EXPECT_FALSE(throttle.IsBlocked("ayşe", "10.0.0.7", 10, kStart + 3s));
    EXPECT_FALSE(throttle.IsBlocked("deniz", "10.0.0.2", 10, kStart + 3s));
}

TEST_F(LoginThrottleTest, TheWaitStopsGrowingAtItsCeilingAndTheWindowStartsItOver)
{
    auto at = kStart;
    for (int attempt = 0; attempt < 10; ++attempt) {
        throttle.RecordFailure("ayşe", "10.0.0.2", 100 + attempt, at);
        at += 1s;
    }
    const auto last = at - 1s;
    EXPECT_TRUE(throttle.IsBlocked("ayşe", "10.0.0.2", 1, last + 59s));
    EXPECT_FALSE(throttle.IsBlocked("ayşe", "10.0.0.2", 1, last + 60s));
    // After a quiet window a failure is the first again: no wait.
    throttle.RecordFailure("ayşe", "10.0.0.2", 1, last + 900s);
    EXPECT_FALSE(throttle.IsBlocked("ayşe", "10.0.0.2", 1, last + 900s));
}

TEST_F(LoginThrottleTest, ANameWaitsOnlyWhenManySourcesFailedOnIt)
{
    throttle.RecordFailure("ayşe", "10.0.0.7", 19, kStart);
    for (int source = 0; source < 4; ++source) {
        throttle.RecordFailure("ayşe", "10.0.1." + std::to_string(source), 20 + source, kStart);
    }
    EXPECT_FALSE(throttle.IsBlocked("ayşe", "10.0.0.7", 1, kStart));
    throttle.RecordFailure("ayşe", "10.0.1.9", 30, kStart);
    // A source that failed on the name itself waits out the name's wait ...
    EXPECT_TRUE(throttle.IsBlocked("ayşe", "10.0.0.7", 1, kStart + 1s));
    EXPECT_FALSE(throttle.IsBlocked("ayşe", "10.0.0.7", 1, kStart + 2s));
    // ... while a source that has not tried yet is heard once.
    EXPECT_FALSE(throttle.IsBlocked("ayşe", "10.0.2.1", 1, kStart + 1s));
}

// 21 sources fail five times each on one name within a second, then one of them fails again
// every 15 minutes: the owner's own address signs in at any time, and another address of the
// owner's is only slowed to one attempt per ceiling, never shut out.
TEST_F(LoginThrottleTest, FailuresFromManySourcesNeverShutTheOwnerOut)
{
    throttle.RecordSuccess("ayşe", "10.0.0.1", 50, kStart - 3600s);
    for (int source = 0; source < 21; ++source) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            throttle.RecordFailure("ayşe", "10.9.0." + std::to_string(source), 100 + source, kStart);
        }
    }
    auto at = kStart;
    for (int quarter = 0; quarter < 8; ++quarter) {
        EXPECT_FALSE(throttle.IsBlocked("ayşe", "10.0.0.1", 1, at)) << quarter;
        EXPECT_FALSE(throttle.IsBlocked("ayşe", "10.0.0.1", 1, at + 1s)) << quarter;
        throttle.RecordFailure("ayşe", "10.0.0.5", 2, at + 2s); // the owner mistypes elsewhere
        EXPECT_TRUE(throttle.IsBlocked("ayşe", "10.0.0.5", 3, at + 3s)) << quarter;
        EXPECT_FALSE(throttle.IsBlocked("ayşe", "10.0.0.5", 3, at + 62s)) << quarter;
        at += 900s;
        throttle.RecordFailure("ayşe", "10.9.0.3", 200 + quarter, at);
    }
}

// Others fail on the name from the owner's own address (a shared network, or a forged
// source) and from 21 more: the owner's device, which signed in before, is not held up, from
// that address or from a new one; only its own failures count against it.
TEST_F(LoginThrottleTest, ADeviceThatSignedInBeforeIsHeldUpOnlyByItsOwnFailures)
{
    throttle.SetDevice(50, "owner-device");
    throttle.RecordSuccess("ayşe", "10.0.0.1", 50, kStart - 3600s);
    throttle.Forget(50);
    for (int attempt = 0; attempt < 5; ++attempt) {
        throttle.RecordFailure("ayşe", "10.0.0.1", 60 + attempt, kStart);
        for (int source = 0; source < 21; ++source) {
            throttle.RecordFailure("ayşe", "10.9.0." + std::to_string(source), 100 + source, kStart);
        }
    }
    // Without the device, the owner's address is held up by the failures made from it.
    EXPECT_TRUE(throttle.IsBlocked("ayşe", "10.0.0.1", 70, kStart + 1s));
    for (const char* address : {"10.0.0.1", "10.0.0.99"}) {
        throttle.SetDevice(71, "owner-device");
        EXPECT_FALSE(throttle.IsBlocked("ayşe", address, 71, kStart + 1s)) << address;
        throttle.Forget(71);
    }
    // Another device, new to the name, gets no such pass.
    throttle.SetDevice(72, "other-device");
    EXPECT_TRUE(throttle.IsBlocked("ayşe", "10.0.0.1", 72, kStart + 1s));
    // The owner's device mistyping three times waits like any source.
    for (int attempt = 0; attempt < 3; ++attempt) {
        throttle.SetDevice(80 + attempt, "owner-device");
        throttle.RecordFailure("ayşe", "10.0.0.1", 80 + attempt, kStart + 2s);
    }
    EXPECT_TRUE(throttle.IsBlocked("ayşe", "10.0.0.1", 80, kStart + 3s));
    EXPECT_FALSE(throttle.IsBlocked("ayşe", "10.0.0.1", 80, kStart + 4s));
}

TEST_F(LoginThrottleTest, TrustLastsOnlySoLongAndOnlyForItsName)
{
    LoginThrottle shortTrust{{.PerName = 2, .PerNameAndSource = 100, .TrustFor = std::chrono::hours(1)}};
    shortTrust.RecordSuccess("ayşe", "10.0.0.1", 50, kStart);
    for (int attempt = 0; attempt < 3; ++attempt) {
        shortTrust.RecordFailure("ayşe", "10.0.0.1", 1, kStart + 3600s);
        shortTrust.RecordFailure("deniz", "10.0.0.1", 2, kStart + 10s);
    }
    EXPECT_TRUE(shortTrust.IsBlocked("ayşe", "10.0.0.1", 9, kStart + 3601s));
    EXPECT_TRUE(shortTrust.IsBlocked("deniz", "10.0.0.1", 9, kStart + 11s));
}

TEST_F(LoginThrottleTest, AConnectionWaitsAfterItsFailuresOnAnyNames)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        throttle.RecordFailure("name" + std::to_string(attempt), "10.0.0.2", 7, kStart);
    }
    EXPECT_TRUE(throttle.IsBlocked("someone", "10.0.0.2", 7, kStart));
    EXPECT_TRUE(throttle.IsBlocked("", "10.0.0.2", 7, kStart));
    EXPECT_FALSE(throttle.IsBlocked("someone", "10.0.0.2", 8, kStart));
    throttle.Forget(7);
    EXPECT_FALSE(throttle.IsBlocked("someone", "10.0.0.2", 7, kStart));
}

TEST_F(LoginThrottleTest, TheRightPasswordClearsTheNameFromItsSourceButNotTheConnection)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        throttle.RecordFailure("ayşe", "10.0.0.2", 1, kStart);
    }
    throttle.RecordSuccess("ayşe", "10.0.0.2", 1, kStart);
    throttle.RecordFailure("ayşe", "10.0.0.2", 1, kStart);
    throttle.RecordFailure("ayşe", "10.0.0.2", 1, kStart);
    EXPECT_FALSE(throttle.IsBlocked("ayşe", "10.0.0.2", 2, kStart));
    throttle.RecordFailure("other", "10.0.0.2", 1, kStart);
    EXPECT_TRUE(throttle.IsBlocked("ayşe", "10.0.0.2", 1, kStart)); // five on connection 1
}

TEST(UnsignedConnections, TheOldestMakeRoomBeyondTheShareAndOneSlotStaysFree)
{
    UnsignedConnections table({.Table = 10, .Share = 4, .PerAddress = 100});
    std::vector<Tazmerin::Net::ConnectionId> dropped;
    std::size_t used = 0;
    for (Tazmerin::Net::ConnectionId connection = 1; connection <= 6; ++connection) {
        const auto decision = table.Arrive(connection, "10.0.0.1", ++used);
        EXPECT_FALSE(decision.Refuse);
        dropped.insert(dropped.end(), decision.Drop.begin(), decision.Drop.end());
        used -= decision.Drop.size();
    }
    EXPECT_EQ(dropped, (std::vector<Tazmerin::Net::ConnectionId>{1, 2}));
    EXPECT_EQ(table.Count(), 4u);
    // Signed in ones no longer count; a table full of them and the newcomer keeps one slot free.
    for (Tazmerin::Net::ConnectionId connection = 3; connection <= 5; ++connection) {
        table.Forget(connection);
    }
    const auto full = table.Arrive(7, "10.0.0.2", 10);
    EXPECT_EQ(full.Drop, (std::vector<Tazmerin::Net::ConnectionId>{6}));
    // The newcomer itself is never dropped.
    EXPECT_TRUE(table.Arrive(8, "10.0.0.3", 11).Drop == std::vector<Tazmerin::Net::ConnectionId>{7});
    EXPECT_TRUE(table.Arrive(9, "10.0.0.3", 12).Drop == std::vector<Tazmerin::Net::ConnectionId>{8});
    EXPECT_EQ(table.Oldest(), 9u);
}

// A flood from a few addresses makes room from its own connections: the one connection of a
// player's address, silent at the sign-in form like the flood's, is never the one to go.
TEST(UnsignedConnections, TheAddressHoldingTheMostGivesUpItsOldestFirst)
{
    UnsignedConnections table({.Table = 64, .Share = 8, .PerAddress = 100});
    std::size_t used = 0;
    const auto arrive = [&](Tazmerin::Net::ConnectionId connection, const std::string& address) {
        const auto decision = table.Arrive(connection, address, ++used);
        EXPECT_FALSE(decision.Refuse) << connection;
        used -= decision.Drop.size();
        return decision.Drop;
    };
    Tazmerin::Net::ConnectionId next = 1;
    for (; next <= 6; ++next) {
        arrive(next, "10.0.0." + std::to_string(2 + next % 2));
    }
    const Tazmerin::Net::ConnectionId player = next++;
    arrive(player, "10.0.0.1");
    for (int more = 0; more < 40; ++more, ++next) {
        const auto dropped = arrive(next, "10.0.0." + std::to_string(2 + next % 2));
        EXPECT_TRUE(std::find(dropped.begin(), dropped.end(), player) == dropped.end()) << "dropped at " << next;
    }
    EXPECT_EQ(table.Count(), 8u);
}

// A player whose sign-in is on its way outlasts the silent connections that came after it.
TEST(UnsignedConnections, SilentOnesGoBeforeOnesThatSpoke)
{
    UnsignedConnections table({.Table = 100, .Share = 3, .PerAddress = 100});
    table.Arrive(1, "10.0.0.1", 1);
    table.MarkSpoke(1);
    table.Arrive(2, "10.0.0.2", 2);
    table.Arrive(3, "10.0.0.3", 3);
    EXPECT_EQ(table.Arrive(4, "10.0.0.4", 4).Drop, (std::vector<Tazmerin::Net::ConnectionId>{2}));
    EXPECT_EQ(table.Arrive(5, "10.0.0.5", 4).Drop, (std::vector<Tazmerin::Net::ConnectionId>{3}));
    EXPECT_EQ(table.Oldest(), 1u);
    table.MarkSpoke(4);
    table.MarkSpoke(5);
    EXPECT_EQ(table.Arrive(6, "10.0.0.6", 4).Drop, (std::vector<Tazmerin::Net::ConnectionId>{1}));
    table.Forget(4);
    EXPECT_EQ(table.Count(), 2u);
}

TEST(UnsignedConnections, OneAddressIsRefusedBeyondItsShareUntilOneOfItsOwnGoes)
{
    UnsignedConnections table({.Table = 100, .Share = 50, .PerAddress = 2});
    EXPECT_FALSE(table.Arrive(1, "10.0.0.1", 1).Refuse);
    EXPECT_FALSE(table.Arrive(2, "10.0.0.1", 2).Refuse);
    EXPECT_TRUE(table.Arrive(3, "10.0.0.1", 3).Refuse);
    EXPECT_FALSE(table.Arrive(4, "10.0.0.2", 3).Refuse);
    table.Forget(1);
    EXPECT_FALSE(table.Arrive(5, "10.0.0.1", 3).Refuse);
    EXPECT_EQ(table.Count(), 3u);
}

TEST(LineBudget, WritesSoManyLinesOfAKindAndCountsTheRest)
{
    std::vector<std::string> lines;
    ServerLog log([&](std::string_view line) { lines.emplace_back(line); });
    LineBudget budget(log, 3);
    for (int connection = 0; connection < 1000; ++connection) {
        budget.Write("accepted", ServerLog::Level::Info, "connection " + std::to_string(connection) + ": accepted",
                     kStart + std::chrono::milliseconds(connection));
    }
    budget.Write("disconnected", ServerLog::Level::Info, "connection 1: disconnected", kStart);
    EXPECT_EQ(lines.size(), 4u);
    budget.Flush(kStart + 10s);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_NE(lines.back().find("... 997 more \"accepted\" lines in the last 10 s"), std::string::npos) << lines.back();
    EXPECT_EQ(budget.LeftOut(), 997u);
    // A new window writes again.
    budget.Write("accepted", ServerLog::Level::Info, "connection 1001: accepted", kStart + 10s);
    EXPECT_EQ(lines.size(), 6u);
}

} // namespace
