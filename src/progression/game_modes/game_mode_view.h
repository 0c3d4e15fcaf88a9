// One card of the game-mode selection: the mode's picture, name and description, the "new"
// marker and the control that chooses it. The selection panel fills it in.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/weak.h"

namespace Tazmerin::Engine {
class Button;
class Image;
class Node;
class Sprite;
class Text;
} // namespace Tazmerin::Engine

class GameModeView final : public Tazmerin::Engine::Behaviour {
public:
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> NameText;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> DetailText;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Image> ModeImage;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Button> SelectModeButton;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> NewObject;

    // Shows the texts (literally) and the picture (hidden when there is none), shows or hides the
    // new marker, and calls `onSelect` whenever the select control is used.
    void Initialize(std::string_view name, std::string_view detail, std::shared_ptr<Tazmerin::Engine::Sprite> image, bool isNew,
                    std::function<void()> onSelect);

private:
    Tazmerin::Engine::Subscription _select;
};
