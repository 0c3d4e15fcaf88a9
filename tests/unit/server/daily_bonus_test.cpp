// The daily bonus's day arithmetic: consecutive days count up to 7 and start again, a gap
// starts again, and the same day counts nothing.
#include <gtest/gtest.h>

#include "server/accounts/daily_bonus.h"

namespace {

using namespace Tazmerin::Server;

// One sign-in: the stored state before it, the day number it happens on, and what CountSignIn must
// return. A day of 0 means that the sign-in counted nothing.
struct ClaimCase {
    const char* name;
    ClaimState before;
    std::int64_t today;
    int day;          // the day reached
    int streakAfter;  // what is stored
    std::optional<std::int64_t> lastDayAfter;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of its raw bytes.
void PrintTo(const ClaimCase& value, std::ostream* out) { *out << value.name; }

class DailyBonusDays : public ::testing::TestWithParam<ClaimCase> {};

TEST_P(DailyBonusDays, CountConsecutiveSignIns)
{
    const ClaimCase& c = GetParam();
    const Claim claim = CountSignIn(c.before, c.today);
    EXPECT_EQ(claim.Day, c.day);
    EXPECT_EQ(claim.Next.Streak, c.streakAfter);
    EXPECT_EQ(claim.Next.LastDay, c.lastDayAfter);
}

// From {6, 100}, day 101 is one later, so the streak becomes 7; from {7, 100} it wraps to 1. Day
// 99 after day 100 leaves the state at 100: were 99 stored, the return of day 100 would count a
// second time.
INSTANTIATE_TEST_SUITE_P(
    Days, DailyBonusDays,
    ::testing::Values(ClaimCase{"FirstSignInEver", {0, std::nullopt}, 100, 1, 1, 100},
                      ClaimCase{"NextDay", {1, 100}, 101, 2, 2, 101},
                      ClaimCase{"SixthToSeventh", {6, 100}, 101, 7, 7, 101},
                      ClaimCase{"AfterTheSeventhStartsAgain", {7, 100}, 101, 1, 1, 101},
                      ClaimCase{"SameDayCountsNothing", {3, 100}, 100, 0, 3, 100},
                      ClaimCase{"SameDayAfterTheSeventh", {7, 100}, 100, 0, 7, 100},
                      ClaimCase{"OneDayMissedStartsAgain", {4, 100}, 102, 1, 1, 102},
                      ClaimCase{"LongGapStartsAgain", {6, 100}, 400, 1, 1, 400},
                      ClaimCase{"ClockWentBackCountsNothing", {2, 100}, 99, 0, 2, 100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DailyBonus, EveryDayRewardsAndOnlyTheSeventhUnlocksAnAvatar)
{
    for (int day = 1; day <= kBonusDays; ++day) {
        const DailyReward& reward = RewardOfDay(day);
        // The sum is checked because a day may give only coins or only emeralds.
        EXPECT_GT(reward.Coins + reward.Emeralds, 0) << day;
        EXPECT_EQ(reward.Avatar, day == kBonusDays) << day;
    }
    // Day 0 is CountSignIn's answer when nothing counts, so callers must rule it out before asking
    // for a reward.
    EXPECT_THROW(RewardOfDay(0), std::out_of_range);
    EXPECT_THROW(RewardOfDay(8), std::out_of_range);
}

TEST(DailyBonus, DaysAreUtcCalendarDays)
{
    using namespace std::chrono;
    const sys_days day = 2024y / March / 9;
    // A sys_days value is midnight UTC, so 23:59 later is still the same day and 24 hours later is
    // the next.
    EXPECT_EQ(UtcDay(day), UtcDay(day + hours(23) + minutes(59)));
    EXPECT_EQ(UtcDay(day + hours(24)), UtcDay(day) + 1);
    // Fixes the origin as well: 1 January 1970 is day 0.
    EXPECT_EQ(UtcDay(sys_days(1970y / January / 2)), 1);
}

} // namespace
