// The look of the avatar popups, apart from their behaviour: the selection element (a grid of
// framed avatars) for the popup manager, and the new-avatar notice for the overlay.
#pragma once

#include "engine/core/template.h"
#include "progression/avatars/new_avatar_unlocked_popup.h"
#include "ui/popups/popup_elements.h"

class PopupManager;

namespace AvatarPopupTemplates {

// The template of PopupAvatarSelection (with its item template and grid).
PopupElementTemplate SelectionElement();
// Registers the avatar elements with a scene's popup manager (before its popups are shown).
void AddTo(PopupManager& manager);

// The new-avatar notice, built full-screen under its parent; its Init starts the show.
Tazmerin::Engine::Template<NewAvatarUnlockedPopup> NewAvatarUnlocked();
// The same for the overlay: `CanvasUtilities::NewAvatarUnlockedPopup = AvatarPopupTemplates::NewAvatarNotice();`
Tazmerin::Engine::Template<::NewAvatarNotice> NewAvatarNotice();

} // namespace AvatarPopupTemplates
