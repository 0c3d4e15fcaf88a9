// One language's words as the server uses them: the check of a typed word, the letter-group
// index, the dictionary's own entries, the common words in order of commonness (what bots play)
// and the letter wheel's source words (5-7 letters).
// Outside Turkish a word is valid when its fold is in the list of forms; a Turkish word is
// asked of Hunspell in its lower-case form, so that a name (which Hunspell accepts in capitals)
// is refused.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "words/dictionary_builder.h"
#include "words/group_index.h"
#include "words/word_language.h"
#include "words/word_list.h"

class Hunspell;

namespace Tazmerin::Words {

class Dictionary {
public:
    static constexpr std::size_t kWheelMinLetters = 5;
    static constexpr std::size_t kWheelMaxLetters = 7;

    // Reads the language's files from a data folder written by BuildLanguage. Throws
    // std::runtime_error when one is missing.
    static std::unique_ptr<Dictionary> Load(WordLanguage language, const std::string& dataDir);
    // From lists in memory; a Turkish dictionary needs the Hunspell files' paths. Lists without
    // common words (small lists of our own) count every entry as common, in the list's order.
    static std::unique_ptr<Dictionary> FromLists(WordLanguage language, LanguageLists lists,
                                                 const std::string& hunspellAff = {},
                                                 const std::string& hunspellDic = {});
    ~Dictionary();
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;

    WordLanguage Language() const { return _language; }

    // The typed word as the lists hold it (upper-cased and folded), or nothing when it holds a
    // character no word has.
    std::optional<std::string> Fold(std::string_view typed) const;
    // Whether the typed word is a word of the language. Not thread-safe (Hunspell is not).
    bool IsWord(std::string_view typed) const;
    // The same for a word already folded.
    bool IsFoldedWord(std::string_view folded) const;

    const WordList& Words() const { return _lists.Words; }
    const WordList& Bases() const { return _lists.Bases; }
    const Commonness& Common() const { return _lists.Common; }
    const GroupIndex& Groups() const { return _groups; }
    // Indices into Bases() of the words of 5 to 7 letters.
    const std::vector<std::uint32_t>& WheelWords() const { return _wheelWords; }

    std::size_t MemoryBytes() const;

private:
    Dictionary(WordLanguage language, LanguageLists lists, GroupIndex groups);
    void OpenHunspell(const std::string& aff, const std::string& dic);

    WordLanguage _language;
    LanguageLists _lists;
    GroupIndex _groups;
    std::vector<std::uint32_t> _wheelWords;
    std::unique_ptr<Hunspell> _hunspell;
};

} // namespace Tazmerin::Words
