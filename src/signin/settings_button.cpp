/*
 * Start subscribes to the Button on its own node, and each click looks up the current PopupManager
 * and hands it a fresh SettingsPopup, or does nothing when there is no manager.
 */
#include "signin/settings_button.h"

#include <memory>

#include "engine/core/node.h"
#include "engine/services/log.h"
#include "engine/ui/button.h"
#include "signin/settings_popup.h"
#include "ui/popups/popup_manager.h"

void SettingsButton::Start()
{
    auto* button = GetComponent<Tazmerin::Engine::Button>();
    if (button == nullptr) {
        Tazmerin::Engine::Log::Error("A settings button needs a Button on its node: " + GetNode().Name());
        return;
    }
    _click = button->OnClick.Subscribe([] {
        if (PopupManager* popups = PopupManager::Instance()) {
            popups->Show(std::make_shared<SettingsPopup>());
        }
    });
}
