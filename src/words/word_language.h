// The five word languages a room can be played in, with the names each of them goes by: the
// room setting's id (0-4), the short code of the command lines and data files, the Hunspell
// dictionary and the culture used for casing.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace Tazmerin::Words {

enum class WordLanguage : int { English = 0, Turkish = 1, French = 2, Portuguese = 3, Spanish = 4 };

inline constexpr std::array<WordLanguage, 5> kAllLanguages{
    WordLanguage::English, WordLanguage::Turkish, WordLanguage::French, WordLanguage::Portuguese,
    WordLanguage::Spanish};

// "en", "tr", "fr", "pt", "es".
std::string_view LanguageCode(WordLanguage language);
// The Hunspell dictionary's base name: "en_US", "tr_TR", "fr_FR", "pt_BR", "es_ES".
std::string_view HunspellName(WordLanguage language);
// Every Hunspell dictionary the language's words come from, HunspellName first: the room
// language "English" takes British spellings too ("en_US", "en_GB").
std::vector<std::string_view> HunspellNames(WordLanguage language);
// The ICU locale for upper- and lower-casing: "en_US", "tr_TR", ...
const char* CasingLocale(WordLanguage language);

// A code ("tr") or a room setting's id ("1"); nothing for anything else.
std::optional<WordLanguage> ParseLanguage(std::string_view text);
// The room setting's id; nothing when out of range.
std::optional<WordLanguage> LanguageFromId(int id);

} // namespace Tazmerin::Words
