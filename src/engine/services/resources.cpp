/*
 * Finds assets under a root folder and loads them as text, JSON, sprites or audio clips. Requests
 * pass through Find, which rejects paths that could leave the root and tries the allowed
 * extensions; sprites and clips then go through LoadShared, which keeps one shared object per
 * file. LoadSprites loads a whole folder in the order that FolderOrder settles, one LoadSprite at
 * a time, so folder and single loads share the same cache. Failures are logged and come back as an
 * empty result rather than an exception from the JSON parser.
 */
#include "engine/services/resources.h"

#include "engine/services/file_io.h"
#include "engine/services/log.h"
#include "shipped/shipped_data.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace Tazmerin::Engine {
namespace {

constexpr std::string_view kManifest = "manifest.json";

// Asset paths come from code, but they still must not leave the root.
bool IsSafeRelative(const std::filesystem::path& path)
{
    // The check is by path component: "cards/../ace" is refused even though it would stay inside
    // the root, while a name such as "a..b" passes.
    if (path.empty() || path.is_absolute() || path.has_root_name()) {
        return false;
    }
    return std::none_of(path.begin(), path.end(), [](const std::filesystem::path& part) { return part == ".."; });
}

bool IsRegularFile(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

std::optional<std::string> ReadText(const std::filesystem::path& file)
{
    FileReadResult read = ReadWholeFile(file);
    if (read.Outcome != FileReadResult::Status::Ok) {
        Log::Error("Resource " + file.string() + " cannot be read: " + read.Error);
        return std::nullopt;
    }
    // The explicit move is needed because a member of a local variable is not moved implicitly on
    // return; without it the whole text would be copied.
    return std::move(read.Contents);
}

} // namespace

Resources::Resources(std::filesystem::path root) : _root(std::move(root)) {}

std::filesystem::path Resources::DefaultRoot()
{
    // An empty variable counts as unset, so it cannot turn the root into an empty path.
    if (const char* overridden = std::getenv("TAZMERIN_ASSETS"); overridden != nullptr && *overridden != '\0') {
        return overridden;
    }
    return Shipped::ShippedDataFolder("assets");
}

// The exact path wins over any extension, and the extensions are tried in the order given. With
// {".txt", ".json", ".csv"}, "rules" gives rules.txt even if rules.json exists too.
std::optional<std::filesystem::path> Resources::Find(std::string_view path,
                                                     std::initializer_list<std::string_view> extensions)
{
    const std::filesystem::path relative(path);
    if (!IsSafeRelative(relative)) {
        Log::Error("Resource path \"" + std::string(path) + "\" is not a path inside the resources");
        return std::nullopt;
    }
    const std::filesystem::path base = _root / relative;
    if (IsRegularFile(base)) {
        return base;
    }
    for (const std::string_view extension : extensions) {
        std::filesystem::path candidate = base;
        // += appends to the name itself, so "level.1" becomes "level.1.json"; replace_extension
        // would turn it into "level.json".
        candidate += extension;
        if (IsRegularFile(candidate)) {
            return candidate;
        }
    }
    Log::Error("Resource \"" + std::string(path) + "\" not found in " + _root.string());
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path)
{
    const auto file = Find(path, {".txt", ".json", ".csv"});
    if (!file) {
        return std::nullopt;
    }
    return ReadText(*file);
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view path)
{
    const auto file = Find(path, {".json"});
    if (!file) {
        return std::nullopt;
    }
    const auto text = ReadText(*file);
    if (!text) {
        return std::nullopt;
    }
    // The last argument turns parse exceptions off, so bad input yields a discarded value that is
    // tested next.
    nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
    if (document.is_discarded()) {
        Log::Error("Resource " + file->string() + " is not valid JSON");
        return std::nullopt;
    }
    return document;
}

// The cache key is the file that Find settled on, not the path asked for, so "cards/ace" and
// "cards/ace.png" share one object. Find runs before the cache lookup, so a file that has vanished
// from disk gives null even if it was loaded before. A failed load is not cached, and the next
// request tries again. The loader receives the file's name without its extension, then the full
// path.
template <typename T, typename Loader>
std::shared_ptr<T> Resources::LoadShared(std::map<std::filesystem::path, std::shared_ptr<T>>& cache, std::string_view path,
                                         std::string_view extension, Loader load)
{
    const auto file = Find(path, {extension});
    if (!file) {
        return nullptr;
    }
    if (const auto cached = cache.find(*file); cached != cache.end()) {
        return cached->second;
    }
    auto loaded = load(file->stem().string(), *file);
    if (!loaded) {
        Log::Error("Resource not loaded: " + loaded.Error);
        return nullptr;
    }
    cache.emplace(*file, loaded.Value);
    return loaded.Value;
}

std::shared_ptr<Sprite> Resources::LoadSprite(std::string_view path)
{
    return LoadShared(_sprites, path, ".png", &Sprite::FromPngFile);
}

std::shared_ptr<const AudioClip> Resources::LoadAudioClip(std::string_view path)
{
    return LoadShared(_clips, path, ".wav", &AudioClip::FromWavFile);
}

// Without a manifest the order is by file name, so card10.png comes before card2.png. A manifest
// replaces that order and also selects: with a.png, b.png and c.png on disk, ["c", "a.png"] gives
// c, a and a log line about the one left out. One bad entry rejects the whole manifest. None means
// failure, whereas an empty list is a valid result for a folder without pictures.
std::optional<std::vector<std::filesystem::path>> Resources::FolderOrder(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> pictures;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error) && entry.path().extension() == ".png") {
            pictures.push_back(entry.path());
        }
    }
    if (error) {
        Log::Error("Sprite folder " + folder.string() + " cannot be listed: " + error.message());
        return std::nullopt;
    }
    // Byte order of the names: the same on every machine, whatever its locale.
    std::sort(pictures.begin(), pictures.end(),
              [](const auto& left, const auto& right) { return left.filename().string() < right.filename().string(); });
    const std::filesystem::path manifestFile = folder / kManifest;
    if (!IsRegularFile(manifestFile)) {
        return pictures;
    }
    const auto text = ReadText(manifestFile);
    // An unreadable manifest becomes a JSON null and an unparsable one a discarded value; neither
    // is an array, so the one check below covers both.
    const nlohmann::json manifest = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!manifest.is_array()) {
        Log::Error("Sprite manifest " + manifestFile.string() + " is not a JSON array of names");
        return std::nullopt;
    }
    std::vector<std::filesystem::path> ordered;
    std::set<std::string> seen;
    for (const auto& entry : manifest) {
        // An entry that is not a string becomes an empty name, which is rejected below.
        std::string name = entry.is_string() ? entry.get<std::string>() : std::string();
        // Dropping the suffix first makes "ace" and "ace.png" the same name, so listing both
        // counts as a repeat.
        if (name.ends_with(".png")) {
            name.resize(name.size() - 4);
        }
        const std::filesystem::path file = folder / (name + ".png");
        // The slash test keeps entries directly inside this folder, and insert both records the
        // name and reports whether it was already there.
        if (name.empty() || name.find('/') != std::string::npos || !seen.insert(name).second || !IsRegularFile(file)) {
            Log::Error("Sprite manifest " + manifestFile.string() + " lists a missing, repeated or invalid entry " +
                       entry.dump());
            return std::nullopt;
        }
        ordered.push_back(file);
    }
    // Accepted entries are distinct pictures from this folder, so comparing the counts is enough
    // to show that some were left out.
    if (ordered.size() != pictures.size()) {
        Log::Info("Sprite folder " + folder.string() + " holds pictures that its manifest leaves out; they are ignored");
    }
    return ordered;
}

std::vector<std::shared_ptr<Sprite>> Resources::LoadSprites(std::string_view folder)
{
    const std::filesystem::path relative(folder);
    if (!IsSafeRelative(relative)) {
        Log::Error("Resource path \"" + std::string(folder) + "\" is not a path inside the resources");
        return {};
    }
    const std::filesystem::path directory = _root / relative;
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error)) {
        Log::Error("Sprite folder \"" + std::string(folder) + "\" not found in " + _root.string());
        return {};
    }
    const auto files = FolderOrder(directory);
    if (!files) {
        return {};
    }
    std::vector<std::shared_ptr<Sprite>> sprites;
    sprites.reserve(files->size());
    for (const auto& file : *files) {
        // The path is made relative to the root again because LoadSprite adds the root itself.
        auto sprite = LoadSprite((relative / file.filename()).generic_string());
        if (!sprite) {
            Log::Error("Sprite folder \"" + std::string(folder) + "\" not loaded because of " + file.string());
            // The result is all or nothing, so callers never get a list with gaps or shifted
            // positions. Sprites loaded before the failure stay in the cache.
            return {};
        }
        sprites.push_back(std::move(sprite));
    }
    return sprites;
}

} // namespace Tazmerin::Engine
