/*
 * Takes a second off per round played, down to the floor: fast in round 9 gives max(10 - 8, 4) =
 * 4.
 */
#include "server/match/turn_timer.h"

#include <algorithm>

namespace Tazmerin::Server {

int TurnTimer::Seconds(int speed, int round)
{
    const int index = speed >= 0 && speed < kSpeeds ? speed : 1;
    const int shrink = std::max(round, 1) - 1;
    return std::max(kFirstRound[index] - shrink, kMinimum[index]);
}

} // namespace Tazmerin::Server
