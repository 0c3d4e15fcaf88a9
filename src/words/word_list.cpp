/*
 * Keeps the words in one newline-separated string and the offset where each begins, and finds a
 * word by binary search over those offsets. FromWords sorts its input, while FromText takes the
 * order as it comes and so needs sorted text.
 */
#include "words/word_list.h"

#include <algorithm>
#include <stdexcept>

namespace Tazmerin::Words {

WordList WordList::FromWords(std::vector<std::string> words)
{
    // Sorting comes first because std::unique drops only neighbouring duplicates.
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    WordList list;
    std::size_t bytes = 0;
    for (const std::string& word : words) {
        bytes += word.size() + 1;
    }
    list._text.reserve(bytes);
    for (const std::string& word : words) {
        list._text += word;
        list._text += '\n';
    }
    list.Index();
    return list;
}

WordList WordList::FromText(std::string text)
{
    // Offsets are stored in 32 bits.
    if (text.size() > UINT32_MAX) {
        throw std::runtime_error("word list too large");
    }
    WordList list;
    list._text = std::move(text);
    // Index needs the last newline: without it find would return npos, and end + 1 would wrap to 0
    // and start the scan over.
    if (!list._text.empty() && list._text.back() != '\n') {
        list._text += '\n';
    }
    list.Index();
    return list;
}

void WordList::Index()
{
    _starts.clear();
    std::size_t start = 0;
    while (start < _text.size()) {
        const std::size_t end = _text.find('\n', start);
        // Blank lines get no entry: "a\n\nb\n" gives the starts 0 and 3.
        if (end > start) {
            _starts.push_back(static_cast<std::uint32_t>(start));
        }
        start = end + 1;
    }
    _starts.shrink_to_fit();
}

// The index must be below Size(); the view ends before the newline and points into _text.
std::string_view WordList::At(std::size_t index) const
{
    const std::size_t start = _starts[index];
    return std::string_view(_text).substr(start, _text.find('\n', start) - start);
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
