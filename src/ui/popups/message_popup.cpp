#include "ui/popups/message_popup.h"

#include "engine/core/application.h"
#include "ui/localization/language.h"

using Tazmerin::Engine::Key;

MessagePopup::MessagePopup(std::string message) : _message(std::move(message)), _okMessage(Language::Get("POPUP_OK")) {}

void MessagePopup::Initialize(IPopupManager& manager, Tazmerin::Engine::Node& content)
{
    _manager = &manager;
    _input = &content.App().Input();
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
    if (_input == nullptr) {
        return;
    }
    if (_input->KeyDown(Key::Return) || _input->KeyDown(Key::KeypadEnter) || _input->KeyDown(Key::Escape)) {
        Submit();
    }
}
