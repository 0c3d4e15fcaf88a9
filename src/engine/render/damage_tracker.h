// Which parts of the canvas a frame's draw list changes against the last one it was given: the
// old and the new bounds of every triangle and text line that changed (position, colour,
// picture, text, clip), appeared or disappeared, merged into a few rectangles. Outside them the
// two lists paint every pixel with the same primitives in the same order, so a kept picture of
// the last frame needs redrawing there only. Comparison is exact (no hashes). Canvas coordinates.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/draw_list.h"

namespace Tazmerin::Engine {

class DamageTracker {
public:
    // More separate rectangles than this are drawn as their union.
    static constexpr std::size_t kMaxRegions = 8;
    // While merging, more separate rectangles than this are not worth keeping apart: the frame
    // is redrawn as their union at once, which bounds the merge's work on a frame of thousands.
    static constexpr std::size_t kMergeBound = 64;
    // The largest opaque rectangles drawn over every change (unchanged themselves) that are cut
    // out of the regions: what lies under them cannot show, however it changed.
    static constexpr std::size_t kMaxCovers = 4;

    explicit DamageTracker(Vector2 canvas = {1280.0f, 720.0f}) : _canvas(canvas) {}

    // Compares `list` with the list of the previous call and remembers it for the next. Returns
    // the rectangles to redraw: none when nothing changed, the whole canvas on the first call,
    // after Reset() and whenever the change is large or cannot be told apart.
    const std::vector<Rect>& Track(const DrawList& list);
    // The next Track reports the whole canvas (the kept picture is lost or was never made).
    void Reset() { _reset = true; }

    bool WholeCanvas() const { return _whole; }
    // For each command of the last tracked list, the canvas area it can paint (empty for clips
    // and for what is clipped away): a redraw of a region skips the commands that miss it.
    const std::vector<Rect>& CommandBounds() const { return _commandBounds; }

private:
    // One primitive as the renderer draws it: a triangle or a line of text, with its clip.
    struct Item {
        DrawKind kind = DrawKind::Triangles;
        std::uint64_t sprite = 0; // the picture's serial; 0 for flat colour
        std::array<DrawVertex, 3> vertices{};
        std::string text;
        int fontSize = 0;
        Color color;
        std::array<Vector2, 4> corners{};
        Rect clip;
        Rect bounds; // what it can paint, within its clip
        std::uint32_t command = 0; // the draw command it comes from

        bool SameAs(const Item& other) const;
    };

    // The region the last changed primitive of one list went into: the next one of the same
    // command that overlaps it grows it rather than adding a region of its own.
    struct Open {
        std::uint32_t command = 0;
        std::size_t region = static_cast<std::size_t>(-1);
    };

    static std::optional<Rect> OpaqueRectangle(const Item& first, const Item& second);
    bool Collect(const DrawList& list);
    Item& Next();
    void Changed(const Item& item, Open& open);
    void MergeRegions();
    // Cuts out of the regions the opaque rectangles among the items from `unchangedFrom` on
    // (the same in both lists, and painted after every change).
    void CutCovered(std::size_t unchangedFrom);
    // Too many regions become their union; too much of the canvas becomes all of it.
    void Bound();
    void Whole();

    Vector2 _canvas;
    std::vector<Item> _items;
    std::vector<Item> _previous;
    std::size_t _count = 0;         // items filled in `_items` this frame
    std::size_t _previousCount = 0; // items of the previous frame in `_previous`
    std::vector<Rect> _commandBounds;
    std::vector<Rect> _regions;
    std::vector<Rect> _merged; // MergeRegions' and CutCovered's work space, kept for its capacity
    std::vector<Rect> _covers; // CutCovered's opaque rectangles
    bool _reset = true;
    bool _whole = true;
};

} // namespace Tazmerin::Engine
