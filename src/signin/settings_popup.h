// The settings dialog: the effects volume and the bomb-ticking volume, each stored (and
// announced on EventBus::OnVolumeChanged) while its slider moves, then the window's settings:
// fullscreen and the UI scale (80 to 150 %, in steps of 10), each stored and announced on
// EventBus::OnDisplayChanged as it changes. There is nothing to confirm; OK and Escape hide it.
#pragma once

#include "engine/core/event.h"
#include "engine/core/weak.h"
#include "ui/popups/popup.h"

namespace Tazmerin::Engine {
class Node;
}

class PopupSlider;
class PopupText;
class PopupToggle;

class SettingsPopup final : public IPopup {
public:
    IPopupManager* manager = nullptr;

    // The two sliders once built.
    PopupSlider* SoundSlider() const { return _sound.Get(); }
    PopupSlider* BombSoundSlider() const { return _bombSound.Get(); }
    PopupToggle* FullscreenToggle() const { return _fullscreen.Get(); }
    PopupSlider* UIScaleSlider() const { return _uiScale.Get(); }

    // What OK does.
    void Close();

    void Initialize(IPopupManager& manager, Tazmerin::Engine::Node& content) override;
    void Cleanup() override {}
    void Update() override;

private:
    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> _content;
    Tazmerin::Engine::Weak<PopupSlider> _sound;
    Tazmerin::Engine::Weak<PopupSlider> _bombSound;
    Tazmerin::Engine::Weak<PopupToggle> _fullscreen;
    Tazmerin::Engine::Weak<PopupSlider> _uiScale;
    Tazmerin::Engine::Weak<PopupText> _uiScaleLabel;
    Tazmerin::Engine::Subscription _fullscreenChanged;
    Tazmerin::Engine::Subscription _displayChanged;

    void AddDisplaySettings(IPopupManager& manager, Tazmerin::Engine::Node& content);
};
