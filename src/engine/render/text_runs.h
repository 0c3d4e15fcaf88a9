// How one line of text is cut before it is drawn: into runs of one writing direction, placed
// in the visual order of the Unicode bidirectional algorithm (so that Hebrew and Arabic read
// right to left, with numbers and Latin words inside them left to right), and each run into
// pieces of one font from a chain of fonts. Byte ranges always refer to the line as given
// (logical order); every byte of the line belongs to exactly one run.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "text/utf8.h"

namespace Tazmerin::Engine {

enum class TextDirection { LeftToRight, RightToLeft };

struct DirectedRun {
    std::size_t Begin = 0;
    std::size_t Length = 0;
    TextDirection Direction = TextDirection::LeftToRight;
    // The four-letter script tag the run is shaped with ("Arab", "Hebr"), or empty when the
    // shaper's default serves (every left-to-right run).
    std::string_view Script;

    friend bool operator==(const DirectedRun&, const DirectedRun&) = default;
};

// Whether the line holds anything that can change the order it is drawn in: a right-to-left
// letter or an explicit right-to-left mark. False for Latin, Turkish, Greek, Cyrillic, CJK and
// emoji, checked byte by byte without decoding most of them.
bool NeedsReordering(std::string_view utf8);

// The direction of a paragraph: that of its first strong letter, left to right when it has
// none.
TextDirection ParagraphDirection(std::string_view utf8);

// The runs of one line from left to right as drawn, written over `out`. A line that needs no
// reordering is one left-to-right run (none when it is empty).
void VisualRuns(std::string_view utf8, std::vector<DirectedRun>& out);

// Whether a code point is drawn as part of the character before it: combining marks (Latin,
// Greek, Cyrillic, Hebrew and Arabic points among them), variation selectors, the emoji joiner,
// skin tones and flag tags.
bool JoinsPrevious(char32_t c);

// A piece of a run drawn with one font of the chain.
struct FontRun {
    std::size_t Begin = 0;
    std::size_t Length = 0;
    int Font = 0;

    friend bool operator==(const FontRun&, const FontRun&) = default;
};

// Cuts [begin, begin + length) of `utf8` where the font changes, in logical order and appended
// to `out`: each code point goes to the first of `fontCount` fonts that `has(font, codePoint)`
// says draws it. A code point no font has, and one drawn as part of the character before it,
// stays with the piece before it (font 0 at the start), so that a mark or a selector stays
// with its letter and a missing character shows the box of the font around it.
template <class Has>
void SplitByFont(std::string_view utf8, std::size_t begin, std::size_t length, int fontCount, Has&& has,
                 std::vector<FontRun>& out)
{
    const std::size_t end = begin + length;
    int current = 0;
    bool started = false;
    for (std::size_t offset = begin; offset < end;) {
        const std::size_t start = offset;
        const char32_t codePoint = Tazmerin::Utf8::NextCodePoint(utf8, offset);
        int font = current;
        if (!started || !JoinsPrevious(codePoint)) {
            for (int candidate = 0; candidate < fontCount; ++candidate) {
                if (has(candidate, codePoint)) {
                    font = candidate;
                    break;
                }
            }
        }
        if (!started || font != current) {
            out.push_back({start, 0, font});
            current = font;
            started = true;
        }
        out.back().Length += offset - start;
    }
}

} // namespace Tazmerin::Engine
