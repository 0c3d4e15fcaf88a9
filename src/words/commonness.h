// How common the words of a language are: the words a frequency list (counted from a corpus)
// and the dictionary agree on, the most common first. A word's rank is its place in this order;
// a word not in it is rare. The letter groups drawn early and the bots' words come from here.
// The file is the words in order, one a line. The text and its indices are held, or viewed in a
// mapped word-data image that the object keeps alive.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Tazmerin::Words {

class Commonness {
public:
    Commonness() = default;
    // From words in order, the most common first; a repeated word keeps its first place.
    static Commonness FromWords(const std::vector<std::string>& inOrder);
    // From the text written by Text().
    static Commonness FromText(std::string text);
    // Views the parts of a mapped image kept alive by `storage`: the text, the offset of each
    // rank's word and the ranks in the order of their words (checked by the caller: offsets of
    // lines of `text`, which ends with a newline, and ranks below their count).
    static Commonness View(std::shared_ptr<const void> storage, std::string_view text,
                           std::span<const std::uint32_t> starts, std::span<const std::uint32_t> sorted);

    std::size_t Size() const { return _starts.size(); }
    bool Empty() const { return _starts.empty(); }
    // The word of rank `rank` (0 is the most common).
    std::string_view At(std::size_t rank) const;
    // The rank of a folded word; nothing for a rare one.
    std::optional<std::size_t> RankOf(std::string_view word) const;
    bool Contains(std::string_view word) const { return RankOf(word).has_value(); }
    std::string_view Text() const { return _text; }
    // The offset in Text() of each rank's word, and the ranks in the order of their words.
    std::span<const std::uint32_t> Starts() const { return _starts; }
    std::span<const std::uint32_t> SortedRanks() const { return _sorted; }
    std::size_t MemoryBytes() const;

private:
    struct Owned;

    std::shared_ptr<const void> _storage;
    std::string_view _text;
    std::span<const std::uint32_t> _starts; // by rank
    std::span<const std::uint32_t> _sorted; // ranks in the order of their words
};

} // namespace Tazmerin::Words
