/*
 * Holds a label's text and style and derives the parsed runs, the layout and the preferred sizes
 * from them on demand. Setters raise `_version`; Styled, Layout and PreferredWidth compare it with
 * the version they last built from and rebuild when it differs. Setters that can alter the size
 * the label asks for go through Changed, which also marks the node for a layout rebuild. Draw and
 * CaretAt both work from Layout and add the content offset themselves, so scrolling does not
 * invalidate the cached layout.
 */
#include "engine/ui/text.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/ui_context.h"
#include "text/utf8.h"

namespace Tazmerin::Engine {

void Text::SetText(std::string_view text)
{
    std::string clean = Tazmerin::Utf8::DropMalformed(text);
    // Leaves "\r\n" as a single line break. Cleaning comes before the comparison, so input that
    // differs just in dropped bytes counts as no change.
    std::erase(clean, '\r');
    if (clean == _text) {
        return;
    }
    _text = std::move(clean);
    Changed();
}

void Text::SetFontSize(int size)
{
    size = std::max(size, 1);
    if (size != _fontSize) {
        _fontSize = size;
        Changed();
    }
}

void Text::SetAlignment(TextAnchor alignment)
{
    if (alignment != _alignment) {
        _alignment = alignment;
        ++_version; // moves lines, asks for no other size
    }
}

void Text::SetRichText(bool rich)
{
    if (rich != _richText) {
        _richText = rich;
        Changed();
    }
}

void Text::SetHorizontalOverflow(HorizontalWrapMode mode)
{
    if (mode != _horizontal) {
        _horizontal = mode;
        Changed();
    }
}

void Text::SetVerticalOverflow(VerticalWrapMode mode)
{
    if (mode != _vertical) {
        _vertical = mode;
        // Asks for no other size: PreferredHeight gives the untruncated height in both modes.
        ++_version;
    }
}

void Text::SetEllipsis(bool ellipsis)
{
    if (ellipsis != _ellipsis) {
        _ellipsis = ellipsis;
        ++_version; // changes what a line shows, asks for no other size
    }
}

void Text::SetLineSpacing(float spacing)
{
    if (spacing != _lineSpacing) {
        _lineSpacing = spacing;
        Changed();
    }
}

void Text::Changed()
{
    // The version makes the caches stale, and the mark lets parents react to a new preferred size;
    // a setter that affects measurements needs both.
    ++_version;
    LayoutRebuilder::MarkLayoutForRebuild(GetNode());
}

const FontMetrics& Text::Fonts() const { return Ui().Fonts(); }

const StyledText& Text::Styled() const
{
    // `_version` starts at 1 and `_styledVersion` at 0, so the first call parses. The returned
    // reference is to the cache, which a later call refills after a change.
    if (_styledVersion != _version) {
        if (_richText) {
            ParseRichText(_text, _fontSize, _styled);
        } else {
            PlainText(_text, _fontSize, _styled);
        }
        _styledVersion = _version;
    }
    return _styled;
}

TextLayoutSettings Text::Settings(float width, float height) const
{
    TextLayoutSettings settings;
    settings.Width = width;
    settings.Height = height;
    settings.Wrap = _horizontal == HorizontalWrapMode::Wrap;
    settings.Truncate = _vertical == VerticalWrapMode::Truncate;
    settings.Ellipsis = _ellipsis;
    settings.Alignment = _alignment;
    settings.LineSpacing = _lineSpacing;
    settings.BaseFontSize = _fontSize;
    return settings;
}

const TextLayout& Text::Layout() const
{
    const Vector2 size = GetNode().Size();
    // Font generation is part of the key because the same text can measure differently once the
    // fonts change; the size is there because wrapping, truncation and alignment depend on it.
    const LayoutKey key{_version, Ui().FontGeneration(), size};
    if (!(key == _layoutKey)) {
        LayOutText(Styled(), Fonts(), Settings(size.x, size.y), _layout);
        _layoutKey = key;
    }
    return _layout;
}

float Text::Measure(std::size_t begin, std::size_t end) const { return MeasureText(Styled(), Fonts(), begin, end); }

float Text::WidestWordWidth() const { return MeasureWidestWord(Styled(), Fonts()); }

Text::CaretPlace Text::CaretAt(std::size_t offset) const
{
    const TextLayout& layout = Layout();
    const Rect rect = GetNode().LocalRect();
    const Vector2 origin{rect.x + _contentOffset.x, rect.y + _contentOffset.y};
    const TextLine* line = nullptr;
    for (const TextLine& candidate : layout.Lines) {
        // Lines are in text order, so the last match wins. With "ab cd" wrapped after "ab", the
        // lines begin at 0 and 3: offset 2 stays on the first line and offset 3 goes to the
        // second.
        if (candidate.Begin <= offset) {
            line = &candidate;
        }
    }
    // Even an empty text has one line, so this happens when truncation left none. The caret then
    // takes the place one line would have: in a rect 100 high with a line of 30, its bottom is at
    // 70 for upper, 35 for middle and 0 for lower.
    if (!line) {
        const float height = Fonts().LineHeight(_fontSize);
        const float bottom = rect.height - (rect.height - height) * VerticalFractionFromTop(_alignment) - height;
        return {{origin.x + rect.width * HorizontalFraction(_alignment), origin.y + bottom}, height};
    }
    // Measures up to the offset itself, not the trimmed line end, so the caret also moves over
    // trailing spaces.
    const float x = line->X + Measure(line->Begin, std::max(offset, line->Begin));
    return {{origin.x + x, origin.y + line->Bottom}, line->Height};
}

void Text::Draw(DrawContext& context)
{
    const TextLayout& layout = Layout();
    if (layout.Pieces.empty()) {
        return;
    }
    const Engine::Color color = DrawColor(context);
    if (color.a <= 0.0f) {
        return;
    }
    const Rect rect = GetNode().LocalRect();
    // Piece offsets index this string. Layout was built from the same version, so they still
    // match.
    const std::string_view visible = Styled().Visible;
    for (const TextPiece& piece : layout.Pieces) {
        const Rect box{rect.x + _contentOffset.x + piece.X, rect.y + _contentOffset.y + piece.Bottom, piece.Width,
                       piece.Height};
        const std::string_view shown = piece.Ellipsis ? kEllipsis : visible.substr(piece.Begin, piece.Length);
        context.List.AddText(shown, piece.FontSize, color, WorldQuad(box));
    }
}

float Text::PreferredWidth() const
{
    // The size is a constant here, as the unwrapped width does not depend on the rect.
    const LayoutKey key{_version, Ui().FontGeneration(), {}};
    if (!(key == _preferredWidthKey)) {
        TextLayout unwrapped;
        TextLayoutSettings settings = Settings(0.0f, 0.0f);
        settings.Wrap = false;
        settings.Truncate = false;
        // An ellipsis would shorten the lines and so hide the width being asked for.
        settings.Ellipsis = false;
        LayOutText(Styled(), Fonts(), settings, unwrapped);
        _preferredWidth = unwrapped.Width;
        _preferredWidthKey = key;
    }
    return _preferredWidth;
}

float Text::PreferredHeight() const
{
    if (_vertical == VerticalWrapMode::Overflow) {
        // Nothing is cut in this mode, so the cached layout already holds the full height.
        return Layout().Height;
    }
    TextLayout full;
    TextLayoutSettings settings = Settings(GetNode().Size().x, 0.0f);
    // Measured without truncation; otherwise a rect that is too low would report just the lines it
    // shows and could not grow to fit the rest. This path is not cached and lays the text out on
    // each call.
    settings.Truncate = false;
    LayOutText(Styled(), Fonts(), settings, full);
    return full.Height;
}

} // namespace Tazmerin::Engine
