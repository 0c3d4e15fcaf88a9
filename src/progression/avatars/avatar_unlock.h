// What every unlock the server reports does on this client (a box drawn, a daily bonus with an
// avatar): the new-avatar notice for the avatar's picture, and its name among the profile's
// unlocked avatars, which makes it selectable.
#pragma once

#include <string>

namespace AvatarUnlock {

// Whether the profile's unlocked avatars hold `name`.
bool IsUnlocked(const std::string& name);
// Shows the new-avatar notice for the avatar called `name`; an avatar this client has no
// picture of is logged and shows nothing.
void Celebrate(const std::string& name);
// Adds `name` to the profile's unlocked avatars, once.
void Record(const std::string& name);

} // namespace AvatarUnlock
