/*
 * Shows a title, a text field and a row with Cancel and OK, and reports the outcome through
 * callbacks. Initialize builds the elements through the manager and remembers the manager and the
 * keyboard. From then on the buttons and the per-frame key check lead to the same Submit and
 * Cancel, which run the caller's callback and then ask the manager to hide the popup.
 */
#include "ui/popups/enter_input_popup.h"

#include "engine/core/application.h"
#include "engine/ui/text.h"
#include "session/localization/language.h"
#include "ui/popups/popup_elements.h"
#include "ui/popups/popup_keys.h"

// Without hasPrice the given price is ignored. With it the value is kept as it is, but Initialize
// shows a price only above zero, so a price of 0 gives the plain OK button.
EnterInputPopup::EnterInputPopup(std::string title, std::string defaultText, std::string placeHolder, bool hasPrice,
                                 std::int16_t price)
    : Title(std::move(title)), OkText(Language::Get("POPUP_OK")), CancelText(Language::Get("POPUP_CANCEL")),
      PlaceHolder(std::move(placeHolder)), DefaultText(std::move(defaultText)), Price(hasPrice ? price : -1)
{
}

void EnterInputPopup::Initialize(IPopupManager& manager, Tazmerin::Engine::Node& content)
{
    if (OnInitialize) {
        OnInitialize(manager, content);
    }
    _manager = &manager;
    _keys = &content.App().Input();
    if (PopupText* title = manager.InstantiateElement<PopupText>(content)) {
        title->Initialize(Title, Tazmerin::Engine::TextAnchor::MiddleCenter);
    }
    _input = manager.InstantiateElement<PopupInput>(content);
    if (_input != nullptr) {
        _input->Initialize(DefaultText, PlaceHolder);
    }
    // Each element may be missing from the templates, and the rest is still built. Without the row
    // there are no buttons, yet the keys still submit and cancel.
    PopupHorizontalLayout* row = manager.InstantiateElement<PopupHorizontalLayout>(content);
    Tazmerin::Engine::Node* buttons = row != nullptr ? row->Content.Get() : nullptr;
    if (buttons != nullptr) {
        if (PopupButton* cancel = manager.InstantiateElement<PopupButton>(*buttons)) {
            cancel->Initialize(CancelText, [this] { Cancel(); });
        }
        PopupButton* ok = nullptr;
        if (Price <= 0) {
            ok = manager.InstantiateElement<PopupButton>(*buttons);
        } else if (auto* priced = manager.InstantiateElement<PopupButtonWithPrice>(*buttons)) {
            if (Tazmerin::Engine::Text* price = priced->PriceText.Get()) {
                price->SetText(std::to_string(Price));
            }
            // The priced button derives from the plain one, so the label and the click are set the
            // same way for both below.
            ok = priced;
        }
        if (ok != nullptr) {
            ok->Initialize(OkText, [this] { Submit(); });
        }
    }
    if (_input != nullptr) {
        _input->Activate();
    }
}

std::string EnterInputPopup::CurrentText() const { return _input != nullptr ? _input->Text() : std::string(); }

void EnterInputPopup::Submit()
{
    if (OnSubmit) {
        OnSubmit(CurrentText());
    }
    // Hiding comes last because the manager may hold the only reference to this popup: nothing
    // here may touch a member after it.
    if (_manager != nullptr) {
        _manager->Hide(*this);
    }
}

void EnterInputPopup::Cancel()
{
    if (OnCancel) {
        OnCancel();
    }
    if (_manager != nullptr) {
        _manager->Hide(*this);
    }
}

void EnterInputPopup::Update()
{
    if (_keys == nullptr) {
        return;
    }
    // One outcome per frame: if a confirming key and Escape go down together, the popup submits.
    if (PopupKeys::Confirmed(*_keys)) {
        Submit();
    } else if (PopupKeys::Cancelled(*_keys)) {
        Cancel();
    }
}
