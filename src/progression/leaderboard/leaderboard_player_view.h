// One row of the leaderboard below the first place: the place (with a medal for the second and
// third), the avatar, the display name shown literally, the coins and the wins.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/weak.h"
#include "protocol/records.h"

namespace Tazmerin::Engine {
class Image;
class Sprite;
class Text;
} // namespace Tazmerin::Engine

class LeaderboardPlayerView final : public Tazmerin::Engine::Behaviour {
public:
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> DisplayNameLabel;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> WinCountLabel;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> CoinCountLabel;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> PlaceText;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Image> PlaceImage;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Image> AvatarImage;

    // Shows `entry` at `place` (2 for the first row); `medal` null switches the place image off.
    void Show(const TazmerinServer::Common::LeaderboardData& entry, int place, std::shared_ptr<Tazmerin::Engine::Sprite> medal);
};
