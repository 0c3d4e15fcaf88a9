#include "engine/ui/text_layout.h"

#include <algorithm>
#include <string_view>

#include "text/utf8.h"


namespace Tazmerin::Engine {
namespace {

constexpr float kFitTolerance = 0.01f;

bool IsSpace(char c) { return c == ' '; }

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
            if (run.Begin < end && run.End > begin) {
                height = std::max(height, _fonts.LineHeight(run.FontSize));
                any = true;
            }
        }
        return any ? height : _fonts.LineHeight(SizeAt(begin));
    }

    int SizeAt(std::size_t offset) const
    {
        int size = _settings.BaseFontSize;
        for (const TextRun& run : _text.Runs) {
            if (run.Begin <= offset) {
                size = run.FontSize;
            }
        }
        return size;
    }

private:
    bool Wraps() const { return _settings.Wrap && _settings.Width > 0.0f; }

    void BreakParagraph(std::size_t begin, std::size_t end, TextLayout& out)
    {
        std::size_t start = begin;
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
        std::size_t committed = start;
        std::size_t position = start;
        while (position < end) {
            std::size_t token = position;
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
                for (std::size_t more = Tazmerin::Utf8::NextBoundary(_view, cut); cut < token && Measure(start, more) <= width;
                     more = Tazmerin::Utf8::NextBoundary(_view, cut)) {
                    cut = more;
                }
                lineEnd = next = cut;
                return;
            }
            lineEnd = committed;
            next = committed;
            while (next < end && IsSpace(_view[next])) {
                ++next;
            }
            return;
        }
        lineEnd = next = end;
    }

    void AddLine(std::size_t begin, std::size_t end, TextLayout& out) const
    {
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

void AddPieces(const StyledText& text, const FontMetrics& fonts, const TextLine& line, TextLayout& out)
{
    const std::string_view view = text.Visible;
    float x = line.X;
    for (const TextRun& run : text.Runs) {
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
        x += fonts.LineWidth(piece, run.FontSize);
    }
}

} // namespace

float MeasureText(const StyledText& text, const FontMetrics& fonts, std::size_t begin, std::size_t end)
{
    const std::string_view view = text.Visible;
    float width = 0.0f;
    for (const TextRun& run : text.Runs) {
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
    out.Lines.resize(shown);

    const float top = settings.Height - (settings.Height - height) * VerticalFractionFromTop(settings.Alignment);
    const float across = HorizontalFraction(settings.Alignment);
    float above = 0.0f;
    out.Width = 0.0f;
    out.Height = height;
    out.Pieces.clear();
    for (TextLine& line : out.Lines) {
        line.X = (settings.Width - line.Width) * across;
        line.Bottom = top - above - line.Height;
        above += line.Height * settings.LineSpacing;
        out.Width = std::max(out.Width, line.Width);
        AddPieces(text, fonts, line, out);
    }
}

} // namespace Tazmerin::Engine
