/*
 * Keeps typed values in a map and mirrors them to a JSON document such as {"format": 1, "values":
 * {"volume": {"type": "float", "value": 0.5}}}. The constructor loads the file once; after that
 * the getters read only the map, and the setters go through Store, which sets the dirty mark when
 * something really changed. Save writes only while that mark is set. Setters check values before
 * storing them, because one value that JSON cannot hold would spoil the file for all the others.
 */
#include "engine/services/preferences.h"

#include "engine/services/file_io.h"
#include "engine/services/json_text.h"
#include "engine/services/log.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

namespace Tazmerin::Engine {
namespace {

using Json = nlohmann::json;

// Written into the file and compared on load; a file with another number is treated as unusable.
constexpr int kFormat = 1;
constexpr auto kFileMode = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

// Gives the JSON value as a T, or none when its type or range does not fit. Nothing is converted
// from text or rounded to a whole number.
template <typename T>
std::optional<T> ParseValue(const Json& entry);

template <>
std::optional<int> ParseValue<int>(const Json& value)
{
    // The parser reads 1.0 as a decimal, so it is refused here even though it is a whole number.
    if (!value.is_number_integer()) {
        return std::nullopt;
    }
    const auto number = value.get<std::int64_t>();
    // Compared as 64 bits, so that 3000000000 is refused instead of being cut down to some other
    // int.
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(number);
}

template <>
std::optional<float> ParseValue<float>(const Json& value)
{
    if (!value.is_number()) {
        return std::nullopt;
    }
    const auto number = value.get<double>();
    // Checked after narrowing: 1e300 is finite as a double but not as a float.
    if (!std::isfinite(static_cast<float>(number))) {
        return std::nullopt;
    }
    return static_cast<float>(number);
}

template <>
std::optional<std::string> ParseValue<std::string>(const Json& value)
{
    if (!value.is_string()) {
        return std::nullopt;
    }
    return value.get<std::string>();
}

template <typename T>
bool TakeValue(const Json& value, std::map<std::string, std::variant<int, float, std::string>, std::less<>>& values,
               const std::string& key)
{
    auto parsed = ParseValue<T>(value);
    if (!parsed) {
        return false;
    }
    values.emplace(key, std::move(*parsed));
    return true;
}

// Reads the whole document or nothing: a partly valid file is treated as damaged and kept aside.
bool ParseDocument(const std::string& text,
                   std::map<std::string, std::variant<int, float, std::string>, std::less<>>& values,
                   std::string& problem)
{
    // The false argument turns exceptions off; broken JSON comes back as a discarded value
    // instead.
    const Json document = Json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        problem = "not a JSON object";
        return false;
    }
    // On a const document operator[] requires the key to exist, so contains has to be tested
    // first.
    const bool knownFormat = document.contains("format") && document["format"].is_number_integer() &&
                             document["format"].get<std::int64_t>() == kFormat;
    if (!knownFormat || !document.contains("values") || !document["values"].is_object()) {
        problem = "unknown format";
        return false;
    }
    for (const auto& [key, entry] : document["values"].items()) {
        const bool known = entry.is_object() && entry.contains("type") && entry.contains("value");
        const std::string type = known && entry["type"].is_string() ? entry["type"].get<std::string>() : "";
        // Stays false for a malformed entry or an unknown type name, so either one rejects the
        // whole file.
        bool taken = false;
        if (type == "int") {
            taken = TakeValue<int>(entry["value"], values, key);
        } else if (type == "float") {
            taken = TakeValue<float>(entry["value"], values, key);
        } else if (type == "string") {
            taken = TakeValue<std::string>(entry["value"], values, key);
        }
        if (!taken) {
            problem = "bad entry \"" + key + "\"";
            return false;
        }
    }
    return true;
}

} // namespace

Preferences::Preferences(std::filesystem::path file) : _file(std::move(file)) { Load(); }

std::filesystem::path Preferences::DefaultFile(const AppDirectories& directories)
{
    return directories.Config / "preferences.json";
}

void Preferences::Load()
{
    // Comes before the early return below, so it also runs when the preferences file itself is
    // missing.
    RemoveStaleTemporaries(_file);
    const FileReadResult read = ReadWholeFile(_file);
    if (read.Outcome == FileReadResult::Status::NotFound) {
        return;
    }
    // Starts as the read error; ParseDocument replaces it when the file was read but not
    // understood.
    std::string problem = read.Error;
    if (read.Outcome == FileReadResult::Status::Ok && ParseDocument(read.Contents, _values, problem)) {
        return;
    }
    // ParseDocument may have added entries before it met the bad one.
    _values.clear();
    // Has to happen before the next Save, which writes to this same path.
    const auto kept = MoveAside(_file, "corrupt");
    Log::Error("Preferences file " + _file.string() + " is unusable (" + problem + "); starting empty, " +
               (kept ? "kept as " + kept->string() : std::string("and it could not be moved aside")));
}

// Types are not converted between getters: a value stored with SetInt reads as the default through
// GetFloat.
int Preferences::GetInt(std::string_view key, int defaultValue) const
{
    const auto found = _values.find(key);
    if (found == _values.end() || !std::holds_alternative<int>(found->second)) {
        return defaultValue;
    }
    return std::get<int>(found->second);
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const
{
    const auto found = _values.find(key);
    if (found == _values.end() || !std::holds_alternative<float>(found->second)) {
        return defaultValue;
    }
    return std::get<float>(found->second);
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const
{
    const auto found = _values.find(key);
    if (found == _values.end() || !std::holds_alternative<std::string>(found->second)) {
        return std::string(defaultValue);
    }
    return std::get<std::string>(found->second);
}

void Preferences::SetInt(std::string_view key, int value) { Store(key, value); }

void Preferences::SetFloat(std::string_view key, float value)
{
    // JSON has no form for these values: nlohmann would write null, which ParseValue<float>
    // refuses, so the next load would reject the whole file.
    if (!std::isfinite(value)) {
        Log::Error("Preference \"" + std::string(key) + "\" not stored: the value is not a finite number");
        return;
    }
    Store(key, value);
}

void Preferences::SetString(std::string_view key, std::string_view value)
{
    // Invalid text would make dump throw in Serialise, and then no value at all could be saved.
    if (!IsJsonText(value)) {
        Log::Error("Preference \"" + std::string(key) + "\" not stored: the text is not valid UTF-8");
        return;
    }
    Store(key, std::string(value));
}

void Preferences::Store(std::string_view key, Value value)
{
    if (!IsJsonText(key)) {
        Log::Error("Preference not stored: its key is not valid UTF-8");
        return;
    }
    // Variants holding different types compare unequal, so replacing the int 1 with the float 1.0
    // counts as a change and also changes the key's type.
    auto found = _values.find(key);
    if (found == _values.end()) {
        _values.emplace(std::string(key), std::move(value));
    } else if (found->second != value) {
        found->second = std::move(value);
    } else {
        // The same type and value are already stored; leaving the mark alone spares the next Save
        // a needless write.
        return;
    }
    _dirty = true;
}

bool Preferences::HasKey(std::string_view key) const { return _values.contains(key); }

void Preferences::DeleteKey(std::string_view key)
{
    const auto found = _values.find(key);
    if (found != _values.end()) {
        _values.erase(found);
        _dirty = true;
    }
}

void Preferences::DeleteAll()
{
    if (!_values.empty()) {
        _values.clear();
        _dirty = true;
    }
}

std::string Preferences::Serialise() const
{
    Json values = Json::object();
    for (const auto& [key, value] : _values) {
        std::visit(
            [&](const auto& stored) {
                using T = std::decay_t<decltype(stored)>;
                // These names must match the ones ParseDocument compares, or saved entries would
                // be refused at the next load.
                const char* type = std::is_same_v<T, int> ? "int" : std::is_same_v<T, float> ? "float" : "string";
                values[key] = {{"type", type}, {"value", stored}};
            },
            value);
    }
    return Json{{"format", kFormat}, {"values", std::move(values)}}.dump(2) + "\n";
}

bool Preferences::Save()
{
    if (!_dirty) {
        return true;
    }
    const std::string error = WriteFileAtomically(_file, Serialise(), kFileMode);
    if (!error.empty()) {
        Log::Error("Preferences not saved (kept in memory, retried at the next save): " + error);
        return false;
    }
    // Cleared only after a successful write, so that a failed one is attempted again by the next
    // Save.
    _dirty = false;
    return true;
}

} // namespace Tazmerin::Engine
