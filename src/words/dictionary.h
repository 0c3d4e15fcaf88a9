// One language's words as the server uses them: the check of a typed word, the letter-group
// index, the dictionary's own entries, the common words in order of commonness (what bots play)
// and the letter wheel's source words (5-7 letters).
// Outside Turkish a word is valid when its fold is in the list of forms; a Turkish word is
// asked of Hunspell in its lower-case form, so that a name (which Hunspell accepts in capitals)
// is refused. Loaded from the data folder, the lists are views of the mapped word image and
// Turkish's Hunspell data is read on a thread of its own: a check that comes before it is read
// waits for it.
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "words/dictionary_builder.h"
#include "words/group_index.h"
#include "words/turkish_spelling.h"
#include "words/word_language.h"
#include "words/word_list.h"

namespace Tazmerin::Words {

class Dictionary {
public:
    static constexpr std::size_t kWheelMinLetters = 5;
    static constexpr std::size_t kWheelMaxLetters = 7;

    // Maps the language's image from a data folder written by BuildLanguage; Turkish starts
    // reading its Hunspell files in the background. Throws std::runtime_error when a file is
    // missing or damaged.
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
    // Turkish: waits for the Hunspell data when it is still being read.
    bool IsWord(std::string_view typed) const;
    // The same for a word already folded.
    bool IsFoldedWord(std::string_view folded) const;

    const WordList& Words() const { return _lists.Words; }
    const WordList& Bases() const { return _lists.Bases; }
    const Commonness& Common() const { return _lists.Common; }
    const GroupIndex& Groups() const { return _groups; }
    // Indices into Bases() of the words of 5 to 7 letters.
    std::span<const std::uint32_t> WheelWords() const { return _wheelWords; }

    // Returns once the word check is ready (at once but for a Turkish dictionary whose Hunspell
    // data is still being read).
    void AwaitWordCheck() const;

    std::size_t MemoryBytes() const;

private:
    Dictionary(WordLanguage language, LanguageLists lists, GroupIndex groups);
    static void RequireHunspellFiles(const std::string& aff, const std::string& dic);
    Hunspell& Speller() const;

    WordLanguage _language;
    LanguageLists _lists;
    GroupIndex _groups;
    std::vector<std::uint32_t> _ownWheelWords;
    std::shared_ptr<const void> _storage; // what _wheelWords views when mapped
    std::span<const std::uint32_t> _wheelWords;
    // Turkish: Hunspell, and until the first check that needs it, the read that makes it.
    mutable std::future<HunspellHandle> _hunspellRead;
    mutable HunspellHandle _hunspell;
};

// Indices into `bases` of the words the letter wheel can show (kWheelMinLetters to
// kWheelMaxLetters letters).
std::vector<std::uint32_t> WheelWordsOf(const WordList& bases);

} // namespace Tazmerin::Words
