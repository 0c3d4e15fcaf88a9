/*
 * Subscribes to the click event of the button on the same node; without a button it does nothing.
 */
#include "audio/button_sound.h"

#include "audio/sound_manager.h"
#include "engine/ui/button.h"

namespace Tovik::UI {

void ButtonSound::Start()
{
    if (auto* button = GetComponent<::Tazmerin::Engine::Button>()) {
        _click = button->OnClick.Subscribe([] { SoundManager::PlayAudio(Sounds::Click, false, 0.5f, false, 1.0f); });
    }
}

} // namespace Tovik::UI
