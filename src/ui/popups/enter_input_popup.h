// A one-line text input with Cancel and OK, OK optionally showing a price. Return or keypad
// Enter do what OK does (submitting the current text, even an empty one); otherwise Escape does
// what Cancel does. OnInitialize lets the caller add elements above the popup's own. Its texts
// are fixed when it is built; it validates nothing (that is the caller's).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ui/popups/popup.h"

namespace Tazmerin::Engine {
class Input;
}

class PopupInput;

class EnterInputPopup final : public IPopup {
public:
    // `Price` becomes `price` when `hasPrice`, otherwise stays -1 (no price shown).
    EnterInputPopup(std::string title, std::string defaultText, std::string placeHolder, bool hasPrice = false,
                    std::int16_t price = -1);

    std::string Title;
    std::string OkText;
    std::string CancelText;
    std::string PlaceHolder;
    std::string DefaultText;
    std::int16_t Price = -1;

    std::function<void(const std::string& text)> OnSubmit;
    std::function<void()> OnCancel;
    std::function<void(IPopupManager& manager, Tazmerin::Engine::Node& content)> OnInitialize;

    // The text in the field now (empty before the popup is shown).
    std::string CurrentText() const;
    PopupInput* Input() const { return _input; }

    void Submit();
    void Cancel();

    void Initialize(IPopupManager& manager, Tazmerin::Engine::Node& content) override;
    void Cleanup() override {}
    void Update() override;

private:
    PopupInput* _input = nullptr;
    IPopupManager* _manager = nullptr;
    const Tazmerin::Engine::Input* _keys = nullptr;
};
