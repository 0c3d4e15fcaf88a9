// The limits on a connection, on a manual clock: the request budget and the failed sign-ins
// counted per name and source, per name and per connection, with waits that grow.
#include <gtest/gtest.h>

#include "server/accounts/login_throttle.h"
#include "server/request_limiter.h"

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
    for (int source = 0; source < 5; ++source) {
        throttle.RecordFailure("ayşe", "10.0.1." + std::to_string(source), 20 + source, kStart);
    }
    EXPECT_FALSE(throttle.IsBlocked("ayşe", "10.0.0.7", 1, kStart));
    throttle.RecordFailure("ayşe", "10.0.1.9", 30, kStart);
    EXPECT_TRUE(throttle.IsBlocked("ayşe", "10.0.0.7", 1, kStart + 1s));
    EXPECT_FALSE(throttle.IsBlocked("ayşe", "10.0.0.7", 1, kStart + 2s));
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
    throttle.RecordSuccess("ayşe", "10.0.0.2");
    throttle.RecordFailure("ayşe", "10.0.0.2", 1, kStart);
    throttle.RecordFailure("ayşe", "10.0.0.2", 1, kStart);
    EXPECT_FALSE(throttle.IsBlocked("ayşe", "10.0.0.2", 2, kStart));
    throttle.RecordFailure("other", "10.0.0.2", 1, kStart);
    EXPECT_TRUE(throttle.IsBlocked("ayşe", "10.0.0.2", 1, kStart)); // five on connection 1
}

} // namespace
