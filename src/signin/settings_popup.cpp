/*
 * Shows two volume sliders whose changes take effect while the dialog is open, so closing has
 * nothing left to save or undo. AddVolume builds each label and slider and connects it to a setter
 * in UserData and to the volume event. The OK button and the cancel key polled in Update both end
 * in Close.
 */
#include "signin/settings_popup.h"

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/application.h"
#include "engine/core/node.h"
#include "session/event_bus.h"
#include "session/localization/language.h"
#include "session/user_data.h"
#include "ui/popups/popup_elements.h"
#include "ui/popups/popup_keys.h"

namespace Engine = Tazmerin::Engine;

namespace {

// A top-left label over a slider that starts at `value` and hands every change to `store`,
// then announces it.
PopupSlider* AddVolume(IPopupManager& manager, Engine::Node& content, std::string_view name, std::string_view key,
                       float value, void (*store)(float))
{
    // A label that cannot be created does not stop the slider from being added.
    if (PopupText* label = manager.InstantiateElement<PopupText>(content)) {
        label->Initialize(Language::Get(key), Engine::TextAnchor::UpperLeft);
    }
    PopupSlider* slider = manager.InstantiateElement<PopupSlider>(content);
    if (slider != nullptr) {
        slider->GetNode().SetName(std::string(name));
        slider->Initialize(value, [store](float changed) {
            // Stored before the event is raised, so that listeners reading the volume from
            // UserData get the new value.
            store(changed);
            EventBus::OnVolumeChanged.Raise();
        });
    }
    return slider;
}

} // namespace

void SettingsPopup::Initialize(IPopupManager& popupManager, Engine::Node& content)
{
    manager = &popupManager;
    _content = content;
    if (PopupText* title = popupManager.InstantiateElement<PopupText>(content)) {
        title->Initialize(Language::Get("SETTINGS_SETTINGS"), Engine::TextAnchor::MiddleCenter);
    }
    _sound = AddVolume(popupManager, content, "SoundSlider", "SETTINGS_SOUND", UserData::SFXVolume(), &UserData::SetSFXVolume);
    _bombSound = AddVolume(popupManager, content, "BombSoundSlider", "SETTINGS_BOMB_SOUND", UserData::BombTickingVolume(),
                           &UserData::SetBombTickingVolume);
    PopupHorizontalLayout* row = popupManager.InstantiateElement<PopupHorizontalLayout>(content);
    Engine::Node* buttons = row != nullptr ? row->Content.Get() : nullptr;
    // Without the row there is no OK button, but Update can still close the dialog.
    if (buttons == nullptr) {
        return;
    }
    if (PopupButton* ok = popupManager.InstantiateElement<PopupButton>(*buttons)) {
        ok->GetNode().SetName("OkButton");
        ok->Initialize(Language::Get("POPUP_OK"), [this] { Close(); });
    }
}

// Hiding twice (OK and Escape in one frame) is harmless: the manager ignores a popup it no
// longer shows.
void SettingsPopup::Close()
{
    if (manager != nullptr) {
        manager->Hide(*this);
    }
}

void SettingsPopup::Update()
{
    const Engine::Node* content = _content.Get();
    // The content node leads to the application's input, so no key is polled before Initialize or
    // once the node is gone.
    if (content != nullptr && PopupKeys::Cancelled(content->App().Input())) {
        Close();
    }
}
