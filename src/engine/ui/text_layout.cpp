/*
 * Breaks styled text into lines, drops or shortens those that do not fit, and places the rest as
 * pieces ready to draw. LayOutText drives it in a fixed order: LineBreaker fills in byte ranges,
 * widths and heights, truncation picks the lines kept, CutWithEllipsis may shorten them, and then
 * X and Bottom are set, which AddPieces reads. Offsets are bytes into the visible text, and ranges
 * are half-open. Widths come from MeasureText, which adds up the runs, so wrapping, cutting and
 * caret placement agree with one another.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "text/utf8.h"


namespace Tazmerin::Engine {
namespace {

// Slack for float rounding, so that text in a rect of exactly its own measured width does not wrap
// or get cut: 100.005 still fits in 100. Wrapping, truncation and the ellipsis must share it.
constexpr float kFitTolerance = 0.01f;

// Testing single bytes is enough: in UTF-8 a space byte does not occur inside a longer sequence.
// Tabs and other blanks are not break places.
bool IsSpace(char c) { return c == ' '; }

// The font size of the run that holds `offset` (or of the last run before it).
int SizeAt(const StyledText& text, int baseSize, std::size_t offset)
{
    int size = baseSize;
    // Each later match overwrites the earlier one, so this relies on runs being in text order.
    for (const TextRun& run : text.Runs) {
        if (run.Begin <= offset) {
            size = run.FontSize;
        }
    }
    return size;
}

// Whether a code point is drawn as part of the character before it: combining marks (Latin,
// Greek, Cyrillic, Hebrew and Arabic points among them), variation selectors, the emoji joiner,
// skin tones and flag tags.
bool JoinsPrevious(char32_t c)
{
    // Both ends of a range are included.
    constexpr std::pair<char32_t, char32_t> kRanges[] = {
        {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
        {0x05C4, 0x05C5}, {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670},
        {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x1AB0, 0x1AFF},
        {0x1DC0, 0x1DFF}, {0x200D, 0x200D}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
        {0x1F3FB, 0x1F3FF}, {0xE0020, 0xE007F}, {0xE0100, 0xE01EF},
    };
    for (const auto& [first, last] : kRanges) {
        if (c >= first && c <= last) {
            return true;
        }
    }
    return false;
}

// The end of the character that starts at `offset`: its code point and every one drawn with it
// (a code point after a joiner included).
std::size_t NextCharacter(std::string_view text, std::size_t offset)
{
    std::size_t end = offset;
    // The first code point is taken whatever it is, so a stray combining mark at the start still
    // counts as a character.
    char32_t previous = Tazmerin::Utf8::NextCodePoint(text, end);
    while (end < text.size()) {
        // Looks ahead with a copy, and `end` moves when the code point belongs here. "e" followed
        // by U+0301 is 1 + 2 bytes, so from 0 the result is 3.
        std::size_t next = end;
        const char32_t c = Tazmerin::Utf8::NextCodePoint(text, next);
        if (!JoinsPrevious(c) && previous != 0x200D) {
            break;
        }
        previous = c;
        end = next;
    }
    return end;
}

// Splits the text into lines and measures them, leaving X and Bottom for LayOutText. It keeps
// references to its arguments, so it must not outlive them.
class LineBreaker {
public:
    LineBreaker(const StyledText& text, const FontMetrics& fonts, const TextLayoutSettings& settings)
        : _text(text), _view(text.Visible), _fonts(fonts), _settings(settings)
    {
    }

    void Run(TextLayout& out)
    {
        out.Lines.clear();
        std::size_t paragraph = 0;
        // Yields one paragraph more than there are line breaks: "a\n" gives "a" and an empty line,
        // and an empty text gives one empty line.
        while (true) {
            const std::size_t newline = _view.find('\n', paragraph);
            const std::size_t end = newline == std::string_view::npos ? _view.size() : newline;
            BreakParagraph(paragraph, end, out);
            if (newline == std::string_view::npos) {
                break;
            }
            paragraph = newline + 1;
        }
    }

    float Measure(std::size_t begin, std::size_t end) const { return MeasureText(_text, _fonts, begin, end); }

    float HeightOf(std::size_t begin, std::size_t end) const
    {
        float height = 0.0f;
        bool any = false;
        for (const TextRun& run : _text.Runs) {
            // Overlap of two half-open ranges, so a run that merely touches the line does not
            // raise its height.
            if (run.Begin < end && run.End > begin) {
                height = std::max(height, _fonts.LineHeight(run.FontSize));
                any = true;
            }
        }
        // An empty line has no characters to measure and takes the size in force at its offset.
        return any ? height : _fonts.LineHeight(SizeAt(begin));
    }

    int SizeAt(std::size_t offset) const { return Engine::SizeAt(_text, _settings.BaseFontSize, offset); }

private:
    bool Wraps() const { return _settings.Wrap && _settings.Width > 0.0f; }

    void BreakParagraph(std::size_t begin, std::size_t end, TextLayout& out)
    {
        std::size_t start = begin;
        // Runs at least once, so an empty paragraph still gets its line. It ends because BreakLine
        // puts `next` past `start`.
        do {
            std::size_t lineEnd = end;
            std::size_t next = end;
            if (Wraps()) {
                BreakLine(start, end, lineEnd, next);
            }
            AddLine(start, lineEnd, out);
            start = next;
        } while (start < end);
    }

    // The longest start of [start, end) that fits, broken after a word where possible.
    void BreakLine(std::size_t start, std::size_t end, std::size_t& lineEnd, std::size_t& next) const
    {
        const float width = _settings.Width + kFitTolerance;
        // `committed` is the end of the last word that fitted. With characters 10 wide and a width
        // of 50, "aa bb cc" commits 2, then 5 at exactly 50; " cc" would reach 80, so the line
        // ends at 5 and the next starts at 6, past the space.
        std::size_t committed = start;
        std::size_t position = start;
        while (position < end) {
            std::size_t token = position;
            // A token is the spaces before a word plus the word, so the space between two words
            // counts towards the fit.
            while (token < end && IsSpace(_view[token])) {
                ++token;
            }
            while (token < end && !IsSpace(_view[token])) {
                ++token;
            }
            if (Measure(start, token) <= width) {
                committed = position = token;
                continue;
            }
            if (committed == start) {
                // Not even the first word fits: break it between code points (at least one).
                std::size_t cut = Tazmerin::Utf8::NextBoundary(_view, start);
                // Taking the first code point unmeasured guarantees progress in a rect narrower
                // than one glyph. "abcdef" at 10 each in a width of 35 grows to 3, as a fourth
                // would need 40.
                for (std::size_t more = Tazmerin::Utf8::NextBoundary(_view, cut); cut < token && Measure(start, more) <= width;
                     more = Tazmerin::Utf8::NextBoundary(_view, cut)) {
                    cut = more;
                }
                lineEnd = next = cut;
                return;
            }
            lineEnd = committed;
            next = committed;
            // Spaces at the break are swallowed, so they do not indent the next line. If they run
            // to the end of the paragraph, no further line follows.
            while (next < end && IsSpace(_view[next])) {
                ++next;
            }
            return;
        }
        lineEnd = next = end;
    }

    void AddLine(std::size_t begin, std::size_t end, TextLayout& out) const
    {
        // Trailing spaces would shift centred and right-aligned lines. They count for neither
        // width nor height; leading spaces stay.
        std::size_t trimmed = end;
        while (trimmed > begin && IsSpace(_view[trimmed - 1])) {
            --trimmed;
        }
        TextLine line;
        line.Begin = begin;
        line.End = trimmed;
        line.Width = Measure(begin, trimmed);
        line.Height = HeightOf(begin, trimmed);
        out.Lines.push_back(line);
    }

    const StyledText& _text;
    std::string_view _view;
    const FontMetrics& _fonts;
    const TextLayoutSettings& _settings;
};

// Adds one piece for each run that shows something on the line. It reads the line's X and Bottom,
// so it must run after they are set.
void AddPieces(const StyledText& text, const FontMetrics& fonts, const TextLine& line, TextLayout& out)
{
    const std::string_view view = text.Visible;
    float x = line.X;
    for (const TextRun& run : text.Runs) {
        // Clips the run to the line, since a run can span several lines and a line several runs.
        const std::size_t begin = std::max(run.Begin, line.Begin);
        const std::size_t end = std::min(run.End, line.End);
        if (begin >= end) {
            continue;
        }
        const std::string_view piece = view.substr(begin, end - begin);
        const std::size_t first = piece.find_first_not_of(' ');
        if (first != std::string_view::npos) {
            // Drawn without the spaces at its ends; they only move what follows.
            const std::size_t last = piece.find_last_not_of(' ');
            const std::string_view shown = piece.substr(first, last + 1 - first);
            out.Pieces.push_back({begin + first, shown.size(), run.FontSize,
                                  x + fonts.LineWidth(piece.substr(0, first), run.FontSize), line.Bottom,
                                  fonts.LineWidth(shown, run.FontSize), fonts.LineHeight(run.FontSize)});
        }
        // Advances by the whole piece, spaces included, so the next run starts where this one
        // really ends.
        x += fonts.LineWidth(piece, run.FontSize);
    }
}

// Cuts `line` to the whole characters that fit in `width` together with an ellipsis, spaces
// before the ellipsis left out. When not even one character fits, the ellipsis stands alone.
void CutWithEllipsis(const StyledText& text, const FontMetrics& fonts, const TextLayoutSettings& settings, TextLine& line)
{
    const std::string_view view = text.Visible;
    const auto trimmed = [&](std::size_t end) {
        while (end > line.Begin && IsSpace(view[end - 1])) {
            --end;
        }
        return end;
    };
    const auto widthTo = [&](std::size_t end) {
        const std::size_t shown = trimmed(end);
        // The ellipsis takes the size of the last character kept. LayOutText picks the size by the
        // same rule when it adds the piece; the two must agree, or the ellipsis would not end at
        // the line's edge.
        const int size = SizeAt(text, settings.BaseFontSize, shown > line.Begin ? shown - 1 : line.Begin);
        return MeasureText(text, fonts, line.Begin, shown) + fonts.LineWidth(kEllipsis, size);
    };
    std::size_t cut = line.Begin;
    // With characters and ellipsis 10 wide and a width of 40, "abcdef" keeps 3 characters (30 +
    // 10), as a fourth would need 50. A character reaching past the line's end is not taken, so
    // the cut stays inside the line.
    for (std::size_t next = NextCharacter(view, cut); cut < line.End && next <= line.End; next = NextCharacter(view, cut)) {
        if (widthTo(next) > settings.Width + kFitTolerance) {
            break;
        }
        cut = next;
    }
    line.End = trimmed(cut);
    line.Ellipsis = true;
    // The width now includes the ellipsis, so alignment treats both as one box. Height stays that
    // of the uncut line, which keeps the total already summed by LayOutText valid.
    line.Width = widthTo(line.End);
}

} // namespace

float MeasureText(const StyledText& text, const FontMetrics& fonts, std::size_t begin, std::size_t end)
{
    const std::string_view view = text.Visible;
    float width = 0.0f;
    for (const TextRun& run : text.Runs) {
        // Each run is clipped to the range and measured at its own size; an empty or reversed
        // overlap adds nothing.
        const std::size_t from = std::max(run.Begin, begin);
        const std::size_t to = std::min(run.End, end);
        if (from < to) {
            width += fonts.LineWidth(view.substr(from, to - from), run.FontSize);
        }
    }
    return width;
}

float MeasureWidestWord(const StyledText& text, const FontMetrics& fonts)
{
    const std::string_view view = text.Visible;
    float widest = 0.0f;
    std::size_t position = 0;
    while (position < view.size()) {
        // Splits at the same places as the line breaker, spaces and line breaks, so the result
        // matches where wrapping can break.
        const std::size_t begin = view.find_first_not_of(" \n", position);
        if (begin == std::string_view::npos) {
            break;
        }
        std::size_t end = view.find_first_of(" \n", begin);
        end = end == std::string_view::npos ? view.size() : end;
        widest = std::max(widest, MeasureText(text, fonts, begin, end));
        position = end;
    }
    return widest;
}

void LayOutText(const StyledText& text, const FontMetrics& fonts, const TextLayoutSettings& settings, TextLayout& out)
{
    LineBreaker(text, fonts, settings).Run(out);

    // Keep the lines that fit, when truncating (the first one too only if it fits).
    float height = 0.0f;
    std::size_t shown = 0;
    for (const TextLine& line : out.Lines) {
        const float advance = line.Height * settings.LineSpacing;
        if (settings.Truncate && height + advance > settings.Height + kFitTolerance) {
            break;
        }
        height += advance;
        ++shown;
    }
    // Noted before the resize, which would hide that lines are missing.
    const bool leftOut = shown < out.Lines.size();
    out.Lines.resize(shown);
    if (settings.Ellipsis && settings.Width > 0.0f) {
        for (TextLine& line : out.Lines) {
            const bool last = &line == &out.Lines.back();
            // The last line kept is cut even when it fits by itself, to show that more text
            // follows.
            if (line.Width > settings.Width + kFitTolerance || (last && leftOut)) {
                CutWithEllipsis(text, fonts, settings, line);
            }
        }
    }

    // Y points up, so this is the top edge of the text block. For 60 of text in a height of 100 it
    // is 100 for upper, 80 for middle and 60 for lower. Text higher than the rect runs out below
    // it for upper and above it for lower.
    const float top = settings.Height - (settings.Height - height) * VerticalFractionFromTop(settings.Alignment);
    const float across = HorizontalFraction(settings.Alignment);
    float above = 0.0f;
    out.Width = 0.0f;
    out.Height = height;
    out.Pieces.clear();
    for (TextLine& line : out.Lines) {
        // A line of 50 in a width of 200 starts at 0, 75 or 150. One wider than the rect gets a
        // negative X when centred and sticks out equally on both sides.
        line.X = (settings.Width - line.Width) * across;
        // `above` holds the spaced heights of earlier lines. With a top of 80 and lines of 30 at
        // spacing 1, the bottoms are 50 and 20.
        line.Bottom = top - above - line.Height;
        above += line.Height * settings.LineSpacing;
        out.Width = std::max(out.Width, line.Width);
        AddPieces(text, fonts, line, out);
        if (line.Ellipsis) {
            const int size = SizeAt(text, settings.BaseFontSize, line.End > line.Begin ? line.End - 1 : line.Begin);
            const float width = fonts.LineWidth(kEllipsis, size);
            // Placed back from the right end of the line, whose width already includes the
            // ellipsis. Its length is 0 because it stands for no visible bytes.
            out.Pieces.push_back({line.End, 0, size, line.X + line.Width - width, line.Bottom, width,
                                  fonts.LineHeight(size), true});
        }
    }
}

} // namespace Tazmerin::Engine
