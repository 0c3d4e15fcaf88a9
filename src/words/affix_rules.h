// The affix rules of a Hunspell dictionary (.aff) and the forms they give a dictionary entry
// (.dic), as Hunspell itself accepts them: the entry itself, each suffix, each prefix, a
// suffix's own continuation suffixes (twofold suffixes) and the prefix-and-suffix cross products
// the rules allow, where the suffix may be named by the prefix (fr.aff's `PFX Um 0 kilo/S.()`)
// and the prefix by the suffix. A rule never strips a whole entry unless the file says
// FULLSTRIP. Flag aliases (AF) are resolved. Entries marked forbidden or for compounds only give
// nothing, and an entry or affix that needs a further affix is not a form on its own.
// Circumfixes and compounds are left out: a list may miss a rare form, but never holds a form
// the rules do not give. A file that asks for what is not supported (two prefixes on one word,
// COMPLEXPREFIXES) is refused when it is parsed, so that no list silently loses its forms.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Tazmerin::Words {

class AffixRules {
public:
    using Flag = std::uint32_t;

    // Reads an .aff file; throws std::runtime_error when it cannot be opened or asks for
    // what the expander does not support.
    static AffixRules Load(const std::string& affPath);
    // The same from the file's text.
    static AffixRules Parse(std::string_view text);

    // Calls `emit` with every form of the entry `word` with the flag string `flags` (UTF-8).
    void Expand(std::string_view word, std::string_view flags, const std::function<void(const std::string&)>& emit) const;

    // Whether an entry with these flags is a forbidden word: Hunspell refuses it even when
    // another entry's rules give it.
    bool Forbids(std::string_view flags) const;

    // Removes the rules of the affix `flag` (as written in the file) that strip `strip` and add
    // `add` ("0" for nothing); returns how many were removed. For errata of a shipped file.
    std::size_t DropRules(bool prefix, std::string_view flag, std::string_view strip, std::string_view add);

    // The flag string split by the file's FLAG mode; a number stands for its flag alias (AF)
    // when the file has any.
    std::vector<Flag> DecodeFlags(std::string_view flags) const;

private:
    enum class FlagMode { Short, Long, Number, Utf8 };

    struct Condition {
        // One entry per position: the set of code points, negated or not; empty = any.
        std::vector<std::u32string> Sets;
        std::vector<bool> Negated;
        bool Matches(const std::u32string& word, bool atEnd) const;
    };

    struct Rule {
        std::u32string Strip;
        std::u32string Add;
        std::vector<Flag> Continuation;
        Condition When;
    };

    struct Affix {
        bool Prefix = false;
        bool Cross = false;
        std::vector<Rule> Rules;
    };

    // One affix rule that applies, with its affix.
    struct Step {
        const Affix* Of = nullptr;
        const Rule* By = nullptr;
        Flag Name = 0;
    };

    bool Has(const std::vector<Flag>& flags, Flag flag) const;
    bool Usable(const Rule& rule) const;
    bool NeedsMore(const Rule& rule) const { return Has(rule.Continuation, _needAffix); }
    bool ApplySuffix(const Rule& rule, const std::u32string& word, std::u32string& out) const;
    bool ApplyPrefix(const Rule& rule, const std::u32string& word, std::u32string& out) const;
    // The usable rules of the affixes named in `flags` that are prefixes (or suffixes).
    std::vector<Step> StepsOf(const std::vector<Flag>& flags, bool prefixes) const;
    void ParseLine(std::string_view line);
    std::vector<Flag> DecodeRaw(std::string_view flags) const;
    Flag DecodeOne(std::string_view text) const;

    FlagMode _mode = FlagMode::Short;
    bool _fullStrip = false;
    bool _aliasCountRead = false;
    std::vector<std::vector<Flag>> _aliases; // AF lines, alias 1 first
    Flag _needAffix = 0;
    Flag _forbidden = 0;
    Flag _onlyInCompound = 0;
    Flag _circumfix = 0;
    std::unordered_map<Flag, Affix> _affixes;
};

// Calls `entry(word, flags)` for every entry of a .dic file (the count line, morphological
// fields and a leading byte-order mark skipped; "\/" is a slash of the word).
void ForEachDictionaryEntry(std::string_view dicText,
                            const std::function<void(std::string_view word, std::string_view flags)>& entry);

// The whole file; throws std::runtime_error when it cannot be read.
std::string ReadWholeFile(const std::string& path);

} // namespace Tazmerin::Words
