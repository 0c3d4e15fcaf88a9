// A yes/no question: the No button runs OnCancel, the Yes button OnSubmit (each when set), then
// the popup hides. By default it answers to no key, so a stray Return cannot decide for the
// player; a question the player opened on purpose (signing out, deleting the account) sets
// AnswersKeys, and then Return or keypad Enter say yes and Escape says no. A question asked over
// a running game sets EscapeSaysNo (Escape closes it, Return stays the game's) and KeepsTyping
// (the game below goes on taking letters). Its texts are fixed when it is built.
#pragma once

#include <functional>
#include <string>

#include "ui/popups/popup.h"

namespace Tazmerin::Engine {
class Input;
}

class QuestionPopup final : public IPopup {
public:
    explicit QuestionPopup(std::string message);

    std::function<void()> OnSubmit;
    std::function<void()> OnCancel;
    bool AnswersKeys = false;
    bool EscapeSaysNo = false;
    bool KeepsTyping = false;

    const std::string& Message() const { return _message; }
    const std::string& OkMessage() const { return _okMessage; }
    const std::string& CancelMessage() const { return _cancelMessage; }

    void Submit();
    void Cancel();

    void Initialize(IPopupManager& manager, Tazmerin::Engine::Node& content) override;
    void Cleanup() override {}
    void Update() override;
    bool KeepsScreenTyping() const override { return KeepsTyping; }

private:
    std::string _message;
    std::string _okMessage;
    std::string _cancelMessage;
    IPopupManager* _manager = nullptr;
    const Tazmerin::Engine::Input* _input = nullptr;
};
