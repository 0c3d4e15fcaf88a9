/*
 * Works out which bonus day a sign-in reaches from the stored claim state and the current UTC day,
 * and looks up that day's reward.
 */
#include "server/accounts/daily_bonus.h"

#include <stdexcept>

namespace Tazmerin::Server {

const DailyReward& RewardOfDay(int day)
{
    if (day < 1 || day > kBonusDays) {
        throw std::out_of_range("no daily bonus day " + std::to_string(day));
    }
    return TazmerinServer::Common::kDailyRewards[static_cast<std::size_t>(day - 1)];
}

Claim CountSignIn(const ClaimState& state, std::int64_t today)
{
    // Day 0 has no reward: RewardOfDay throws for it, so check the day before asking.
    if (state.LastDay && today <= *state.LastDay) {
        return {0, state};
    }
    // With streak 3 reached on day 100, day 101 gives 4 and day 102 gives 1; after streak 7 the
    // next day gives 1.
    const bool continues = state.LastDay && today == *state.LastDay + 1 && state.Streak >= 1 && state.Streak < kBonusDays;
    const int day = continues ? state.Streak + 1 : 1;
    return {day, {day, today}};
}

std::int64_t UtcDay(std::chrono::system_clock::time_point time)
{
    return std::chrono::floor<std::chrono::days>(time).time_since_epoch().count();
}

} // namespace Tazmerin::Server
