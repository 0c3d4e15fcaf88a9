// The letter groups of a word list: every 2- and 3-letter substring with the number of distinct
// words that contain it, which tells how hard a group is and whether it is solvable at all, and
// the number of common words that contain it, which tells whether a person can solve it, and
// the number of words of each length from 4 to 9 letters that contain it (the length mode's
// target lengths).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "words/commonness.h"
#include "words/word_list.h"

namespace Tazmerin::Words {

// The word lengths whose words are counted for each group.
inline constexpr int kCountedMinLetters = 4;
inline constexpr int kCountedMaxLetters = 9;

struct LetterGroup {
    std::string Letters;
    std::uint32_t Words = 0;
    std::uint32_t Common = 0; // of the common words
    // Words of kCountedMinLetters + i letters.
    std::array<std::uint32_t, kCountedMaxLetters - kCountedMinLetters + 1> ByLength{};

    bool operator==(const LetterGroup&) const = default;
};

class GroupIndex {
public:
    GroupIndex() = default;
    // Every group of `words`, with its count among `common` as well (a group only common words
    // have is counted too).
    static GroupIndex Count(const WordList& words, const Commonness& common = {});
    // From the text written by Text(): "GROUP WORDS COMMON L4 ... L9" lines (the counts after
    // WORDS may be missing: 0).
    static GroupIndex FromText(std::string_view text);

    // Sorted by letters.
    const std::vector<LetterGroup>& Groups() const { return _groups; }
    // Indices into Groups(), most common words first, then most words (ties in letter order):
    // the groups with at least n common words are a prefix of it. Sorted once, shared by every
    // match of the language.
    const std::vector<std::uint32_t>& ByCount() const { return _byCount; }
    // How many groups have at least `common` common words: the length of that prefix of ByCount().
    std::size_t CountWithCommonAtLeast(std::uint32_t common) const;
    // The number of words that contain `letters`; 0 for a group not in the index.
    std::uint32_t WordsContaining(std::string_view letters) const;
    // The number of common words that contain `letters`.
    std::uint32_t CommonWordsContaining(std::string_view letters) const;
    // The number of words of `letters` letters that contain `group`; 0 for a group not in the
    // index or a length outside the counted ones.
    std::uint32_t WordsOfLengthContaining(std::string_view group, int letters) const;
    std::string Text() const;
    std::size_t MemoryBytes() const;

private:
    const LetterGroup* Find(std::string_view letters) const;
    // Sorts the groups by letters and orders them by count.
    void Finish();

    std::vector<LetterGroup> _groups;
    std::vector<std::uint32_t> _byCount;
};

// The 2- and 3-letter substrings of a UTF-8 word, each once.
std::vector<std::string> GroupsOf(std::string_view word);

} // namespace Tazmerin::Words
