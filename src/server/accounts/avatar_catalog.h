// The avatars the server knows, read from the files it shares with the client: the manifest
// (its order is the avatar id) and the boxes (id, price and the avatars each can yield).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace Tazmerin::Server {

struct AvatarBox {
    int Id = 0;
    std::string Name;
    int Price = 0; // emeralds
    std::vector<std::string> Avatars;
};

class CatalogError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AvatarCatalog {
public:
    // Ids 0 to 5 belong to every player; the others must be unlocked, by name.
    static constexpr int kFreeAvatars = 6;

    // Throws CatalogError for duplicate names, fewer than kFreeAvatars avatars, a box that
    // names an unknown avatar, duplicate box ids or a negative price.
    AvatarCatalog(std::vector<std::string> names, std::vector<AvatarBox> boxes);

    // Reads avatars/manifest.json and avatars/boxes.json under `assets`.
    static AvatarCatalog Load(const std::filesystem::path& assets);

    // The name of avatar `id`, or null for an id outside the catalogue.
    const std::string* NameOf(int id) const;
    // Whether a player who unlocked `unlocked` may show avatar `id`.
    bool IsAvailable(int id, const std::vector<std::string>& unlocked) const;
    const AvatarBox* FindBox(int id) const;
    // The avatars that must be unlocked, in id order.
    std::vector<std::string> LockedNames() const;

private:
    std::vector<std::string> _names;
    std::vector<AvatarBox> _boxes;
};

// One of `candidates` that is not in `owned`, drawn evenly; nothing when every one is owned.
std::optional<std::string> DrawUnowned(const std::vector<std::string>& candidates,
                                       const std::vector<std::string>& owned, std::mt19937& random);

} // namespace Tazmerin::Server
