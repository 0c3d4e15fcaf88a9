/*
 * Builds the dialog in Initialize and turns toggle changes into language switches that come back
 * to it through the event bus. A toggle switched on stores the language, selects the locale and
 * raises OnLanguageChanged; the subscription taken in the constructor then rewrites the labels.
 * Elements needed later are held as weak references and checked before use, so a missing one is
 * skipped. OK and the keys polled in Update lead to Submit and on to Close, where a flag lets the
 * popup be hidden only once.
 */
#include "signin/menu_settings_popup.h"

#include <cstdint>
#include <string_view>

#include "engine/core/application.h"
#include "engine/core/node.h"
#include "engine/services/clipboard.h"
#include "engine/services/log.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_context.h"
#include "session/event_bus.h"
#include "session/localization/language.h"
#include "session/user_data.h"
#include "signin/menu_controller.h"
#include "ui/overlay/canvas_utilities.h"
#include "ui/popups/popup_elements.h"
#include "ui/popups/popup_keys.h"

namespace Engine = Tazmerin::Engine;

namespace {

constexpr std::uint8_t kEnglish = 0;
constexpr std::uint8_t kTurkish = 1;

// A null button, or one without a text component, is passed over, so callers can hand in the
// result of Get() unchecked.
void SetLabel(PopupButton* button, std::string_view key)
{
    if (Engine::Text* label = button != nullptr ? button->TextComponent() : nullptr) {
        label->SetText(Language::Get(key));
    }
}

void SetLabel(PopupToggle* toggle, std::string_view key)
{
    if (Engine::Text* label = toggle != nullptr ? toggle->Text.Get() : nullptr) {
        label->SetText(Language::Get(key));
    }
}

void ShowIcon(PopupToggle* toggle, SpriteTag tag)
{
    const CanvasUtilities* overlay = CanvasUtilities::Instance();
    if (auto sprite = overlay != nullptr ? overlay->GetSprite(tag) : nullptr; sprite && toggle != nullptr) {
        toggle->SetIcon(std::move(sprite));
    }
}

// Stores the interface language, selects its locale and tells everything that shows texts.
void SwitchLanguage(std::uint8_t language, std::size_t locale)
{
    UserData::SetUILanguage(language);
    Language::SelectLocale(locale);
    // Raised last, because RefreshUILanguage fetches its texts with Language::Get and would
    // otherwise read them from the previous locale.
    EventBus::OnLanguageChanged.Raise();
}

} // namespace

// The subscription starts before Initialize has created any element; a language change in that
// time finds only null references and changes nothing.
MenuSettingsPopup::MenuSettingsPopup()
    : _languageChanged(EventBus::OnLanguageChanged.Subscribe([this] { RefreshUILanguage(); }))
{
}

void MenuSettingsPopup::Initialize(IPopupManager& popupManager, Engine::Node& content)
{
    manager = &popupManager;
    _content = content;
    title = popupManager.InstantiateElement<PopupText>(content);
    AddLanguageToggles(content);
    logoutButton = popupManager.InstantiateElement<PopupButton>(content);
    if (PopupButton* logout = logoutButton.Get()) {
        logout->GetNode().SetName("LogoutButton");
        // The click only asks the menu to sign out. The popup stays open until the menu runs the
        // callback from Closer.
        logout->Initialize(Language::Get("LOGOUT"), [this] {
            if (MenuController* menu = Menu.Get()) {
                menu->AskToSignOut(Closer());
            }
        });
    }
    // Has to follow AddLanguageToggles, since it reads langTR and langEN.
    FollowLanguageToggles();
    if (PopupButton* remove = popupManager.InstantiateElement<PopupButton>(content)) {
        remove->GetNode().SetName("DeleteAccountButton");
        remove->Initialize(Language::Get("DELETE_MY_ACCOUNT"), [this] {
            if (MenuController* menu = Menu.Get()) {
                menu->AskToDeleteAccount(Closer());
            }
        });
    }
    _showPasswordButton = popupManager.InstantiateElement<PopupButton>(content);
    if (PopupButton* show = _showPasswordButton.Get()) {
        show->GetNode().SetName("ShowDevicePasswordButton");
        show->Initialize(Language::Get("SHOW_DEVICE_PASS"), [this] { ShowDevicePassword(); });
    }
    submit = popupManager.InstantiateElement<PopupButton>(content);
    if (PopupButton* ok = submit.Get()) {
        ok->GetNode().SetName("SubmitButton");
        ok->Initialize(Language::Get("POPUP_OK"), [this] { Submit(); });
    }
    // Gives the title and the toggles their first texts; they were instantiated above without any.
    RefreshUILanguage();
}

void MenuSettingsPopup::AddLanguageToggles(Engine::Node& content)
{
    PopupToggleGroup* group = manager->InstantiateElement<PopupToggleGroup>(content);
    Engine::Node* row = group != nullptr ? group->Content.Get() : nullptr;
    // Without the row, langTR and langEN stay null, and the rest of the dialog is built without
    // language toggles.
    if (row == nullptr) {
        return;
    }
    langTR = manager->InstantiateElement<PopupToggle>(*row);
    langEN = manager->InstantiateElement<PopupToggle>(*row);
    for (PopupToggle* toggle : {langTR.Get(), langEN.Get()}) {
        if (Engine::Toggle* control = toggle != nullptr ? toggle->Toggle.Get() : nullptr) {
            control->SetGroup(group->ToggleGroup());
        }
    }
    if (langTR) {
        langTR->GetNode().SetName("TurkishToggle");
    }
    if (langEN) {
        langEN->GetNode().SetName("EnglishToggle");
    }
    ShowIcon(langEN.Get(), SpriteTag::ENGLISHICON);
    ShowIcon(langTR.Get(), SpriteTag::TURKISHICON);
}

// The toggle of the stored language starts on (English for a value that is neither, as the
// interface then shows English); only switching one on changes the language.
void MenuSettingsPopup::FollowLanguageToggles()
{
    Engine::Toggle* turkish = langTR ? langTR->Toggle.Get() : nullptr;
    Engine::Toggle* english = langEN ? langEN->Toggle.Get() : nullptr;
    // A stored 1 picks the Turkish toggle, while 0 or, say, 7 picks the English one. It is
    // switched on before the handlers below are subscribed, so opening the dialog does not store
    // and announce the language again.
    if (Engine::Toggle* current = UserData::UILanguage() == kTurkish ? turkish : english) {
        current->SetIsOn(true);
    }
    if (turkish != nullptr) {
        // The stored value and the locale position differ: Turkish stores 1 but selects locale 2.
        // The change to off is ignored, so going from one language to the other runs
        // SwitchLanguage once.
        _toggleHandlers += turkish->OnValueChanged.Subscribe([](bool on) {
            if (on) {
                SwitchLanguage(kTurkish, kTurkishLocale);
            }
        });
    }
    if (english != nullptr) {
        _toggleHandlers += english->OnValueChanged.Subscribe([](bool on) {
            if (on) {
                SwitchLanguage(kEnglish, kEnglishLocale);
            }
        });
    }
}

void MenuSettingsPopup::RefreshUILanguage()
{
    SetLabel(langTR.Get(), "LANGUAGE_TURKISH");
    SetLabel(langEN.Get(), "LANGUAGE_ENGLISH");
    SetLabel(submit.Get(), "POPUP_OK");
    if (PopupText* heading = title.Get()) {
        heading->Initialize(Language::Get("LANGUAGE"), Engine::TextAnchor::UpperLeft);
    }
    SetLabel(logoutButton.Get(), "LOGOUT");
}

void MenuSettingsPopup::ShowDevicePassword()
{
    Engine::Node* content = _content.Get();
    if (content == nullptr || manager == nullptr) {
        return;
    }
    // Hidden before the password is added, so that a second click cannot add another text and copy
    // button.
    if (PopupButton* show = _showPasswordButton.Get()) {
        show->GetNode().SetActive(false);
    }
    _passwordText = manager->InstantiateElement<PopupText>(*content);
    if (PopupText* text = _passwordText.Get()) {
        text->GetNode().SetName("DevicePasswordText");
        text->Initialize(UserData::DevicePassword(), Engine::TextAnchor::UpperLeft);
    }
    _copyButton = manager->InstantiateElement<PopupButton>(*content);
    if (PopupButton* copy = _copyButton.Get()) {
        copy->GetNode().SetName("CopyButton");
        copy->Initialize(Language::Get("COPY"), [this] { CopyDevicePassword(); });
    }
}

void MenuSettingsPopup::CopyDevicePassword()
{
    Engine::Node* content = _content.Get();
    Engine::Clipboard* clipboard = content != nullptr ? Engine::UiContext::Of(content->App()).GetClipboard() : nullptr;
    if (clipboard == nullptr) {
        // Saying "copied" with nothing copied would send the player off with an empty clipboard.
        Engine::Log::Error("No clipboard to copy the device password to");
        return;
    }
    clipboard->SetText(UserData::DevicePassword());
    if (PopupText* text = _passwordText.Get()) {
        text->Initialize(Language::Get("ROOMCODE_COPIED"), Engine::TextAnchor::UpperLeft);
    }
    if (PopupButton* copy = _copyButton.Get()) {
        // The content node cannot be null here, because the clipboard was reached through it.
        content->App().Destroy(copy->GetNode());
    }
    _copyButton.Reset();
}

void MenuSettingsPopup::Submit()
{
    // Checked here as well as in Close, so that OnSubmit does not run for a popup that a sign-out
    // or deletion has already closed.
    if (_closed) {
        return;
    }
    if (OnSubmit) {
        OnSubmit();
    }
    Close();
}

void MenuSettingsPopup::Close()
{
    if (_closed || manager == nullptr) {
        return;
    }
    // Set before Hide, so that a call that comes back into Submit or Close while hiding returns at
    // once.
    _closed = true;
    manager->Hide(*this);
}

// The callback holds a weak reference because the menu may keep it longer than the popup lives.
// This needs the popup to be owned by a shared_ptr; otherwise lock() yields null and the callback
// does nothing.
std::function<void()> MenuSettingsPopup::Closer()
{
    return [popup = weak_from_this()] {
        if (auto self = popup.lock()) {
            self->Close();
        }
    };
}

void MenuSettingsPopup::Cleanup()
{
    // Both kinds of subscription end here, so a later language change no longer reaches the
    // labels.
    _languageChanged.Reset();
    _toggleHandlers.Clear();
}

void MenuSettingsPopup::Update()
{
    const Engine::Node* content = _content.Get();
    if (content == nullptr) {
        return;
    }
    const Engine::Input& input = content->App().Input();
    if (PopupKeys::Confirmed(input) || PopupKeys::Cancelled(input)) {
        Submit();
    }
}
