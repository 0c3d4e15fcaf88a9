// PLACEHOLDER (replaced by the settings-popups branch at merge).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include "ui/popups/popup.h"
class SuggestWordPopup final : public IPopup {
public:
    std::function<void(const std::string&, std::uint8_t)> OnSubmit;
    void Initialize(IPopupManager&, Tazmerin::Engine::Node&) override {}
    void Cleanup() override {}
    void Update() override {}
};
