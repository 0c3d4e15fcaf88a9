/*
 * Builds the word-suggestion form from the popup manager's elements and turns its state into one
 * OnSubmit call. Buttons and keys share two paths: Send reads the word and the language, calls
 * OnSubmit and then Close, while Close alone hides the form. The _closed flag guards both, so a
 * form is submitted and hidden at most once. The controls are held weakly and checked before use.
 */
#include "signin/suggest_word_popup.h"

#include <string>

#include "engine/core/application.h"
#include "engine/core/node.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "session/localization/language.h"
#include "session/user_data.h"
#include "ui/popups/popup_elements.h"
#include "ui/popups/popup_keys.h"

namespace Engine = Tazmerin::Engine;

namespace {

// The interface language value that preselects Turkish. UILanguage stores 1 for Turkish, so
// the form starts on English in both interface languages.
constexpr std::uint8_t kTurkishPreselected = 2;

// Returns null when the element could not be made, and the element unlabelled and outside the
// group when it has no toggle control. The group is set before the state, so the toggle is already
// a member when it is switched on.
PopupToggle* AddToggle(IPopupManager& manager, Engine::Node& row, Engine::ToggleGroup* group, std::string_view name,
                       std::string_view key, bool on)
{
    PopupToggle* toggle = manager.InstantiateElement<PopupToggle>(row);
    Engine::Toggle* control = toggle != nullptr ? toggle->Toggle.Get() : nullptr;
    if (control == nullptr) {
        return toggle;
    }
    toggle->GetNode().SetName(std::string(name));
    if (Engine::Text* label = toggle->Text.Get()) {
        label->SetText(Language::Get(key));
    }
    control->SetGroup(group);
    control->SetIsOn(on);
    return toggle;
}

} // namespace

void SuggestWordPopup::Initialize(IPopupManager& popupManager, Engine::Node& content)
{
    manager = &popupManager;
    _content = content;
    if (PopupText* title = popupManager.InstantiateElement<PopupText>(content)) {
        title->Initialize(Language::Get("SUGGEST_WORD"), Engine::TextAnchor::MiddleCenter);
    }
    input = popupManager.InstantiateElement<PopupInput>(content);
    if (PopupInput* field = input.Get()) {
        field->Initialize("", "");
        field->Activate();
    }
    AddLanguageToggles(content);
    PopupHorizontalLayout* row = popupManager.InstantiateElement<PopupHorizontalLayout>(content);
    Engine::Node* buttons = row != nullptr ? row->Content.Get() : nullptr;
    // Without a button row the form still works from the keyboard, since Update needs only
    // _content.
    if (buttons == nullptr) {
        return;
    }
    if (PopupButton* send = popupManager.InstantiateElement<PopupButton>(*buttons)) {
        send->GetNode().SetName("SendButton");
        send->Initialize(Language::Get("POPUP_SEND"), [this] { Send(); });
    }
    if (PopupButton* cancel = popupManager.InstantiateElement<PopupButton>(*buttons)) {
        cancel->GetNode().SetName("CancelButton");
        cancel->Initialize(Language::Get("POPUP_CANCEL"), [this] { Close(); });
    }
}

// Uses the `manager` field, so Initialize has to set that first.
void SuggestWordPopup::AddLanguageToggles(Engine::Node& content)
{
    PopupToggleGroup* group = manager->InstantiateElement<PopupToggleGroup>(content);
    Engine::Node* row = group != nullptr ? group->Content.Get() : nullptr;
    if (row == nullptr) {
        return;
    }
    const std::uint8_t interfaceLanguage = UserData::UILanguage();
    enLanguage = AddToggle(*manager, *row, group->ToggleGroup(), "EnglishToggle", "LANGUAGE_ENGLISH", interfaceLanguage < kTurkishPreselected);
    _trLanguage = AddToggle(*manager, *row, group->ToggleGroup(), "TurkishToggle", "LANGUAGE_TURKISH", interfaceLanguage == kTurkishPreselected);
}

// Only the English toggle is read. When it is off or gone the answer is false, and Send passes
// kTurkish.
bool SuggestWordPopup::EnglishChosen() const
{
    const Engine::Toggle* english = enLanguage ? enLanguage->Toggle.Get() : nullptr;
    return english != nullptr && english->IsOn();
}

void SuggestWordPopup::Send()
{
    if (_closed) {
        return;
    }
    // The callback runs before the form is hidden, while the input can still be read. A missing
    // input gives an empty word, and an empty word is passed on like any other.
    if (OnSubmit) {
        OnSubmit(input ? input->Text() : std::string(), EnglishChosen() ? kEnglish : kTurkish);
    }
    Close();
}

void SuggestWordPopup::Close()
{
    if (_closed || manager == nullptr) {
        return;
    }
    // Set before Hide, so a call that comes back into Close during hiding returns at once. Update
    // may also call Close after Send has hidden the form, so the object has to outlive the Hide
    // call.
    _closed = true;
    manager->Hide(*this);
}

// Both keys are looked at in the same frame; a popup already closed by Return is not hidden a
// second time by Escape.
void SuggestWordPopup::Update()
{
    const Engine::Node* content = _content.Get();
    if (content == nullptr) {
        return;
    }
    const Engine::Input& keys = content->App().Input();
    if (PopupKeys::Confirmed(keys)) {
        Send();
    }
    if (PopupKeys::Cancelled(keys)) {
        Close();
    }
}
