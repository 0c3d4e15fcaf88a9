/*
 * Turns a JSON manifest into a list of sounds with loaded clips and looks sounds up in it. An
 * unusable manifest gives no result, while a bad entry or clip is logged and skipped. Each entry
 * goes through the id check, then the check for repeats, then clip loading.
 */
#include "audio/sound_data.h"

#include "engine/services/log.h"

#include <algorithm>
#include <string>

namespace {

using Tazmerin::Engine::Log;

// The folder part of a resource path, with its trailing '/', or empty.
std::string FolderOf(std::string_view path)
{
    // "sounds/GameSound" gives "sounds/", ready for a file name to be appended.
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// A clip is named by a plain file name beside the manifest; anything else could reach elsewhere.
bool IsPlainFileName(const std::string& name)
{
    // The empty name is refused too, which is how Load turns away list items that are not strings.
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name != "." && name != "..";
}

std::optional<Sounds> ReadId(const nlohmann::json& entry)
{
    const auto name = entry.find("sound");
    const auto value = entry.find("id");
    if (name == entry.end() || !name->is_string() || value == entry.end() || !value->is_number_integer()) {
        return std::nullopt;
    }
    const auto byName = SoundFromName(name->get<std::string>());
    // The name picks the id and the number only confirms it: "Wrong" with 5 passes, "Wrong" with 4
    // does not. Comparing in 64 bits keeps a huge number from being cut down to a valid id.
    if (!byName || static_cast<std::int64_t>(*byName) != value->get<std::int64_t>()) {
        return std::nullopt;
    }
    return byName;
}

} // namespace

std::optional<SoundScriptableData> SoundScriptableData::Load(Tazmerin::Engine::Resources& resources,
                                                             std::string_view path)
{
    const auto document = resources.LoadJson(path);
    // The order matters: the list is looked up only once the document is known to be an object
    // that has it.
    if (!document || !document->is_object() || !document->contains("sounds") || !(*document)["sounds"].is_array()) {
        Log::Error("Sound data \"" + std::string(path) + "\" is missing or has no list of sounds");
        return std::nullopt;
    }
    const std::string folder = FolderOf(path);
    SoundScriptableData data;
    for (const nlohmann::json& entry : (*document)["sounds"]) {
        const auto id = entry.is_object() ? ReadId(entry) : std::nullopt;
        if (!id) {
            Log::Error("Sound data \"" + std::string(path) + "\": entry ignored, its name and id disagree: " +
                       entry.dump());
            continue;
        }
        // The first stored entry wins. An earlier entry that ended up without clips was not
        // stored, so it does not block this one.
        if (data.Get(*id) != nullptr) {
            Log::Error("Sound data \"" + std::string(path) + "\": repeated entry ignored: " + entry.dump());
            continue;
        }
        SoundData sound{.Sound = *id, .Clip = {}};
        // A missing list counts as empty, so the entry is dropped below.
        for (const nlohmann::json& clipName : entry.value("clips", nlohmann::json::array())) {
            const std::string file = clipName.is_string() ? clipName.get<std::string>() : std::string();
            auto clip = IsPlainFileName(file) ? resources.LoadAudioClip(folder + file) : nullptr;
            if (!clip) {
                Log::Error("Sound data \"" + std::string(path) + "\": clip " + clipName.dump() + " not loaded");
                continue;
            }
            sound.Clip.push_back(std::move(clip));
        }
        if (!sound.Clip.empty()) {
            data.Sounds.push_back(std::move(sound));
        }
    }
    return data;
}

// The result points into the Sounds vector and holds only until that vector changes or goes.
const SoundData* SoundScriptableData::Get(::Sounds sound) const
{
    const auto found = std::find_if(Sounds.begin(), Sounds.end(), [sound](const SoundData& data) { return data.Sound == sound; });
    return found == Sounds.end() ? nullptr : &*found;
}
