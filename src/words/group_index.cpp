/*
 * Counts how many words contain each group of two or three neighbouring letters, and answers
 * queries about those counts. Count builds the index from word lists and FromText reads it back
 * from what Text writes; both end in Finish, which sorts the groups by letters and makes a second
 * order by commonness. Find and the counts built on it search the first order,
 * CountWithCommonAtLeast the second, so neither works before Finish has run.
 */
#include "words/group_index.h"

#include <algorithm>
#include <charconv>
#include <numeric>
#include <unordered_map>

#include "words/word_folding.h"

namespace Tazmerin::Words {

std::vector<std::string> GroupsOf(std::string_view word)
{
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < word.size(); ++i) {
        // In UTF-8 the bytes after a letter's first have the form 10xxxxxx, so any other byte
        // starts a letter. "ÖL" has starts 0 and 2, and groups never cut a letter in half.
        if ((static_cast<unsigned char>(word[i]) & 0xC0) != 0x80) {
            starts.push_back(i);
        }
    }
    // The end is added as a last start, so that a group ending with the word has an end too. A
    // word of one letter gives no groups.
    starts.push_back(word.size());
    std::vector<std::string> groups;
    for (std::size_t length = 2; length <= 3; ++length) {
        for (std::size_t i = 0; i + length < starts.size(); ++i) {
            groups.emplace_back(word.substr(starts[i], starts[i + length] - starts[i]));
        }
    }
    // Repeats are removed so that a word counts once per group: BANANA gives AN, ANA, BA, BAN, NA
    // and NAN, although AN, NA and ANA each occur twice in it.
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    return groups;
}

GroupIndex GroupIndex::Count(const WordList& words, const Commonness& common)
{
    std::unordered_map<std::string, LetterGroup> counts;
    for (std::size_t i = 0; i < words.Size(); ++i) {
        const std::string_view word = words.At(i);
        const int letters = static_cast<int>(LetterCount(word));
        // Words outside the counted lengths still add to Words, so the sum of ByLength can be
        // smaller than Words.
        const bool counted = letters >= kCountedMinLetters && letters <= kCountedMaxLetters;
        for (std::string& group : GroupsOf(word)) {
            LetterGroup& found = counts[std::move(group)];
            ++found.Words;
            if (counted) {
                ++found.ByLength[static_cast<std::size_t>(letters - kCountedMinLetters)];
            }
        }
    }
    for (std::size_t rank = 0; rank < common.Size(); ++rank) {
        for (std::string& group : GroupsOf(common.At(rank))) {
            // A common word may hold a group that no listed word has, as with Turkish forms that
            // are not listed; the group then enters the index with Words at 0.
            ++counts[std::move(group)].Common;
        }
    }
    GroupIndex index;
    index._groups.reserve(counts.size());
    for (auto& [letters, counted] : counts) {
        // The map's key is const and is copied; the counts are moved along with it.
        counted.Letters = letters;
        index._groups.push_back(std::move(counted));
    }
    index.Finish();
    return index;
}

namespace {

// The counts after WORDS on a groups line: COMMON, then the words of each counted length; those
// missing stay 0.
void ReadOptionalCounts(const char* from, const char* end, LetterGroup& group)
{
    // Field 0 is Common and field n is ByLength[n - 1], so "AN 120 30 4" gives Common 30 and
    // ByLength[0] 4. Reading stops at the first field that is missing or is no number, and what
    // was read before it stays.
    for (std::size_t field = 0; field <= group.ByLength.size() && from != end && *from == ' '; ++field) {
        std::uint32_t& target = field == 0 ? group.Common : group.ByLength[field - 1];
        const auto read = std::from_chars(from + 1, end, target);
        if (read.ec != std::errc{}) {
            return;
        }
        from = read.ptr;
    }
}

} // namespace

GroupIndex GroupIndex::FromText(std::string_view text)
{
    GroupIndex index;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        const std::size_t space = line.find(' ');
        LetterGroup group;
        // A line with no letters before the space, no space or no number after it is skipped
        // without an error.
        if (space != std::string_view::npos && space > 0) {
            // This `end` is the line's last position and hides the outer one, which the newline
            // test below the block uses.
            const char* const end = line.data() + line.size();
            const auto words = std::from_chars(line.data() + space + 1, end, group.Words);
            if (words.ec == std::errc{}) {
                ReadOptionalCounts(words.ptr, end, group);
                group.Letters = std::string(line.substr(0, space));
                index._groups.push_back(std::move(group));
            }
        }
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    index.Finish();
    return index;
}

void GroupIndex::Finish()
{
    // The letters are sorted first because _byCount holds positions in _groups; sorting _groups
    // afterwards would make them point at other groups.
    std::sort(_groups.begin(), _groups.end(), [](const LetterGroup& a, const LetterGroup& b) { return a.Letters < b.Letters; });
    _byCount.resize(_groups.size());
    std::iota(_byCount.begin(), _byCount.end(), 0u);
    // Most common words first, then most words; the stable sort leaves full ties in order of
    // letters. Groups with Common 5, 9, 9 and Words 100, 20, 40 give the order 2, 1, 0.
    std::stable_sort(_byCount.begin(), _byCount.end(), [&](std::uint32_t a, std::uint32_t b) {
        const LetterGroup& x = _groups[a];
        const LetterGroup& y = _groups[b];
        return x.Common != y.Common ? x.Common > y.Common : x.Words > y.Words;
    });
}

std::size_t GroupIndex::CountWithCommonAtLeast(std::uint32_t common) const
{
    // Works because _byCount falls by Common: the matching groups form its front part, and its
    // length is the answer. With Common 9, 9, 5 a limit of 9 gives 2.
    const auto end = std::partition_point(_byCount.begin(), _byCount.end(),
                                          [&](std::uint32_t index) { return _groups[index].Common >= common; });
    return static_cast<std::size_t>(end - _byCount.begin());
}

const LetterGroup* GroupIndex::Find(std::string_view letters) const
{
    // lower_bound gives the first group not below the key, which may be another group or the end,
    // hence the test for equality. The pointer returned is into _groups and holds while that
    // vector is unchanged.
    const auto found = std::lower_bound(_groups.begin(), _groups.end(), letters,
                                        [](const LetterGroup& group, std::string_view key) { return group.Letters < key; });
    return found != _groups.end() && found->Letters == letters ? &*found : nullptr;
}

std::uint32_t GroupIndex::WordsContaining(std::string_view letters) const
{
    const LetterGroup* group = Find(letters);
    return group != nullptr ? group->Words : 0;
}

std::uint32_t GroupIndex::CommonWordsContaining(std::string_view letters) const
{
    const LetterGroup* group = Find(letters);
    return group != nullptr ? group->Common : 0;
}

std::uint32_t GroupIndex::WordsOfLengthContaining(std::string_view group, int letters) const
{
    const LetterGroup* found = Find(group);
    // A length outside the counted range gives 0, even when words of that length contain the
    // group.
    if (found == nullptr || letters < kCountedMinLetters || letters > kCountedMaxLetters) {
        return 0;
    }
    return found->ByLength[static_cast<std::size_t>(letters - kCountedMinLetters)];
}

std::string GroupIndex::Text() const
{
    std::string text;
    // Fields go out in the order FromText reads them, and groups in order of letters, so equal
    // indexes give equal text.
    for (const LetterGroup& group : _groups) {
        text += group.Letters;
        text += ' ';
        text += std::to_string(group.Words);
        text += ' ';
        text += std::to_string(group.Common);
        for (const std::uint32_t words : group.ByLength) {
            text += ' ';
            text += std::to_string(words);
        }
        text += '\n';
    }
    return text;
}

std::size_t GroupIndex::MemoryBytes() const
{
    std::size_t bytes = _groups.capacity() * sizeof(LetterGroup) + _byCount.capacity() * sizeof(std::uint32_t);
    for (const LetterGroup& group : _groups) {
        // A capacity of up to 15 is taken to lie inside the string object, which
        // sizeof(LetterGroup) already covers; only longer strings add memory of their own.
        bytes += group.Letters.capacity() > 15 ? group.Letters.capacity() : 0;
    }
    return bytes;
}

} // namespace Tazmerin::Words
