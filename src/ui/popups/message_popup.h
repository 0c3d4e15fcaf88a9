// A message with an OK button: OK, Return, keypad Enter and Escape run OnSubmit (when set) and
// then hide the popup. Its texts are fixed when it is built.
#pragma once

#include <functional>
#include <string>

#include "ui/popups/popup.h"

namespace Tazmerin::Engine {
class Input;
}

class MessagePopup final : public IPopup {
public:
    explicit MessagePopup(std::string message);

    std::function<void()> OnSubmit;

    const std::string& Message() const { return _message; }
    const std::string& OkMessage() const { return _okMessage; }

    // What the OK button does.
    void Submit();

    void Initialize(IPopupManager& manager, Tazmerin::Engine::Node& content) override;
    void Cleanup() override {}
    void Update() override;

private:
    std::string _message;
    std::string _okMessage;
    IPopupManager* _manager = nullptr;
    const Tazmerin::Engine::Input* _input = nullptr;
};
