// One listed player on the win screen: name, avatar, place badge, longest word and score; the
// local player's row is marked.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/weak.h"

namespace Tazmerin::Engine {
class Image;
class Sprite;
class Text;
} // namespace Tazmerin::Engine

class WinScreenPlayerView final : public Tazmerin::Engine::Behaviour {
public:
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> _playerNameText;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Image> _playerIcon;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> _playerScoreTitleText;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> _playerScoreValueText;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Image> _highScoreplaceIcon;
    // Shown instead of the badge for a place that has none: the place number, as "4.".
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> PlaceText;
    // Indexed by place − 1.
    std::vector<std::shared_ptr<Tazmerin::Engine::Sprite>> _highScorePlaceSprites;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> _longestWordText;
    // The row's ground, tinted for the local player.
    Tazmerin::Engine::Weak<Tazmerin::Engine::Image> Ground;
    Tazmerin::Engine::Color OwnColor;
    Tazmerin::Engine::Color OtherColor;

    // `order` is the place − 1. The name is shown literally.
    void SetView(std::string_view name, int order, int score, std::shared_ptr<Tazmerin::Engine::Sprite> playerIcon);
    // The player's longest accepted word (shown literally), and whether the row is the local
    // player's.
    void SetWordAndOwner(std::string_view longestWord, bool own);
    bool IsOwn() const { return _own; }

private:
    bool _own = false;
};
