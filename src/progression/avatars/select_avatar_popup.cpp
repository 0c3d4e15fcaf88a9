/*
 * Assembles the avatar dialog from the popup manager's elements and turns a button or key into one
 * answer. Initialize must run first, as it stores the manager and content that Update, Submit and
 * Cancel rely on. Both answers share the _closed flag, so whichever comes first shuts out the
 * other.
 */
#include "progression/avatars/select_avatar_popup.h"

#include "engine/core/application.h"
#include "progression/avatars/popup_avatar_selection.h"
#include "session/localization/language.h"
#include "session/user_data.h"
#include "ui/popups/popup_elements.h"
#include "ui/popups/popup_keys.h"

SelectAvatarPopup::SelectAvatarPopup()
    : Title(Language::Get("CHANGE_AVATAR")), OkText(Language::Get("POPUP_OK")), CancelText(Language::Get("POPUP_CANCEL"))
{
}

void SelectAvatarPopup::Initialize(IPopupManager& manager, Tazmerin::Engine::Node& content)
{
    _manager = &manager;
    _content = content;
    if (PopupText* title = manager.InstantiateElement<PopupText>(content)) {
        title->Initialize(Title, Tazmerin::Engine::TextAnchor::UpperLeft);
    }
    _selection = manager.InstantiateElement<PopupAvatarSelection>(content);
    PopupHorizontalLayout* row = manager.InstantiateElement<PopupHorizontalLayout>(content);
    Tazmerin::Engine::Node* buttons = row != nullptr ? row->Content.Get() : nullptr;
    // Without the row there are no buttons, but the keys still answer through Update.
    if (buttons == nullptr) {
        return;
    }
    if (PopupButton* cancel = manager.InstantiateElement<PopupButton>(*buttons)) {
        cancel->Initialize(CancelText, [this] { Cancel(); });
    }
    if (PopupButton* ok = manager.InstantiateElement<PopupButton>(*buttons)) {
        ok->Initialize(OkText, [this] { Submit(); });
    }
}

void SelectAvatarPopup::Update()
{
    const Tazmerin::Engine::Node* content = _content.Get();
    if (content == nullptr) {
        return;
    }
    const auto& input = content->App().Input();
    // When both keys count in the same frame, confirming wins.
    if (PopupKeys::Confirmed(input)) {
        Submit();
    } else if (PopupKeys::Cancelled(input)) {
        Cancel();
    }
}

// A second answer (a key in the frame the popup is sliding out) must not reach the caller again.
void SelectAvatarPopup::Submit()
{
    if (_closed) {
        return;
    }
    // Set before the callback, so that an answer given from within it returns at once.
    _closed = true;
    if (OnSubmit) {
        // If the grid was not made or is gone, the profile's current avatar is reported, which
        // amounts to no change.
        OnSubmit(_selection ? _selection->SelectedIndex : UserData::User().AvatarId);
    }
    if (_manager != nullptr) {
        _manager->Hide(*this);
    }
}

void SelectAvatarPopup::Cancel()
{
    if (_closed) {
        return;
    }
    _closed = true;
    if (OnCancel) {
        OnCancel();
    }
    if (_manager != nullptr) {
        _manager->Hide(*this);
    }
}
