/*
 * Translates between a word language and its names through one constant table. The getters pick a
 * row by the enum's value, while parsing goes the other way and tries the short codes before a
 * numeric id.
 */
#include "words/word_language.h"

namespace Tazmerin::Words {

namespace {

struct LanguageNames {
    std::string_view Code;
    std::string_view Hunspell;
    const char* Locale;
};

// The rows must follow the order of the enum's values: a swapped pair would compile and give each
// language the other's dictionary and casing.
constexpr std::array<LanguageNames, 5> kNames{{
    {"en", "en_US", "en_US"},
    {"tr", "tr_TR", "tr_TR"},
    {"fr", "fr_FR", "fr_FR"},
    {"pt", "pt_BR", "pt_BR"},
    {"es", "es_ES", "es_ES"},
}};

const LanguageNames& NamesOf(WordLanguage language) { return kNames[static_cast<std::size_t>(language)]; }

} // namespace

std::string_view LanguageCode(WordLanguage language) { return NamesOf(language).Code; }
std::string_view HunspellName(WordLanguage language) { return NamesOf(language).Hunspell; }
const char* CasingLocale(WordLanguage language) { return NamesOf(language).Locale; }

std::vector<std::string_view> HunspellNames(WordLanguage language)
{
    if (language == WordLanguage::English) {
        return {"en_US", "en_GB"};
    }
    return {HunspellName(language)};
}

std::optional<WordLanguage> LanguageFromId(int id)
{
    if (id < 0 || id >= static_cast<int>(kAllLanguages.size())) {
        return std::nullopt;
    }
    return kAllLanguages[static_cast<std::size_t>(id)];
}

std::optional<WordLanguage> ParseLanguage(std::string_view text)
{
    for (WordLanguage language : kAllLanguages) {
        if (text == LanguageCode(language)) {
            return language;
        }
    }
    // Exactly one digit is taken as an id: "1" is Turkish, "7" is out of range and gives nothing,
    // and "01" is not read as a number.
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '9') {
        return LanguageFromId(text[0] - '0');
    }
    return std::nullopt;
}

} // namespace Tazmerin::Words
