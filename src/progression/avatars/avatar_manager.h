// The avatar catalogue: every picture of the avatar folder, numbered by its place in the folder's
// manifest (the id shared with the server and every client) and named after the picture (the
// name unlocked avatars are recorded by). Also the rule of which avatars a player may choose.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/resources.h"
#include "engine/services/sprite.h"

class PlayerData;

struct Avatar {
    int Id = 0;
    std::string Name;
    std::shared_ptr<Tazmerin::Engine::Sprite> Sprite;
};

class AvatarManager {
public:
    // The resource folder of the avatar pictures.
    static constexpr std::string_view kSpritesPath = "Avatar/Sprites";
    // Avatars 0 to kFreeAvatars − 1 belong to every player.
    static constexpr int kFreeAvatars = 6;

    AvatarManager() = delete;

    // Where the pictures are read from (the assets folder when never set).
    static void Configure(Tazmerin::Engine::Resources& resources);
    // Forgets the catalogue and the resources given.
    static void Reset();

    // The catalogue in id order; empty until loaded.
    static const std::vector<Avatar>& Avatars();
    // (Re)loads the catalogue. All or nothing: a missing picture, a repeated name or a bad
    // manifest leaves it empty (logged), because ids are positions.
    static void LoadAvatars();
    // Load the catalogue first if it has never been loaded; null when there is no such avatar.
    static std::shared_ptr<Tazmerin::Engine::Sprite> GetAvatar(int id);
    static std::shared_ptr<Tazmerin::Engine::Sprite> GetAvatarByName(std::string_view name);

    // Free avatars and those whose name the player has unlocked.
    static bool IsAvailable(const Avatar& avatar, const PlayerData& player);
    // The loaded catalogue's avatars the player may choose, in id order (does not load).
    static std::vector<const Avatar*> AvailableAvatars(const PlayerData& player);

private:
    static void LoadIfNeeded();
    static Tazmerin::Engine::Resources& CurrentResources();

    static inline Tazmerin::Engine::Resources* _resources = nullptr;
    static inline std::unique_ptr<Tazmerin::Engine::Resources> _defaultResources;
    static inline std::vector<Avatar> _avatars;
    static inline bool _loadTried = false;
};
