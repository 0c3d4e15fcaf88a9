// A yes/no question: the No button runs OnCancel, the Yes button OnSubmit (each when set), then
// the popup hides. It answers to no key, so a stray Return cannot decide for the player. Its
// texts are fixed when it is built.
#pragma once

#include <functional>
#include <string>

#include "ui/popups/popup.h"

class QuestionPopup final : public IPopup {
public:
    explicit QuestionPopup(std::string message);

    std::function<void()> OnSubmit;
    std::function<void()> OnCancel;

    const std::string& Message() const { return _message; }
    const std::string& OkMessage() const { return _okMessage; }
    const std::string& CancelMessage() const { return _cancelMessage; }

    void Submit();
    void Cancel();

    void Initialize(IPopupManager& manager, Tazmerin::Engine::Node& content) override;
    void Cleanup() override {}
    void Update() override {}

private:
    std::string _message;
    std::string _okMessage;
    std::string _cancelMessage;
    IPopupManager* _manager = nullptr;
};
