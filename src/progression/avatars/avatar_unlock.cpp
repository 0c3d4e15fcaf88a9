/*
 * Turns an unlocked avatar's name into a notice on the overlay and an entry in the user's profile.
 * Celebrate and Record are independent: neither calls the other, so a caller wanting both effects
 * must call both.
 */
#include "progression/avatars/avatar_unlock.h"

#include <algorithm>

#include "engine/services/log.h"
#include "progression/avatars/avatar_manager.h"
#include "session/user_data.h"
#include "ui/overlay/canvas_utilities.h"

namespace AvatarUnlock {

bool IsUnlocked(const std::string& name)
{
    const auto& unlocked = UserData::User().UnlockedAvatars;
    return std::find(unlocked.begin(), unlocked.end(), name) != unlocked.end();
}

void Celebrate(const std::string& name)
{
    auto avatar = AvatarManager::GetAvatarByName(name);
    if (!avatar) {
        Tazmerin::Engine::Log::Error("The server unlocked the avatar \"" + name + "\", which this client does not know");
        return;
    }
    // Without an overlay the notice is dropped silently.
    if (CanvasUtilities* overlay = CanvasUtilities::Instance()) {
        overlay->ShowNewAvatarUnlocked(std::move(avatar));
    }
}

// An empty name is ignored. The catalogue is not consulted, so a name without a picture is
// recorded too.
void Record(const std::string& name)
{
    if (!name.empty() && !IsUnlocked(name)) {
        UserData::User().UnlockedAvatars.push_back(name);
    }
}

} // namespace AvatarUnlock
