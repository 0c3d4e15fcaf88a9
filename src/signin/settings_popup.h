// The sound settings dialog: the effects volume and the bomb-ticking volume, each stored (and
// announced on EventBus::OnVolumeChanged) while its slider moves, so there is nothing to
// confirm. OK and Escape hide it.
#pragma once

#include "engine/core/weak.h"
#include "ui/popups/popup.h"

namespace Tazmerin::Engine {
class Node;
}

class PopupSlider;

class SettingsPopup final : public IPopup {
public:
    IPopupManager* manager = nullptr;

    // The two sliders once built.
    PopupSlider* SoundSlider() const { return _sound.Get(); }
    PopupSlider* BombSoundSlider() const { return _bombSound.Get(); }

    // What OK does.
    void Close();

    void Initialize(IPopupManager& manager, Tazmerin::Engine::Node& content) override;
    void Cleanup() override {}
    void Update() override;

private:
    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> _content;
    Tazmerin::Engine::Weak<PopupSlider> _sound;
    Tazmerin::Engine::Weak<PopupSlider> _bombSound;
};
