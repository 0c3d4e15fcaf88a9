// The daily bonus panel: a row of day tiles, day 1 first, with the days reached marked, a light
// turning behind them and the claim control. Claiming reports OnClaimed once, fades the panel
// out and removes it.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/weak.h"
#include "engine/tween/tween.h"

namespace Tazmerin::Engine {
class Button;
class CanvasGroup;
class Image;
class Node;
} // namespace Tazmerin::Engine

class DailyBonusView final : public Tazmerin::Engine::Behaviour {
public:
    static constexpr float kFadeInSeconds = 0.5f;
    static constexpr float kFadeOutSeconds = 0.3f;
    static constexpr float kDestroyDelaySeconds = 0.5f;

    Tazmerin::Engine::Weak<Tazmerin::Engine::CanvasGroup> CanvasGroup;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> BackgroundEffect;
    // Each tile has a fading group of its own and, as its last child, the check mark.
    std::vector<Tazmerin::Engine::Weak<Tazmerin::Engine::Image>> Days;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Button> ClaimButton;

    Tazmerin::Engine::Event<> OnClaimed;

    // Marks tile `day` (0 for day 1) reached: check mark green, tile opaque and in its own colours.
    void MarkReached(std::size_t day);
    void OnClaimButtonClicked();
    bool Claimed() const { return _claimed; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Tazmerin::Engine::Tween _rotation;
    Tazmerin::Engine::Subscription _claim;
    bool _claimed = false;
};
