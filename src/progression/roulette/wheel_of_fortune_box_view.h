// One roulette box on screen: its icon, price and selection marker; the panel scales and fades
// it as it is selected and let go.
#pragma once

#include "engine/core/component.h"
#include "engine/core/weak.h"

namespace Tazmerin::Engine {
class Button;
class CanvasGroup;
class Image;
class Node;
class Text;
} // namespace Tazmerin::Engine

class WheelOfFortuneBoxView final : public Tazmerin::Engine::Behaviour {
public:
    Tazmerin::Engine::Weak<Tazmerin::Engine::Image> Image;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Button> Button;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Image> Background;
    // The price.
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> Text;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> Selection;
    Tazmerin::Engine::Weak<Tazmerin::Engine::CanvasGroup> CanvasGroup;
};
