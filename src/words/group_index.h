// The letter groups of a word list: every 2- and 3-letter substring with the number of distinct
// words that contain it, which tells how hard a group is and whether it is solvable at all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "words/word_list.h"

namespace Tazmerin::Words {

struct LetterGroup {
    std::string Letters;
    std::uint32_t Words = 0;

    bool operator==(const LetterGroup&) const = default;
};

class GroupIndex {
public:
    GroupIndex() = default;
    static GroupIndex Count(const WordList& words);
    // From the text written by Text(): "GROUP COUNT" lines.
    static GroupIndex FromText(std::string_view text);

    // Sorted by letters.
    const std::vector<LetterGroup>& Groups() const { return _groups; }
    // Indices into Groups(), most words first (ties in letter order): the groups with at least
    // n words are a prefix of it. Sorted once, shared by every match of the language.
    const std::vector<std::uint32_t>& ByCount() const { return _byCount; }
    // How many groups have at least `words` words: the length of that prefix of ByCount().
    std::size_t CountWithAtLeast(std::uint32_t words) const;
    // The number of words that contain `letters`; 0 for a group not in the index.
    std::uint32_t WordsContaining(std::string_view letters) const;
    std::string Text() const;
    std::size_t MemoryBytes() const;

private:
    // Sorts the groups by letters and orders them by count.
    void Finish();

    std::vector<LetterGroup> _groups;
    std::vector<std::uint32_t> _byCount;
};

// The 2- and 3-letter substrings of a UTF-8 word, each once.
std::vector<std::string> GroupsOf(std::string_view word);

} // namespace Tazmerin::Words
