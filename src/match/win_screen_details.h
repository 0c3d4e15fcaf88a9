// What the win screen is given: the winner, what the local player earned in the match (with the
// crown a long match gives its winner), every other player by place with the local one marked,
// and the best-of-the-match statistics.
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
    bool EarnedCrown = false;
    // Everybody but the winner, second place first.
    std::vector<TazmerinServer::Common::Player> Players;
    // The row to mark as the local player's; 0 for none.
    std::int32_t OwnPlayerId = 0;
};

struct WinScreenOwnedStat {
    std::string Owner;
    // Already translated.
    std::string Stat;
    std::string Value;
};
