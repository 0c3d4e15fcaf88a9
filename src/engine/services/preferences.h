// The key-value preferences store: whole numbers, decimals and texts by key, kept in one JSON
// file in the user's config dir. Values change in memory at once; Save writes them atomically,
// and a failed write keeps them in memory for the next Save. Main thread only.
#pragma once

#include "engine/services/app_directories.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace Tazmerin::Engine {

class Preferences {
public:
    // Loads `file` if it exists. A file that cannot be read or understood is logged, moved aside
    // (kept for inspection) and the store starts empty.
    explicit Preferences(std::filesystem::path file);

    static std::filesystem::path DefaultFile(const AppDirectories& directories);

    // A key that is absent, or holds a value of another type, reads as the default.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    void SetInt(std::string_view key, int value);
    // Not-a-number and infinities cannot be stored; they are logged and ignored.
    void SetFloat(std::string_view key, float value);
    // Keys and texts must be valid UTF-8; anything else is logged and ignored.
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the values when they changed since the last successful save. Returns whether the
    // file now holds them; a failure is logged.
    bool Save();
    bool HasUnsavedChanges() const { return _dirty; }
    const std::filesystem::path& File() const { return _file; }

private:
    using Value = std::variant<int, float, std::string>;

    void Load();
    void Store(std::string_view key, Value value);
    std::string Serialise() const;

    std::filesystem::path _file;
    std::map<std::string, Value, std::less<>> _values;
    bool _dirty = false;
};

} // namespace Tazmerin::Engine
