// The daily sign-in bonus: consecutive days count 1 to 7, a gap or a finished week starts again
// at day 1, and a second sign-in on the same day counts nothing. Days are UTC calendar days.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "protocol/daily_rewards.h"

namespace Tazmerin::Server {

using TazmerinServer::Common::DailyReward;

inline constexpr int kBonusDays = static_cast<int>(TazmerinServer::Common::kDailyRewards.size());

// The reward of bonus day `day` (1 to 7).
const DailyReward& RewardOfDay(int day);

struct ClaimState {
    int Streak = 0;                     // the day last reached, 0 before the first
    std::optional<std::int64_t> LastDay; // when it was reached
};

struct Claim {
    int Day = 0; // the bonus day reached today, 1 to 7; 0 when today was counted already
    ClaimState Next;
};

// What a sign-in on `today` counts. A day before the last one counted (the clock went back)
// counts nothing and changes nothing.
Claim CountSignIn(const ClaimState& state, std::int64_t today);

// Whole UTC days since 1970-01-01.
std::int64_t UtcDay(std::chrono::system_clock::time_point time);

} // namespace Tazmerin::Server
