// The celebration of a newly unlocked avatar: a chest slides in, the avatar rises out of it in
// front of a turning light, the title drops in and a close button grows; closing removes it.
// Several may be open at once.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/weak.h"
#include "engine/tween/tween.h"
#include "ui/overlay/canvas_utilities.h"

namespace Tazmerin::Engine {
class Button;
class CanvasGroup;
class Image;
class Mask;
class Sprite;
class Text;
} // namespace Tazmerin::Engine

class NewAvatarUnlockedPopup final : public NewAvatarNotice {
public:
    static constexpr float kLightDegreesPerSecond = 100.0f;
    static constexpr float kChestSeconds = 0.5f;
    static constexpr float kRiseDelaySeconds = 1.5f;
    static constexpr float kRiseSeconds = 1.0f;
    static constexpr float kSettleY = -40.0f;
    static constexpr float kSettleSeconds = 0.4f;
    static constexpr float kChestShrinkSeconds = 0.3f;
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr float kTitleY = -80.0f;
    static constexpr float kTitleSeconds = 1.0f;
    static constexpr float kCloseGrowSeconds = 0.5f;

    Tazmerin::Engine::Weak<Tazmerin::Engine::CanvasGroup> CanvasGroup;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Image> Background;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> Title;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> BackgroundEffect;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Image> AvatarImage;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Button> CloseButton;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Mask> rectMask;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> ChestRect;

    // Plays the unlock sound and runs the whole show for `avatar`.
    void Init(std::shared_ptr<Tazmerin::Engine::Sprite> avatar);
    // The overlay's entry point (CanvasUtilities::ShowNewAvatarUnlocked): the same as Init.
    void Initialize(std::shared_ptr<Tazmerin::Engine::Sprite> avatar) override { Init(std::move(avatar)); }
    // Stops every animation and removes the popup.
    void Close();

private:
    void RiseOutOfChest();

    Tazmerin::Engine::Tween _rotation;
    Tazmerin::Engine::Sequence _sequence;
    Tazmerin::Engine::Subscription _close;
};
