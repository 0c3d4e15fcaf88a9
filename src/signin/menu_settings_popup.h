// PLACEHOLDER (replaced by the settings-popups branch at merge).
#pragma once
#include <functional>
#include "engine/core/weak.h"
#include "ui/popups/popup.h"
class MenuController;
class MenuSettingsPopup final : public IPopup {
public:
    Tazmerin::Engine::Weak<MenuController> Menu;
    std::function<void()> OnSubmit;
    void Initialize(IPopupManager&, Tazmerin::Engine::Node&) override {}
    void Cleanup() override {}
    void Update() override {}
};
