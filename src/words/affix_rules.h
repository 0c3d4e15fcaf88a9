// The affix rules of a Hunspell dictionary (.aff) and the forms they give a dictionary entry
// (.dic): the entry itself, each suffix, each prefix, a suffix's own continuation suffixes
// (twofold suffixes) and the prefix-and-suffix cross products the rules allow. Entries marked
// forbidden or for compounds only give nothing, and an entry or affix that needs a further affix
// is not a form on its own. Circumfixes and compounds are left out: a list may miss a rare
// form, but never holds a form the rules do not give.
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

    // Reads an .aff file; throws std::runtime_error when it cannot be opened.
    static AffixRules Load(const std::string& affPath);
    // The same from the file's text.
    static AffixRules Parse(std::string_view text);

    // Calls `emit` with every form of the entry `word` with the flag string `flags` (UTF-8).
    void Expand(std::string_view word, std::string_view flags, const std::function<void(const std::string&)>& emit) const;

    // The flag string split by the file's FLAG mode.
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

    bool Has(const std::vector<Flag>& flags, Flag flag) const;
    bool Usable(const Rule& rule) const;
    static bool ApplySuffix(const Rule& rule, const std::u32string& word, std::u32string& out);
    static bool ApplyPrefix(const Rule& rule, const std::u32string& word, std::u32string& out);
    void ParseLine(std::string_view line);
    Flag DecodeOne(std::string_view text) const;

    FlagMode _mode = FlagMode::Short;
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
