/*
 * Reads the avatar manifest into a vector where an avatar's id is its index, then answers lookups
 * by id, by name and by player from it. The first lookup loads the catalogue through LoadIfNeeded;
 * later ones reuse the result, even an empty one. Configure and Reset drop the catalogue, so the
 * next lookup reads it again.
 */
#include "progression/avatars/avatar_manager.h"

#include <algorithm>
#include <set>

#include "engine/services/log.h"
#include "session/player_data.h"

using namespace Tazmerin::Engine;

namespace {

// What "Avatar/Sprites" names: the generated pictures and their manifest in the assets' avatars
// folder ({"avatars": [{"name": ..., "file": ...}, ...]}, in id order).
constexpr std::string_view kAvatarFolder = "avatars";

// Keeps a manifest entry inside the avatars folder: "a/b", ".." and an empty name are refused
// before a path is built from them.
bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name != "." && name != "..";
}

std::vector<Avatar> ReadCatalogue(Resources& resources)
{
    const std::string folder(kAvatarFolder);
    const auto manifest = resources.LoadJson(folder + "/manifest");
    if (!manifest || !manifest->is_object() || !manifest->contains("avatars") || !(*manifest)["avatars"].is_array()) {
        Log::Error("Avatar manifest missing or without a list of avatars; no avatars loaded");
        return {};
    }
    std::vector<Avatar> avatars;
    std::set<std::string> names;
    for (const nlohmann::json& entry : (*manifest)["avatars"]) {
        const std::string name = entry.is_object() ? entry.value("name", std::string()) : std::string();
        const std::string file = entry.is_object() ? entry.value("file", std::string()) : std::string();
        auto sprite = !name.empty() && IsPlainFileName(file) ? resources.LoadSprite(folder + "/" + file) : nullptr;
        // The sprite is tested first, so a name is recorded just for an entry with a picture. One
        // bad entry discards the list, since skipping entry 2 would give entry 3 the id 2.
        if (!sprite || !names.insert(name).second) {
            Log::Error("Avatar manifest entry " + entry.dump() + " is missing, repeated or invalid; no avatars loaded");
            return {};
        }
        avatars.push_back(Avatar{.Id = static_cast<int>(avatars.size()), .Name = name, .Sprite = std::move(sprite)});
    }
    return avatars;
}

} // namespace

// Resetting first makes the next lookup read from the new resources. They are held by a plain
// pointer and must outlive their use here.
void AvatarManager::Configure(Resources& resources)
{
    Reset();
    _resources = &resources;
}

void AvatarManager::Reset()
{
    _resources = nullptr;
    _defaultResources.reset();
    _avatars.clear();
    _loadTried = false;
}

Resources& AvatarManager::CurrentResources()
{
    if (_resources != nullptr) {
        return *_resources;
    }
    if (!_defaultResources) {
        _defaultResources = std::make_unique<Resources>();
    }
    return *_defaultResources;
}

const std::vector<Avatar>& AvatarManager::Avatars()
{
    LoadIfNeeded();
    return _avatars;
}

// A direct call reads the manifest again whatever the flag says; the flag holds back LoadIfNeeded
// alone.
void AvatarManager::LoadAvatars()
{
    _loadTried = true;
    _avatars = ReadCatalogue(CurrentResources());
}

// A catalogue that failed to load is not read again on every lookup.
void AvatarManager::LoadIfNeeded()
{
    if (_avatars.empty() && !_loadTried) {
        LoadAvatars();
    }
}

std::shared_ptr<Sprite> AvatarManager::GetAvatar(int id)
{
    LoadIfNeeded();
    return id >= 0 && static_cast<std::size_t>(id) < _avatars.size() ? _avatars[static_cast<std::size_t>(id)].Sprite
                                                                      : nullptr;
}

std::shared_ptr<Sprite> AvatarManager::GetAvatarByName(std::string_view name)
{
    LoadIfNeeded();
    const auto found = std::find_if(_avatars.begin(), _avatars.end(), [name](const Avatar& avatar) { return avatar.Name == name; });
    return found != _avatars.end() ? found->Sprite : nullptr;
}

// Ids 0 to 5 pass without a look at the profile; other avatars need their exact name among the
// unlocked ones.
bool AvatarManager::IsAvailable(const Avatar& avatar, const PlayerData& player)
{
    if (avatar.Id >= 0 && avatar.Id < kFreeAvatars) {
        return true;
    }
    const auto& unlocked = player.UnlockedAvatars;
    return std::find(unlocked.begin(), unlocked.end(), avatar.Name) != unlocked.end();
}

// Goes through Avatars(), which loads the catalogue if needed. The pointers lead into the
// catalogue's own vector, so they dangle after the next LoadAvatars, Reset or Configure.
std::vector<const Avatar*> AvatarManager::AvailableAvatars(const PlayerData& player)
{
    std::vector<const Avatar*> available;
    for (const Avatar& avatar : Avatars()) {
        if (IsAvailable(avatar, player)) {
            available.push_back(&avatar);
        }
    }
    return available;
}
