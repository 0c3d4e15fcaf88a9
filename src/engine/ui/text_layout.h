// Lays styled text out in a rect: paragraphs at line breaks, greedy word wrap measured through
// the font metrics (a word wider than the rect breaks between code points), line heights from
// the largest size on the line, then alignment. Everything is in the rect's own frame: x from
// its left edge, y up from its bottom edge.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/render/font_metrics.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text_anchor.h"

namespace Tazmerin::Engine {

struct TextLayoutSettings {
    float Width = 0.0f;
    float Height = 0.0f;
    // Wrap at the rect's width; otherwise lines run past it. A rect without width never wraps.
    bool Wrap = true;
    // Leave out the lines that do not fit in the rect's height.
    bool Truncate = false;
    // A line wider than the rect, and the last line kept when truncating leaves lines out, is
    // cut to fit and ends in an ellipsis, so that no line leaves the rect's width. A cut keeps
    // whole characters: a combining mark, a variation selector or a joined emoji stays with
    // the character it belongs to.
    bool Ellipsis = false;
    TextAnchor Alignment = TextAnchor::UpperLeft;
    // Distance between lines as a multiple of their height.
    float LineSpacing = 1.0f;
    // The size of empty lines (and of an empty text).
    int BaseFontSize = 24;
};

// One line: the visible bytes [Begin, End) (spaces at the end left out) and its box, which
// includes the ellipsis when the line was cut.
struct TextLine {
    std::size_t Begin = 0;
    std::size_t End = 0;
    bool Ellipsis = false;
    float X = 0.0f;
    float Bottom = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
};

// A piece of one line in one size, as drawn: the box of its text at that size. An ellipsis
// piece draws kEllipsis instead of visible bytes (and has no length in them).
struct TextPiece {
    std::size_t Begin = 0;
    std::size_t Length = 0;
    int FontSize = 0;
    float X = 0.0f;
    float Bottom = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
    bool Ellipsis = false;
};

inline constexpr std::string_view kEllipsis = "\u2026";

struct TextLayout {
    std::vector<TextLine> Lines;
    std::vector<TextPiece> Pieces;
    float Width = 0.0f;  // of the widest line
    float Height = 0.0f; // of the lines shown, with their spacing
};

void LayOutText(const StyledText& text, const FontMetrics& fonts, const TextLayoutSettings& settings, TextLayout& out);

// The width of the visible bytes [begin, end), each run at its size.
float MeasureText(const StyledText& text, const FontMetrics& fonts, std::size_t begin, std::size_t end);

// The width of the widest word (bytes between spaces and line breaks): the narrowest rect in
// which wrapping never has to break a word between its letters.
float MeasureWidestWord(const StyledText& text, const FontMetrics& fonts);

} // namespace Tazmerin::Engine
