// The interface texts as the code asks for them: Language::Get(key) in the selected language,
// with the table's fallback (English, then the key itself) for a missing text. The table is
// loaded once at start-up; a language change selects another position of AvailableLocales and
// the caller then raises EventBus::OnLanguageChanged. Main thread only.
#pragma once

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "session/localization/localization_table.h"

class Language {
public:
    Language() = delete;

    // Loads the table from `file` unless one is loaded already, and returns the problems met
    // (none when it was loaded before). Whatever loaded is used; keys without a text show the
    // key itself.
    static std::vector<LocalizationTable::LoadError> Initialize(const std::filesystem::path& file);
    // Uses `table` from now on (tests and tools that build their own).
    static void Use(LocalizationTable table);
    static bool Initialized();

    // Selects the language at `position` of AvailableLocales (English for a position outside it).
    static void SelectLocale(std::size_t position);
    // The code of the selected language ("en" until one is selected).
    static std::string_view SelectedLocale();

    static std::string Get(std::string_view key);
    static std::string Get(std::string_view key, std::span<const FormatArgument> arguments);
    static std::string Get(std::string_view key, std::initializer_list<FormatArgument> arguments);

    // Back to no table and English, for tests.
    static void Reset();
};
