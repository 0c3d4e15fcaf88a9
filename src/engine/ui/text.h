// A label: UTF-8 text in one font at a pixel size, a colour, one of nine alignments, word wrap
// measured through the backend's font metrics, and overflow. Text is literal unless rich text is
// switched on: then `<size=N>` runs change the size (see rich_text.h). Keep player-provided text
// (names, chat, titles) literal; it then shows exactly as typed, markup included. With the
// ellipsis on, no line leaves the rect's width: a line too wide for it (or the last one kept
// when lines are truncated) is cut between whole characters and ends in "…"; text whose length
// comes from outside (player text above all) is shown this way. Each line and run becomes one
// text command of the draw list, and so does an ellipsis. As a layout element it asks for its unwrapped
// width and for the height it needs at its current width.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text_anchor.h"
#include "engine/ui/text_layout.h"

namespace Tazmerin::Engine {

enum class HorizontalWrapMode : std::uint8_t { Wrap, Overflow };
enum class VerticalWrapMode : std::uint8_t { Overflow, Truncate };

class Text : public Graphic, public ILayoutElement {
public:
    const std::string& GetText() const { return _text; }
    // Malformed UTF-8 is dropped, byte by byte; carriage returns are left out.
    void SetText(std::string_view text);

    int FontSize() const { return _fontSize; }
    void SetFontSize(int size);
    TextAnchor Alignment() const { return _alignment; }
    void SetAlignment(TextAnchor alignment);
    // Off (literal) by default.
    bool RichText() const { return _richText; }
    void SetRichText(bool rich);
    HorizontalWrapMode HorizontalOverflow() const { return _horizontal; }
    void SetHorizontalOverflow(HorizontalWrapMode mode);
    VerticalWrapMode VerticalOverflow() const { return _vertical; }
    void SetVerticalOverflow(VerticalWrapMode mode);
    // Off by default.
    bool Ellipsis() const { return _ellipsis; }
    void SetEllipsis(bool ellipsis);
    float LineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float spacing);
    // Moves the drawn text within its rect (a text field scrolls its text this way).
    Vector2 ContentOffset() const { return _contentOffset; }
    void SetContentOffset(Vector2 offset) { _contentOffset = offset; }

    // The text as shown (markup taken out) and its runs.
    const StyledText& Styled() const;
    // The layout in the current rect, computed when something it depends on changed.
    const TextLayout& Layout() const;

    // Where a caret before visible byte `offset` stands: the bottom of its line at that x, in
    // the node's local space, and the line's height.
    struct CaretPlace {
        Vector2 Bottom;
        float Height = 0.0f;
    };
    CaretPlace CaretAt(std::size_t offset) const;
    // The width of the visible bytes [begin, end).
    float Measure(std::size_t begin, std::size_t end) const;
    // The width of the widest word: narrower than that, wrapping breaks a word between letters.
    float WidestWordWidth() const;

    void Draw(DrawContext& context) override;

    float MinWidth() const override { return 0.0f; }
    float PreferredWidth() const override;
    float MinHeight() const override { return 0.0f; }
    float PreferredHeight() const override;

private:
    void Changed();
    const FontMetrics& Fonts() const;
    TextLayoutSettings Settings(float width, float height) const;

    std::string _text;
    int _fontSize = 24;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    bool _richText = false;
    bool _ellipsis = false;
    HorizontalWrapMode _horizontal = HorizontalWrapMode::Wrap;
    VerticalWrapMode _vertical = VerticalWrapMode::Overflow;
    float _lineSpacing = 1.0f;
    Vector2 _contentOffset;

    // Caches, rebuilt on demand. `_version` counts changes of what they depend on.
    std::uint64_t _version = 1;
    mutable StyledText _styled;
    mutable std::uint64_t _styledVersion = 0;
    struct LayoutKey {
        std::uint64_t version = 0;
        std::uint64_t fonts = 0;
        Vector2 size{-1.0f, -1.0f};
        bool operator==(const LayoutKey&) const = default;
    };
    mutable TextLayout _layout;
    mutable LayoutKey _layoutKey;
    mutable float _preferredWidth = 0.0f;
    mutable LayoutKey _preferredWidthKey;
};

} // namespace Tazmerin::Engine
