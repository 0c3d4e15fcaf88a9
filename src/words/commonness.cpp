#include "words/commonness.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

namespace Tazmerin::Words {

Commonness Commonness::FromWords(const std::vector<std::string>& inOrder)
{
    std::string text;
    std::unordered_set<std::string_view> seen;
    for (const std::string& word : inOrder) {
        if (!word.empty() && word.find('\n') == std::string::npos && seen.insert(word).second) {
            text += word;
            text += '\n';
        }
    }
    return FromText(std::move(text));
}

Commonness Commonness::FromText(std::string text)
{
    if (text.size() > UINT32_MAX) {
        throw std::runtime_error("commonness list too large");
    }
    Commonness commonness;
    commonness._text = std::move(text);
    if (!commonness._text.empty() && commonness._text.back() != '\n') {
        commonness._text += '\n';
    }
    commonness.Index();
    return commonness;
}

void Commonness::Index()
{
    _starts.clear();
    for (std::size_t start = 0; start < _text.size();) {
        const std::size_t end = _text.find('\n', start);
        if (end > start) {
            _starts.push_back(static_cast<std::uint32_t>(start));
        }
        start = end + 1;
    }
    _sorted.resize(_starts.size());
    for (std::uint32_t rank = 0; rank < _sorted.size(); ++rank) {
        _sorted[rank] = rank;
    }
    std::stable_sort(_sorted.begin(), _sorted.end(), [&](std::uint32_t a, std::uint32_t b) { return At(a) < At(b); });
}

std::string_view Commonness::At(std::size_t rank) const
{
    const std::size_t start = _starts[rank];
    return std::string_view(_text).substr(start, _text.find('\n', start) - start);
}

std::optional<std::size_t> Commonness::RankOf(std::string_view word) const
{
    const auto found = std::lower_bound(_sorted.begin(), _sorted.end(), word,
                                        [&](std::uint32_t rank, std::string_view key) { return At(rank) < key; });
    if (found == _sorted.end() || At(*found) != word) {
        return std::nullopt;
    }
    return *found;
}

std::size_t Commonness::MemoryBytes() const
{
    return _text.capacity() + (_starts.capacity() + _sorted.capacity()) * sizeof(std::uint32_t);
}

} // namespace Tazmerin::Words
