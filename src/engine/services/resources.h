// Assets by path under one root folder (the shipped assets unless told otherwise): texts,
// JSON documents, PNG sprites, folders of sprites in a stable order, and WAV clips. Paths use
// '/' and may leave out the file's extension ("Words/words_blacklist", "Sound/GameSound"). A
// missing or bad asset is logged and gives none. Sprites and clips are loaded once and shared.
// Main thread only.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/services/sprite.h"

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tazmerin::Engine {

class Resources {
public:
    explicit Resources(std::filesystem::path root = DefaultRoot());

    // $TAZMERIN_ASSETS when set, else the assets shipped with the program (ShippedDataFolder).
    static std::filesystem::path DefaultRoot();
    const std::filesystem::path& Root() const { return _root; }

    std::optional<std::string> LoadText(std::string_view path);
    std::optional<nlohmann::json> LoadJson(std::string_view path);
    std::shared_ptr<Sprite> LoadSprite(std::string_view path);
    std::shared_ptr<const AudioClip> LoadAudioClip(std::string_view path);

    // Every PNG of a folder, ordered by the folder's "manifest.json" (an array of sprite names)
    // when it has one, else by file name. All or nothing: one bad or missing picture empties
    // the result, because callers number the sprites by their position.
    std::vector<std::shared_ptr<Sprite>> LoadSprites(std::string_view folder);

private:
    std::optional<std::filesystem::path> Find(std::string_view path, std::initializer_list<std::string_view> extensions);
    std::optional<std::vector<std::filesystem::path>> FolderOrder(const std::filesystem::path& folder);
    // Loads a sprite or clip once; later requests for the same file share it.
    template <typename T, typename Loader>
    std::shared_ptr<T> LoadShared(std::map<std::filesystem::path, std::shared_ptr<T>>& cache, std::string_view path,
                                  std::string_view extension, Loader load);

    std::filesystem::path _root;
    std::map<std::filesystem::path, std::shared_ptr<Sprite>> _sprites;
    std::map<std::filesystem::path, std::shared_ptr<const AudioClip>> _clips;
};

} // namespace Tazmerin::Engine
