// The turn time by room speed: slow 20 s, normal 15 s, fast 10 s in round 1, a second less each
// new round, never below 8, 6 or 4 seconds.
#pragma once

#include "protocol/limits.h"

namespace Tazmerin::Server {

struct TurnTimer {
    static constexpr int kSpeeds = TazmerinServer::Common::Limits::kSpeeds.Count();
    static constexpr int kFirstRound[kSpeeds] = {20, 15, 10};
    static constexpr int kMinimum[kSpeeds] = {8, 6, 4};

    // Seconds of a turn in `round` (1, 2, ...); a speed out of range counts as normal.
    static int Seconds(int speed, int round);
};

} // namespace Tazmerin::Server
