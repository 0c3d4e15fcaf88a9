// What the win screen is given: the winner, what the local player earned in the match, the
// players to list below the winner, and the best-of-the-match statistics.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "protocol/records.h"

namespace Tazmerin::Engine {
class Sprite;
}

struct WinScreenDetails {
    std::shared_ptr<Tazmerin::Engine::Sprite> FirstPlaceAvatar;
    std::string FirstPlaceOwner;
    std::string FirstPlaceScore;
    std::int32_t EarnedXP = 0;
    std::int32_t EarnedCoin = 0;
    std::int32_t EarnedEmerald = 0;
    // In display order.
    std::vector<TazmerinServer::Common::Player> Players;
};

struct WinScreenOwnedStat {
    std::string Owner;
    // Already translated.
    std::string Stat;
    std::string Value;
};
