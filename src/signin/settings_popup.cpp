/*
 * Builds the settings dialog: two volume sliders, a fullscreen toggle, an interface scale slider
 * and an OK button. A change is written to UserData at once and then announced on the EventBus, so
 * closing has nothing left to apply and takes nothing back. The display event also comes back in,
 * which keeps the toggle right when fullscreen changes elsewhere. OK and the cancel key, polled in
 * Update, both end in Close, which needs the manager that Initialize stores.
 */
#include "signin/settings_popup.h"

#include <cmath>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/application.h"
#include "engine/core/node.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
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
    // A label that cannot be made does not hold back the slider; the function returns null only if
    // the slider itself is missing.
    if (PopupText* label = manager.InstantiateElement<PopupText>(content)) {
        label->Initialize(Language::Get(key), Engine::TextAnchor::UpperLeft);
    }
    PopupSlider* slider = manager.InstantiateElement<PopupSlider>(content);
    if (slider != nullptr) {
        slider->GetNode().SetName(std::string(name));
        // The function pointer is captured by value, as the handler runs long after AddVolume has
        // returned. It stores the volume before the event is raised, so that listeners reading
        // UserData find the new one.
        slider->Initialize(value, [store](float changed) {
            store(changed);
            EventBus::OnVolumeChanged.Raise();
        });
    }
    return slider;
}

} // namespace

void SettingsPopup::Initialize(IPopupManager& popupManager, Engine::Node& content)
{
    // Kept for later: Close hides the popup through the manager, and Update reaches the input
    // through the content node.
    manager = &popupManager;
    _content = content;
    if (PopupText* title = popupManager.InstantiateElement<PopupText>(content)) {
        title->Initialize(Language::Get("SETTINGS_SETTINGS"), Engine::TextAnchor::MiddleCenter);
    }
    _sound = AddVolume(popupManager, content, "SoundSlider", "SETTINGS_SOUND", UserData::SFXVolume(), &UserData::SetSFXVolume);
    _bombSound = AddVolume(popupManager, content, "BombSoundSlider", "SETTINGS_BOMB_SOUND", UserData::BombTickingVolume(),
                           &UserData::SetBombTickingVolume);
    AddDisplaySettings(popupManager, content);
    PopupHorizontalLayout* row = popupManager.InstantiateElement<PopupHorizontalLayout>(content);
    Engine::Node* buttons = row != nullptr ? row->Content.Get() : nullptr;
    // Without the row there is no OK button, but the cancel key still closes the popup.
    if (buttons == nullptr) {
        return;
    }
    if (PopupButton* ok = popupManager.InstantiateElement<PopupButton>(*buttons)) {
        ok->GetNode().SetName("OkButton");
        ok->Initialize(Language::Get("POPUP_OK"), [this] { Close(); });
    }
}

// The slider runs over the steps of the scale (0 is 80 %, 7 is 150 %); the label above it says
// the percentage. F11 pressed while the popup is open moves the toggle too.
void SettingsPopup::AddDisplaySettings(IPopupManager& popupManager, Engine::Node& content)
{
    if (PopupToggle* toggle = popupManager.InstantiateElement<PopupToggle>(content)) {
        _fullscreen = toggle;
        toggle->GetNode().SetName("FullscreenToggle");
        if (Engine::Text* label = toggle->Text.Get()) {
            label->SetText(Language::Get("SETTINGS_FULLSCREEN"));
        }
        if (Engine::Toggle* control = toggle->Toggle.Get()) {
            // Set before subscribing and without a notification, so that opening the dialog
            // neither stores the setting nor announces a display change.
            control->SetIsOnWithoutNotify(UserData::Fullscreen());
            _fullscreenChanged = control->OnValueChanged.Subscribe([](bool on) {
                UserData::SetFullscreen(on);
                EventBus::OnDisplayChanged.Raise();
            });
        }
    }
    // This also hears the events raised by the toggle and the scale slider below. Setting the
    // toggle without a notification keeps that from going round in a circle.
    _displayChanged = EventBus::OnDisplayChanged.Subscribe([this] {
        if (Engine::Toggle* control = _fullscreen ? _fullscreen->Toggle.Get() : nullptr) {
            control->SetIsOnWithoutNotify(UserData::Fullscreen());
        }
    });

    _uiScaleLabel = popupManager.InstantiateElement<PopupText>(content);
    // Shows the stored scale, not the slider's position, so it has to run after SetUIScale. The
    // slider's handler keeps its own copy of this function.
    const auto showScale = [this] {
        if (Engine::Text* label = _uiScaleLabel ? _uiScaleLabel->TextComponent() : nullptr) {
            label->SetText(Language::Get("SETTINGS_UI_SCALE", {UserData::UIScale()}));
        }
    };
    if (_uiScaleLabel) {
        // Must come before showScale, since it gives the label an empty text.
        _uiScaleLabel->Initialize("", Engine::TextAnchor::UpperLeft);
        showScale();
    }
    PopupSlider* slider = popupManager.InstantiateElement<PopupSlider>(content);
    if (slider == nullptr) {
        return;
    }
    _uiScale = slider;
    slider->GetNode().SetName("UIScaleSlider");
    // From 80 to 150 in steps of 10 this is 7, the slider's last position.
    constexpr int kSteps = (UserData::kMaxUIScale - UserData::kMinUIScale) / UserData::kUIScaleStep;
    // The range is set before Initialize passes the starting step, so that step meets the scale it
    // belongs to.
    if (Engine::Slider* control = slider->Slider.Get()) {
        control->SetMinValue(0.0f);
        control->SetMaxValue(static_cast<float>(kSteps));
        control->SetWholeNumbers(true);
    }
    // The reverse of the handler's sum: a stored 110 gives (110 - 80) / 10 = 3.
    const float step = static_cast<float>(UserData::UIScale() - UserData::kMinUIScale) / UserData::kUIScaleStep;
    slider->Initialize(step, [showScale](float changed) {
        // Rounded, not cut off: a position of 2.9999 becomes 3 and stores 110, where a plain cast
        // would give 2 and store 100.
        UserData::SetUIScale(UserData::kMinUIScale + static_cast<int>(std::lround(changed)) * UserData::kUIScaleStep);
        showScale();
        EventBus::OnDisplayChanged.Raise();
    });
}

// Hiding twice (OK and Escape in one frame) is harmless: the manager ignores a popup it no
// longer shows.
void SettingsPopup::Close()
{
    // Null until Initialize has run; there is nothing to hide before that.
    if (manager != nullptr) {
        manager->Hide(*this);
    }
}

// Asks for the cancel key on each update. Without a content node there is no way to the input, so
// the check is skipped.
void SettingsPopup::Update()
{
    const Engine::Node* content = _content.Get();
    if (content != nullptr && PopupKeys::Cancelled(content->App().Input())) {
        Close();
    }
}
