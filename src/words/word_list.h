// A sorted list of distinct words held as one block of text, one word a line, with the offset of
// each word: it answers membership by binary search. It holds its text and offsets itself (built
// or read from a list file) or views them in a mapped word-data image that it keeps alive.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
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
    // Views `text` and `starts` (checked by the caller: increasing offsets of lines of `text`,
    // which ends with a newline) inside `storage`, which the list keeps alive.
    static WordList View(std::shared_ptr<const void> storage, std::string_view text,
                         std::span<const std::uint32_t> starts);

    bool Contains(std::string_view word) const;
    std::size_t Size() const { return _starts.size(); }
    std::string_view At(std::size_t index) const;
    // The list file's text.
    std::string_view Text() const { return _text; }
    // The offset in Text() of each word.
    std::span<const std::uint32_t> Starts() const { return _starts; }
    std::size_t MemoryBytes() const { return _text.size() + _starts.size_bytes(); }

private:
    struct Owned;
    static WordList Own(std::string text);

    std::shared_ptr<const void> _storage;
    std::string_view _text;
    std::span<const std::uint32_t> _starts;
};

// The offset of each non-empty line of `text`; throws std::runtime_error when the text is too
// large for 32-bit offsets.
std::vector<std::uint32_t> LineStarts(std::string_view text);

} // namespace Tazmerin::Words
