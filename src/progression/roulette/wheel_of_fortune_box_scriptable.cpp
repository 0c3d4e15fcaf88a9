/*
 * Builds the roulette's boxes from JSON, judging each entry alone so that one bad entry does not
 * cost the others. Load checks the document's shape, then takes the numbers through ReadInteger,
 * the texts through TextOf and the avatars through ReadContent, which looks each name up with
 * FindAvatar. A bad id or price drops the whole entry, while a bad name, icon or avatar costs the
 * box that part alone.
 */
#include "progression/roulette/wheel_of_fortune_box_scriptable.h"

#include <algorithm>
#include <limits>
#include <set>

#include "engine/services/log.h"
#include "engine/services/resources.h"

using namespace Tazmerin::Engine;
using nlohmann::json;

namespace {

// The folder the file's icon paths are given from.
constexpr std::string_view kAvatarFolder = "avatars/";

// A path that stays inside the avatar folder: relative, and without "." or ".." steps.
bool IsInsideFolder(const std::string& path)
{
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) {
        return false;
    }
    std::size_t start = 0;
    // The bound includes size() so that a trailing slash is caught: "a/" gives "a", then an empty
    // step at 2, and is refused. "a/b" gives "a" and "b", then start becomes 4 and the loop ends.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string step = path.substr(start, end - start);
        if (step.empty() || step == "." || step == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// Takes whole numbers from 0 to the largest T and leaves `value` alone otherwise: 40000 is refused
// for a 16-bit id, and 3.0 is refused as a floating-point number.
template <class T>
bool ReadInteger(const json& box, const char* key, T& value)
{
    const auto found = box.find(key);
    if (found == box.end() || !found->is_number_integer()) {
        return false;
    }
    // An unsigned number too large for 64 signed bits turns negative here, so the range test below
    // refuses it too.
    const auto number = found->get<std::int64_t>();
    if (number < 0 || number > std::numeric_limits<T>::max()) {
        return false;
    }
    value = static_cast<T>(number);
    return true;
}

// The text under `key`, or empty when there is none or it is not a text.
std::string TextOf(const json& box, const char* key)
{
    const auto found = box.find(key);
    return found != box.end() && found->is_string() ? found->get<std::string>() : std::string();
}

const Avatar* FindAvatar(const std::string& name)
{
    const auto& avatars = AvatarManager::Avatars();
    const auto found = std::find_if(avatars.begin(), avatars.end(), [&](const Avatar& avatar) { return avatar.Name == name; });
    return found != avatars.end() ? &*found : nullptr;
}

// A missing list gives an empty box without a log line, and a name listed twice is kept twice.
// `id` serves the log alone.
std::vector<Avatar> ReadContent(const json& box, std::int16_t id)
{
    std::vector<Avatar> content;
    const auto names = box.find("avatars");
    if (names == box.end() || !names->is_array()) {
        return content;
    }
    for (const json& name : *names) {
        const Avatar* avatar = name.is_string() ? FindAvatar(name.get<std::string>()) : nullptr;
        if (avatar == nullptr) {
            Log::Error("Box " + std::to_string(id) + " names the avatar " + name.dump() +
                       ", which the catalogue lacks; it is left out of the box");
            continue;
        }
        content.push_back(*avatar);
    }
    return content;
}

} // namespace

namespace WheelOfFortuneBoxes {

std::vector<WheelOfFortuneBoxScriptable> Load(Resources& resources)
{
    const auto document = resources.LoadJson(kPath);
    if (!document || !document->is_object() || !document->contains("boxes") || !(*document)["boxes"].is_array()) {
        Log::Error("The box file is missing or has no list of boxes; the roulette shows no boxes");
        return {};
    }
    std::vector<WheelOfFortuneBoxScriptable> boxes;
    std::set<std::int16_t> ids;
    for (const json& entry : (*document)["boxes"]) {
        WheelOfFortuneBoxScriptable box;
        // The id is claimed last, so an entry refused for its price does not block a later entry
        // with the same id.
        if (!entry.is_object() || !ReadInteger(entry, "id", box.Id) || !ReadInteger(entry, "price", box.Price) ||
            !ids.insert(box.Id).second) {
            Log::Error("Box entry " + entry.dump() + " has no usable id or price, or repeats an id; it is left out");
            continue;
        }
        box.Name = TextOf(entry, "name");
        const std::string icon = TextOf(entry, "icon");
        // An empty path fails this test as well, but means a box without an icon and is not
        // logged.
        if (IsInsideFolder(icon)) {
            box.Icon = resources.LoadSprite(std::string(kAvatarFolder) + icon);
        } else if (!icon.empty()) {
            Log::Error("Box " + std::to_string(box.Id) + " has an icon path outside the avatar folder; it shows none");
        }
        box.BoxContainer = ReadContent(entry, box.Id);
        boxes.push_back(std::move(box));
    }
    return boxes;
}

} // namespace WheelOfFortuneBoxes
