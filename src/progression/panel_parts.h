// What the progression panels' layouts share: the full-screen backdrop that keeps clicks from
// the menu with a centred card, its title and back control; a button labelled from a text key;
// and a picture that takes no clicks.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/ui/default_controls.h"

namespace Tazmerin::Engine {
class Button;
class Image;
class Node;
class Sprite;
} // namespace Tazmerin::Engine

namespace PanelParts {

inline constexpr float kCardWidth = 1000.0f;
inline constexpr float kCardHeight = 620.0f;

struct Card {
    Tazmerin::Engine::Node& Root;  // full-screen, dimmed
    Tazmerin::Engine::Node& Panel; // the card; children are placed from its lower-left corner
    Tazmerin::Engine::Button& Back;
};

// `rootName` names the root; the title shows the text of `titleKey`.
Card AddCard(Tazmerin::Engine::Node& parent, std::string rootName, std::string_view titleKey);

Tazmerin::Engine::Button& AddButton(Tazmerin::Engine::Node& parent, std::string name, std::string_view key, Tazmerin::Engine::Rect rect,
                                    const Tazmerin::Engine::ControlStyle& style);

Tazmerin::Engine::Image& AddIcon(Tazmerin::Engine::Node& parent, std::string name, Tazmerin::Engine::Rect rect,
                                 std::shared_ptr<Tazmerin::Engine::Sprite> sprite);

} // namespace PanelParts
