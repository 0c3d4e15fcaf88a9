// The markup labels understand: `<size=N>` … `</size>` sets the font size of a run of text.
// Runs nest; a run without its closing tag reaches the end of the text. Anything else that
// looks like a tag (another name, a size that is no whole number from 1 to 999, a closing tag
// with no run open) is not markup and stays in the text as written. Literal text (everything
// players type) is never parsed at all.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Tazmerin::Engine {

// A stretch of the visible text [Begin, End) in bytes, drawn at one font size.
struct TextRun {
    std::size_t Begin = 0;
    std::size_t End = 0;
    int FontSize = 0;

    bool operator==(const TextRun&) const = default;
};

// The text as shown and its runs, which cover it from start to end without gaps, neighbours
// always differing in size. An empty text has no runs.
struct StyledText {
    std::string Visible;
    std::vector<TextRun> Runs;
};

// Parses markup; text outside any run has `baseSize`.
void ParseRichText(std::string_view markup, int baseSize, StyledText& out);
// The text unchanged, one run at `baseSize`.
void PlainText(std::string_view text, int baseSize, StyledText& out);

} // namespace Tazmerin::Engine
