/*
 * Parses hand-written corrections and applies them to Hunspell rules and entries. Parse sorts the
 * lines into rule errata, dropped words and kept words; MendRules then removes matching affix
 * rules, and KeepsEntry decides on single entries. For an entry, a drop wins over a keep, and a
 * keep wins over the two spelling tests, LooksLikeRomanNumeral and HasNoVowel, which work on the
 * folded word.
 */
#include "words/dictionary_errata.h"

#include <sstream>
#include <stdexcept>

#include "words/word_folding.h"

namespace Tazmerin::Words {

namespace {

std::vector<std::string> Fields(std::string_view line)
{
    // Splits at runs of white space, so indentation, tabs and a trailing carriage return do not
    // matter.
    std::istringstream stream{std::string(line)};
    std::vector<std::string> fields;
    for (std::string field; stream >> field;) {
        fields.push_back(std::move(field));
    }
    return fields;
}

} // namespace

DictionaryErrata DictionaryErrata::Parse(std::string_view text)
{
    DictionaryErrata errata;
    std::size_t number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number;
        const std::vector<std::string> fields = Fields(line);
        // Blank and comment lines are skipped but still counted, so the number in an error is the
        // line's place in the file. A '#' later in a line starts no comment: it counts as a field,
        // and the line fails.
        if (fields.empty() || fields[0].starts_with('#')) {
            continue;
        }
        // Throws, so the code after a call to it can rely on the condition that was checked.
        const auto fail = [&](const std::string& why) {
            throw std::runtime_error("errata line " + std::to_string(number) + ": " + why);
        };
        const std::optional<WordLanguage> language = fields.size() >= 2 ? ParseLanguage(fields[0]) : std::nullopt;
        if (!language || fields[0].size() != 2) {
            fail("expected a language code (en, tr, fr, pt, es) and a kind");
        }
        const std::string& kind = fields[1];
        // The field count must match exactly: "en rule SFX S y ies" has six fields and becomes an
        // English suffix erratum with flag S, strip "y" and add "ies".
        if (kind == "rule" && fields.size() == 6 && (fields[2] == "PFX" || fields[2] == "SFX")) {
            errata._rules.push_back({*language, fields[2] == "PFX", fields[3], fields[4], fields[5]});
        } else if ((kind == "drop" || kind == "keep") && fields.size() == 3) {
            (kind == "drop" ? errata._dropped : errata._kept).emplace(*language, fields[2]);
        } else {
            fail("expected 'rule PFX|SFX FLAG STRIP ADD', 'drop WORD' or 'keep WORD'");
        }
    }
    return errata;
}

std::vector<DictionaryErrata::RuleErratum> DictionaryErrata::MendRules(WordLanguage language, AffixRules& rules) const
{
    std::vector<RuleErratum> unmatched;
    for (const RuleErratum& erratum : _rules) {
        // The language is tested first, so DropRules runs only for this language's errata; a
        // result of 0 means that no rule matched.
        if (erratum.Language == language
            && rules.DropRules(erratum.Prefix, erratum.Flag, erratum.Strip, erratum.Add) == 0) {
            unmatched.push_back(erratum);
        }
    }
    return unmatched;
}

bool DictionaryErrata::KeepsEntry(WordLanguage language, std::string_view word) const
{
    // The key is the entry as the .dic spells it, so an erratum must use that spelling and not the
    // fold.
    const std::pair<WordLanguage, std::string> key{language, std::string(word)};
    if (_dropped.contains(key)) {
        return false;
    }
    if (_kept.contains(key)) {
        return true;
    }
    const std::optional<std::string> folded = FoldToTypeable(language, word);
    // Turkish writes no Roman numerals as words, and its dotless I folds to the letter I.
    const bool numeral = language != WordLanguage::Turkish && folded && LooksLikeRomanNumeral(*folded);
    // An entry that cannot be folded passes here, because its forms are folded and judged one by
    // one later.
    return !folded || (!numeral && !HasNoVowel(*folded));
}

bool LooksLikeRomanNumeral(std::string_view folded)
{
    // Thousands, then hundreds, tens and units, each written with its one, five and ten:
    // the standard numerals from I to MMMCMXCIX.
    std::string_view rest = folded;
    // Takes at most three Ms; a fourth stays in `rest`, matches no later step and makes the result
    // false.
    while (rest.starts_with('M') && folded.size() - rest.size() < 3) {
        rest.remove_prefix(1);
    }
    const auto digit = [&](char one, char five, char ten) {
        // Longer forms come before those they start with, so that VIII is not cut short at V. For
        // tens, "IX" is spelled as XC.
        for (const std::string_view form : {"IX", "IV", "VIII", "VII", "VI", "V", "III", "II", "I"}) {
            std::string spelled(form);
            for (char& c : spelled) {
                c = c == 'I' ? one : c == 'V' ? five : ten;
            }
            if (rest.starts_with(spelled)) {
                rest.remove_prefix(spelled.size());
                return;
            }
        }
    };
    // MCMXIV loses M, then CM, X and IV, and nothing is left, so it is a numeral. So is MIX (M,
    // IX), which therefore needs a 'keep' line to survive.
    digit('C', 'D', 'M');
    digit('X', 'L', 'C');
    digit('I', 'V', 'X');
    return folded.size() >= 2 && rest.empty();
}

bool HasNoVowel(std::string_view folded)
{
    // Folded words hold A-Z, or Turkish capitals (whose vowels beyond A-Z are İ, Ö and Ü).
    for (std::string_view letter : SplitLetters(folded)) {
        // One-byte letters are looked up among the plain vowels, longer ones among the Turkish
        // ones. Y counts as a vowel, so MYTH has one and BLDG has none.
        if (letter.size() == 1 ? std::string_view("AEIOUY").find(letter[0]) != std::string_view::npos
                               : (letter == "İ" || letter == "Ö" || letter == "Ü")) {
            return false;
        }
    }
    // An empty word is not called vowelless.
    return !folded.empty();
}

} // namespace Tazmerin::Words
