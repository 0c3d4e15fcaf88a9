// What the match controller hands the win screen when the server names the winner: the winner,
// what the local player earned, the runners-up, a few best-of-the-match statistics, and the
// seconds until the client returns to the room. The win screen's controller implements it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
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
    std::vector<TazmerinServer::Common::Player> Players;
};

struct WinScreenOwnedStat {
    std::string Owner;
    std::string Stat;
    std::string Value;
};

class WinScreen : public Tazmerin::Engine::Behaviour {
public:
    virtual void SetStats(const WinScreenDetails& details) = 0;
    virtual void AddStat(const WinScreenOwnedStat& stat) = 0;
    virtual void ShowWinScreen(int duration) = 0;
};
