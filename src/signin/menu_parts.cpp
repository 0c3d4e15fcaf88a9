/*
 * Small helpers for the menu's code that tolerate a missing part: without a popup manager, a
 * button or a picture they do nothing, so callers need no checks.
 */
#include "signin/menu_parts.h"

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "progression/avatars/avatar_manager.h"
#include "session/user_data.h"
#include "ui/popups/popup_manager.h"

using namespace Tazmerin::Engine;

namespace MenuParts {

void ShowPopup(std::shared_ptr<IPopup> popup)
{
    if (PopupManager* popups = PopupManager::Instance()) {
        popups->Show(std::move(popup));
    }
}

void BindClick(std::vector<Subscription>& handlers, const Weak<Button>& button, std::function<void()> action)
{
    if (Button* target = button.Get()) {
        handlers.push_back(target->OnClick.Subscribe(std::move(action)));
    }
}

void ShowAvatarIn(Image* picture)
{
    if (picture == nullptr) {
        return;
    }
    // Without a sprite for the id, the picture keeps both its old sprite and its old colour.
    if (auto sprite = AvatarManager::GetAvatar(UserData::User().AvatarId)) {
        picture->SetSprite(std::move(sprite));
        picture->SetColor(Color{1.0f, 1.0f, 1.0f, 1.0f});
    }
}

// Line breaks count as content.
bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

} // namespace MenuParts
