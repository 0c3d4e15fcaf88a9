// How common the words of a language are: the words a frequency list (counted from a corpus)
// and the dictionary agree on, the most common first. A word's rank is its place in this order;
// a word not in it is rare. The letter groups drawn early and the bots' words come from here.
// The file is the words in order, one a line.
#pragma once

#include <cstdint>
#include <optional>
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

    std::size_t Size() const { return _starts.size(); }
    bool Empty() const { return _starts.empty(); }
    // The word of rank `rank` (0 is the most common).
    std::string_view At(std::size_t rank) const;
    // The rank of a folded word; nothing for a rare one.
    std::optional<std::size_t> RankOf(std::string_view word) const;
    bool Contains(std::string_view word) const { return RankOf(word).has_value(); }
    const std::string& Text() const { return _text; }
    std::size_t MemoryBytes() const;

private:
    void Index();

    std::string _text;
    std::vector<std::uint32_t> _starts; // by rank
    std::vector<std::uint32_t> _sorted; // ranks in the order of their words
};

} // namespace Tazmerin::Words
