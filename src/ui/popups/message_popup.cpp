/*
 * Shows one text with an OK button and treats every way of closing it as OK. The button made in
 * Initialize and the keys polled in Update both end in Submit, which runs the callback before it
 * hides the popup.
 */
#include "ui/popups/message_popup.h"

#include "engine/core/application.h"
#include "session/localization/language.h"
#include "ui/popups/popup_elements.h"
#include "ui/popups/popup_keys.h"

MessagePopup::MessagePopup(std::string message) : _message(std::move(message)), _okMessage(Language::Get("POPUP_OK")) {}

void MessagePopup::Initialize(IPopupManager& manager, Tazmerin::Engine::Node& content)
{
    _manager = &manager;
    _input = &content.App().Input();
    if (PopupText* text = manager.InstantiateElement<PopupText>(content)) {
        text->Initialize(_message, Tazmerin::Engine::TextAnchor::UpperLeft);
    }
    if (PopupButton* ok = manager.InstantiateElement<PopupButton>(content)) {
        ok->Initialize(_okMessage, [this] { Submit(); });
    }
}

void MessagePopup::Submit()
{
    if (OnSubmit) {
        OnSubmit();
    }
    if (_manager != nullptr) {
        _manager->Hide(*this);
    }
}

void MessagePopup::Update()
{
    // One combined test, so Return and Escape pressed in the same frame submit once, not twice.
    if (_input != nullptr && (PopupKeys::Confirmed(*_input) || PopupKeys::Cancelled(*_input))) {
        Submit();
    }
}
