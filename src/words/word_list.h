// A sorted list of distinct words held as one block of text, one word a line: it loads with a
// single read and answers membership by binary search.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Tazmerin::Words {

class WordList {
public:
    WordList() = default;
    // From words in any order; duplicates are dropped.
    static WordList FromWords(std::vector<std::string> words);
    // From the text of a list file (sorted, one word a line), as written by Text().
    static WordList FromText(std::string text);

    bool Contains(std::string_view word) const;
    std::size_t Size() const { return _starts.size(); }
    std::string_view At(std::size_t index) const;
    // The list file's text.
    const std::string& Text() const { return _text; }
    std::size_t MemoryBytes() const { return _text.capacity() + _starts.capacity() * sizeof(std::uint32_t); }

private:
    void Index();

    std::string _text;
    std::vector<std::uint32_t> _starts;
};

} // namespace Tazmerin::Words
