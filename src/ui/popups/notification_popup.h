// A short banner, not a dialog: it slides from (0, -340) to (0, -190) in 0.3 seconds, below the
// screens' top bars (the profile and the coin, emerald and crown counters stay readable), shows its
// text while its foreground effect turns (a full turn every 2 seconds), stays `seconds`, slides
// back in 0.3 seconds and destroys itself, `seconds` + 0.3 seconds after it began. All of it
// runs on real time, whatever the game's time scale. Banners shown while others are still up
// stack below them (the overlay gives each a row), so that each stays readable.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/weak.h"
#include "engine/tween/tween.h"

namespace Tazmerin::Engine {
class Node;
class Text;
} // namespace Tazmerin::Engine

class NotificationPopup final : public Tazmerin::Engine::Behaviour {
public:
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr float kSpinSeconds = 2.0f;
    static constexpr Tazmerin::Engine::Vector2 kHiddenPosition{0.0f, -340.0f};
    static constexpr Tazmerin::Engine::Vector2 kShownPosition{0.0f, -190.0f};

    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> Text;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> ForegroundEffect;
    // How far apart stacked banners stand: the banner's height and a gap, set with its look.
    float StackStep = 0.0f;

    // Starts the banner's whole life in stack row `row` (0 at the top); the text is shown literally.
    void Initialize(std::string text, float seconds, int row = 0);
    int Row() const { return _row; }

protected:
    void OnDestroy() override;

private:
    Tazmerin::Engine::Coroutine Run(std::string text, float seconds);

    Tazmerin::Engine::Tween _spin;
    int _row = 0;
};
