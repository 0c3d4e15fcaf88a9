// What the daily sign-in bonus grants on each day of a streak, days 1 to 7: the server grants
// it and the client's bonus panel shows it, both from this table.
#pragma once

#include <array>

namespace TazmerinServer::Common {

struct DailyReward {
    int Coins = 0;
    int Emeralds = 0;
    bool Avatar = false; // also unlocks an avatar the player does not own yet
};

inline constexpr std::array<DailyReward, 7> kDailyRewards = {{
    {20, 0, false},
    {30, 0, false},
    {40, 1, false},
    {50, 0, false},
    {60, 2, false},
    {80, 0, false},
    {100, 3, true},
}};

} // namespace TazmerinServer::Common
