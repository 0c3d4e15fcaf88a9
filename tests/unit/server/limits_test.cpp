// The limits on a connection, on a manual clock: the request budget and the failed sign-ins
// counted per name and per connection over a sliding window.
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
    LoginThrottle throttle{{3, 5, 60s}};
};

TEST_F(LoginThrottleTest, ANameIsLockedAfterItsFailuresFromAnyConnection)
{
    throttle.RecordFailure("ayşe", 1, kStart);
    throttle.RecordFailure("ayşe", 2, kStart + 1s);
    EXPECT_FALSE(throttle.IsBlocked("ayşe", 3, kStart + 2s));
    throttle.RecordFailure("ayşe", 3, kStart + 2s);
    EXPECT_TRUE(throttle.IsBlocked("ayşe", 4, kStart + 3s));
    EXPECT_FALSE(throttle.IsBlocked("deniz", 4, kStart + 3s));
    // The oldest failure leaves the window first.
    EXPECT_TRUE(throttle.IsBlocked("ayşe", 4, kStart + 59s));
    EXPECT_FALSE(throttle.IsBlocked("ayşe", 4, kStart + 60s));
}

TEST_F(LoginThrottleTest, AConnectionIsLockedAfterItsFailuresOnAnyNames)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        throttle.RecordFailure("name" + std::to_string(attempt), 7, kStart);
    }
    EXPECT_TRUE(throttle.IsBlocked("someone", 7, kStart));
    EXPECT_TRUE(throttle.IsBlocked("", 7, kStart));
    EXPECT_FALSE(throttle.IsBlocked("someone", 8, kStart));
    throttle.Forget(7);
    EXPECT_FALSE(throttle.IsBlocked("someone", 7, kStart));
}

TEST_F(LoginThrottleTest, TheRightPasswordClearsTheNameButNotTheConnection)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        throttle.RecordFailure("ayşe", 1, kStart);
    }
    throttle.RecordSuccess("ayşe");
    throttle.RecordFailure("ayşe", 1, kStart);
    throttle.RecordFailure("ayşe", 1, kStart);
    EXPECT_FALSE(throttle.IsBlocked("ayşe", 2, kStart));
    throttle.RecordFailure("other", 1, kStart);
    EXPECT_TRUE(throttle.IsBlocked("ayşe", 1, kStart)); // five on connection 1
}

} // namespace
