/*
 * Keeps a ranked word list as one newline-separated text with two index arrays over it: line
 * offsets by rank, and ranks sorted by word. Lookup by rank slices the text, and lookup by word is
 * a binary search through the sorted ranks. The object holds only views, and its shared storage
 * keeps them valid.
 */
#include "words/commonness.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "words/word_list.h"

namespace Tazmerin::Words {

Commonness Commonness::FromWords(const std::vector<std::string>& inOrder)
{
    std::string text;
    // Views into `inOrder`, not `text`, which may reallocate as it grows.
    std::unordered_set<std::string_view> seen;
    for (const std::string& word : inOrder) {
        if (!word.empty() && word.find('\n') == std::string::npos && seen.insert(word).second) {
            text += word;
            text += '\n';
        }
    }
    return FromText(std::move(text));
}

struct Commonness::Owned {
    std::string Text;
    std::vector<std::uint32_t> Starts;
    std::vector<std::uint32_t> Sorted;
};

Commonness Commonness::FromText(std::string text)
{
    // Offsets are stored in 32 bits.
    if (text.size() > UINT32_MAX) {
        throw std::runtime_error("commonness list too large");
    }
    if (!text.empty() && text.back() != '\n') {
        text += '\n';
    }
    auto owned = std::make_shared<Owned>();
    owned->Text = std::move(text);
    owned->Starts = LineStarts(owned->Text);
    Commonness commonness;
    // Set before the sort, whose comparison calls At.
    commonness._text = owned->Text;
    commonness._starts = owned->Starts;
    owned->Sorted.resize(owned->Starts.size());
    for (std::uint32_t rank = 0; rank < owned->Sorted.size(); ++rank) {
        owned->Sorted[rank] = rank;
    }
    // Repeated words stay in rank order, so RankOf finds the most common one.
    std::stable_sort(owned->Sorted.begin(), owned->Sorted.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return commonness.At(a) < commonness.At(b); });
    commonness._sorted = owned->Sorted;
    commonness._storage = std::move(owned);
    return commonness;
}

Commonness Commonness::View(std::shared_ptr<const void> storage, std::string_view text,
                            std::span<const std::uint32_t> starts, std::span<const std::uint32_t> sorted)
{
    Commonness commonness;
    commonness._storage = std::move(storage);
    commonness._text = text;
    commonness._starts = starts;
    commonness._sorted = sorted;
    return commonness;
}

std::string_view Commonness::At(std::size_t rank) const
{
    const std::size_t start = _starts[rank];
    return _text.substr(start, _text.find('\n', start) - start);
}

std::optional<std::size_t> Commonness::RankOf(std::string_view word) const
{
    // Needs the byte order used by the sort in FromText.
    const auto found = std::lower_bound(_sorted.begin(), _sorted.end(), word,
                                        [&](std::uint32_t rank, std::string_view key) { return At(rank) < key; });
    if (found == _sorted.end() || At(*found) != word) {
        return std::nullopt;
    }
    return *found;
}

std::size_t Commonness::MemoryBytes() const
{
    return _text.size() + _starts.size_bytes() + _sorted.size_bytes();
}

} // namespace Tazmerin::Words
