/*
 * Loads the avatar manifest and the boxes from JSON, checks them against each other once, and then
 * answers lookups from the two unchanged lists. An avatar's id is its index in the manifest, while
 * boxes and unlocks refer to avatars by name, so the constructor insists on unique names and on
 * boxes that name known avatars. Unreadable or inconsistent files surface as CatalogError.
 * DrawUnowned stands apart from the catalogue and works on whatever name lists it is given.
 */
#include "server/accounts/avatar_catalog.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <set>

namespace Tazmerin::Server {

namespace {

using nlohmann::json;

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

json ReadJsonFile(const std::filesystem::path& file)
{
    std::ifstream in(file);
    if (!in) {
        throw CatalogError("cannot read " + file.string());
    }
    try {
        return json::parse(in);
    } catch (const json::exception& error) {
        throw CatalogError(file.string() + " is not valid JSON: " + error.what());
    }
}

// Keeps the order of the file, since the position becomes the id: reordering the manifest would
// give existing ids to other avatars.
std::vector<std::string> ReadManifest(const std::filesystem::path& file)
{
    try {
        // A CatalogError from ReadJsonFile is not a json::exception, so it passes the handler
        // below unchanged; that handler adds the file's name to missing keys and wrong types.
        const json document = ReadJsonFile(file);
        std::vector<std::string> names;
        for (const json& avatar : document.at("avatars")) {
            names.push_back(avatar.at("name").get<std::string>());
        }
        return names;
    } catch (const json::exception& error) {
        throw CatalogError(file.string() + ": " + error.what());
    }
}

std::vector<AvatarBox> ReadBoxes(const std::filesystem::path& file)
{
    try {
        const json document = ReadJsonFile(file);
        std::vector<AvatarBox> boxes;
        for (const json& box : document.at("boxes")) {
            // Only the name may be left out; a box without an id, a price or avatars makes at()
            // throw.
            boxes.push_back({box.at("id").get<int>(), box.value("name", std::string()), box.at("price").get<int>(),
                             box.at("avatars").get<std::vector<std::string>>()});
        }
        return boxes;
    } catch (const json::exception& error) {
        throw CatalogError(file.string() + ": " + error.what());
    }
}

} // namespace

AvatarCatalog::AvatarCatalog(std::vector<std::string> names, std::vector<AvatarBox> boxes)
    : _names(std::move(names)), _boxes(std::move(boxes))
{
    // LockedNames steps kFreeAvatars places past the start of the list, which is valid only
    // because shorter lists are refused here.
    if (_names.size() < static_cast<std::size_t>(kFreeAvatars)) {
        throw CatalogError("the avatar manifest lists fewer than " + std::to_string(kFreeAvatars) + " avatars");
    }
    if (std::set<std::string>(_names.begin(), _names.end()).size() != _names.size()) {
        throw CatalogError("the avatar manifest names an avatar twice");
    }
    std::set<int> ids;
    for (const AvatarBox& box : _boxes) {
        if (!ids.insert(box.Id).second) {
            throw CatalogError("two boxes have the id " + std::to_string(box.Id));
        }
        if (box.Price < 0 || box.Avatars.empty()) {
            throw CatalogError("box " + std::to_string(box.Id) + " needs a price of at least 0 and an avatar");
        }
        for (const std::string& avatar : box.Avatars) {
            if (!Contains(_names, avatar)) {
                throw CatalogError("box " + std::to_string(box.Id) + " names the unknown avatar \"" + avatar + "\"");
            }
        }
    }
}

AvatarCatalog AvatarCatalog::Load(const std::filesystem::path& assets)
{
    return AvatarCatalog(ReadManifest(assets / "avatars" / "manifest.json"), ReadBoxes(assets / "avatars" / "boxes.json"));
}

const std::string* AvatarCatalog::NameOf(int id) const
{
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (id < 0 || static_cast<std::size_t>(id) >= _names.size()) {
        return nullptr;
    }
    return &_names[static_cast<std::size_t>(id)];
}

bool AvatarCatalog::IsAvailable(int id, const std::vector<std::string>& unlocked) const
{
    const std::string* name = NameOf(id);
    // Ids 0 to 5 pass without a look at the unlocked names; id 6 passes only if its name is among
    // them.
    return name != nullptr && (id < kFreeAvatars || Contains(unlocked, *name));
}

// The pointer leads into the catalogue's own list, so it must not be used after the catalogue is
// gone. An unknown id gives null.
const AvatarBox* AvatarCatalog::FindBox(int id) const
{
    const auto found = std::find_if(_boxes.begin(), _boxes.end(), [&](const AvatarBox& box) { return box.Id == id; });
    return found == _boxes.end() ? nullptr : &*found;
}

std::vector<std::string> AvatarCatalog::LockedNames() const
{
    return {_names.begin() + kFreeAvatars, _names.end()};
}

std::optional<std::string> DrawUnowned(const std::vector<std::string>& candidates,
                                       const std::vector<std::string>& owned, std::mt19937& random)
{
    std::vector<std::string> open;
    std::copy_if(candidates.begin(), candidates.end(), std::back_inserter(open),
                 [&](const std::string& name) { return !Contains(owned, name); });
    if (open.empty()) {
        return std::nullopt;
    }
    // Both ends of the distribution are included, hence size - 1; the empty case has to return
    // before this, or the subtraction would wrap around.
    return open[std::uniform_int_distribution<std::size_t>(0, open.size() - 1)(random)];
}

} // namespace Tazmerin::Server
