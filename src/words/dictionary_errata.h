// Our corrections of the Hunspell dictionaries the word data is built from, read from a small
// data file (assets/words/errata.txt): affix rules that a shipped file gets wrong, entries that
// are abbreviations written as words, and words that only look like what the build drops
// (Roman numerals, vowelless abbreviations and units).
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "words/affix_rules.h"
#include "words/word_language.h"

namespace Tazmerin::Words {

class DictionaryErrata {
public:
    struct RuleErratum {
        WordLanguage Language{};
        bool Prefix = false;
        std::string Flag;
        std::string Strip;
        std::string Add;
    };

    DictionaryErrata() = default;
    // From the file's text; throws std::runtime_error naming the line of a malformed erratum.
    static DictionaryErrata Parse(std::string_view text);

    // Removes the language's wrong rules from `rules`; returns the errata that matched nothing
    // (the dictionary was mended upstream), for the build to report.
    std::vector<RuleErratum> MendRules(WordLanguage language, AffixRules& rules) const;
    // Whether the .dic entry `word` is a word of the game: not dropped here, and, unless kept
    // here, neither a Roman numeral (outside Turkish) nor without a vowel.
    bool KeepsEntry(WordLanguage language, std::string_view word) const;

private:
    std::vector<RuleErratum> _rules;
    std::set<std::pair<WordLanguage, std::string>> _dropped;
    std::set<std::pair<WordLanguage, std::string>> _kept;
};

// Whether a folded word is spelled like a Roman numeral (XII, XIV, MCM) of two letters or more.
bool LooksLikeRomanNumeral(std::string_view folded);
// Whether a folded word has no vowel (GOVT's cousins: BLDG, MFG, KG).
bool HasNoVowel(std::string_view folded);

} // namespace Tazmerin::Words
