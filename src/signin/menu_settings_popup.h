// The main menu's settings dialog: the interface language (two toggles that switch it at once),
// sign-out, account deletion, and the device password shown on request with a copy button.
// Its language-dependent labels follow every language change from construction until it is
// hidden. OK, Return, keypad Enter and Escape run OnSubmit (when set) and hide it.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "engine/core/event.h"
#include "engine/core/weak.h"
#include "ui/popups/popup.h"

namespace Tazmerin::Engine {
class Node;
}

class MenuController;
class PopupButton;
class PopupText;
class PopupToggle;

class MenuSettingsPopup final : public IPopup, public std::enable_shared_from_this<MenuSettingsPopup> {
public:
    // The locale positions the two toggles select; position 2 is Turkish as well as 1 (see
    // AvailableLocales), and UILanguage stores 1 for it.
    static constexpr std::size_t kEnglishLocale = 0;
    static constexpr std::size_t kTurkishLocale = 2;

    MenuSettingsPopup();

    Tazmerin::Engine::Weak<PopupText> title;
    Tazmerin::Engine::Weak<PopupToggle> langTR;
    Tazmerin::Engine::Weak<PopupToggle> langEN;
    Tazmerin::Engine::Weak<PopupButton> logoutButton;
    Tazmerin::Engine::Weak<PopupButton> submit;
    IPopupManager* manager = nullptr;
    std::function<void()> OnSubmit;

    // The menu whose account actions the sign-out and deletion buttons start; set before Show.
    Tazmerin::Engine::Weak<MenuController> Menu;

    // Rewrites the title, the toggles', the sign-out and the OK labels in the current language.
    void RefreshUILanguage();

    // What the buttons do.
    void Submit();
    void ShowDevicePassword();
    void CopyDevicePassword();

    // The device password's label and its copy button once shown (null before, and the button
    // after a copy).
    PopupText* DevicePasswordText() const { return _passwordText.Get(); }
    PopupButton* CopyButton() const { return _copyButton.Get(); }

    void Initialize(IPopupManager& manager, Tazmerin::Engine::Node& content) override;
    void Cleanup() override;
    void Update() override;

private:
    void AddLanguageToggles(Tazmerin::Engine::Node& content);
    void FollowLanguageToggles();
    // Hides this popup once: after a confirmed sign-out or deletion, or by OK.
    void Close();
    // A callback that closes this popup if it still exists.
    std::function<void()> Closer();

    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> _content;
    Tazmerin::Engine::Weak<PopupButton> _showPasswordButton;
    Tazmerin::Engine::Weak<PopupText> _passwordText;
    Tazmerin::Engine::Weak<PopupButton> _copyButton;
    Tazmerin::Engine::Subscription _languageChanged;
    Tazmerin::Engine::SubscriptionSet _toggleHandlers;
    bool _closed = false;
};
