/*
 * Builds and searches a sorted block of newline-ended words. FromWords sorts and joins its input,
 * FromText takes a text that is already sorted, and both end in Own, which finds the line offsets
 * and keeps them with the text in one shared block. Lookups then compare slices of that text
 * without copying a word.
 */
#include "words/word_list.h"

#include <algorithm>
#include <stdexcept>

namespace Tazmerin::Words {

struct WordList::Owned {
    std::string Text;
    std::vector<std::uint32_t> Starts;
};

std::vector<std::uint32_t> LineStarts(std::string_view text)
{
    if (text.size() > UINT32_MAX) {
        throw std::runtime_error("word list too large");
    }
    std::vector<std::uint32_t> starts;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        // Empty lines get no offset: "ab\n\ncd\n" gives 0 and 4.
        if (end > start) {
            starts.push_back(static_cast<std::uint32_t>(start));
        }
        start = end + 1;
    }
    return starts;
}

WordList WordList::Own(std::string text)
{
    // At() finds the end of a word by its newline, so the last word needs one too.
    if (!text.empty() && text.back() != '\n') {
        text += '\n';
    }
    auto owned = std::make_shared<Owned>();
    owned->Starts = LineStarts(text);
    owned->Text = std::move(text);
    WordList list;
    // The views are taken after the move, because a short string's bytes change address when it is
    // moved.
    list._text = owned->Text;
    list._starts = owned->Starts;
    list._storage = std::move(owned);
    return list;
}

WordList WordList::FromWords(std::vector<std::string> words)
{
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    std::size_t bytes = 0;
    for (const std::string& word : words) {
        bytes += word.size() + 1;
    }
    std::string text;
    text.reserve(bytes);
    for (const std::string& word : words) {
        text += word;
        text += '\n';
    }
    return Own(std::move(text));
}

WordList WordList::FromText(std::string text) { return Own(std::move(text)); }

WordList WordList::View(std::shared_ptr<const void> storage, std::string_view text, std::span<const std::uint32_t> starts)
{
    WordList list;
    list._storage = std::move(storage);
    list._text = text;
    list._starts = starts;
    return list;
}

std::string_view WordList::At(std::size_t index) const
{
    // The index must be below Size().
    const std::size_t start = _starts[index];
    return _text.substr(start, _text.find('\n', start) - start);
}

bool WordList::Contains(std::string_view word) const
{
    if (word.empty()) {
        return false;
    }
    std::size_t low = 0;
    std::size_t high = _starts.size();
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        // Compares bytes, the same order std::sort gave the words in FromWords; the range still to
        // search is low up to but not including high.
        const std::string_view candidate = At(middle);
        if (candidate == word) {
            return true;
        }
        if (candidate < word) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return false;
}

} // namespace Tazmerin::Words
