/*
 * Builds a question's text and its No and Yes buttons from the manager's element templates.
 * Initialize stores the manager and the input; until then Update does nothing and an answer only
 * runs its callback. Buttons and keys both end in Submit or Cancel.
 */
#include "ui/popups/question_popup.h"

#include "session/localization/language.h"
#include "engine/core/application.h"
#include "engine/core/node.h"
#include "ui/popups/popup_elements.h"
#include "ui/popups/popup_keys.h"

QuestionPopup::QuestionPopup(std::string message)
    : _message(std::move(message)), _okMessage(Language::Get("POPUP_YES")), _cancelMessage(Language::Get("POPUP_NO"))
{
}

void QuestionPopup::Initialize(IPopupManager& manager, Tazmerin::Engine::Node& content)
{
    _manager = &manager;
    _input = &content.App().Input();
    if (PopupText* text = manager.InstantiateElement<PopupText>(content)) {
        text->Initialize(_message, Tazmerin::Engine::TextAnchor::UpperLeft);
    }
    PopupHorizontalLayout* row = manager.InstantiateElement<PopupHorizontalLayout>(content);
    Tazmerin::Engine::Node* buttons = row != nullptr ? row->Content.Get() : nullptr;
    // Without a row there are no buttons, but the stored input still lets the enabled keys answer.
    if (buttons == nullptr) {
        return;
    }
    if (PopupButton* cancel = manager.InstantiateElement<PopupButton>(*buttons)) {
        cancel->Initialize(_cancelMessage, [this] { Cancel(); });
        // Named by their answer, for scripts and tests.
        cancel->GetNode().SetName("NoButton");
    }
    if (PopupButton* ok = manager.InstantiateElement<PopupButton>(*buttons)) {
        ok->Initialize(_okMessage, [this] { Submit(); });
        ok->GetNode().SetName("YesButton");
    }
}

void QuestionPopup::Submit()
{
    // The callback runs while this popup is still shown, so a popup it opens is stacked above this
    // one.
    if (OnSubmit) {
        OnSubmit();
    }
    if (_manager != nullptr) {
        _manager->Hide(*this);
    }
}

void QuestionPopup::Cancel()
{
    if (OnCancel) {
        OnCancel();
    }
    if (_manager != nullptr) {
        _manager->Hide(*this);
    }
}

void QuestionPopup::Update()
{
    if (_input == nullptr) {
        return;
    }
    // At most one answer per frame: with AnswersKeys set, Return and Escape pressed together count
    // as yes.
    if (AnswersKeys && PopupKeys::Confirmed(*_input)) {
        Submit();
    } else if ((AnswersKeys || EscapeSaysNo) && PopupKeys::Cancelled(*_input)) {
        Cancel();
    }
}
