#include "engine/render/damage_tracker.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>

#include "engine/services/sprite.h"

namespace Tazmerin::Engine {

namespace {

// Byte equality: stricter than == for floats (it tells -0 from 0), which can only add damage.
template <class T>
bool SameBytes(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool IsEmpty(const Rect& rect) { return rect.width <= 0.0f || rect.height <= 0.0f; }

Rect Intersect(const Rect& a, const Rect& b)
{
    const float left = std::max(a.x, b.x), bottom = std::max(a.y, b.y);
    const float right = std::min(a.x + a.width, b.x + b.width), top = std::min(a.y + a.height, b.y + b.height);
    return {left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom)};
}

Rect Union(const Rect& a, const Rect& b)
{
    if (IsEmpty(a)) {
        return b;
    }
    if (IsEmpty(b)) {
        return a;
    }
    const float left = std::min(a.x, b.x), bottom = std::min(a.y, b.y);
    const float right = std::max(a.x + a.width, b.x + b.width), top = std::max(a.y + a.height, b.y + b.height);
    return {left, bottom, right - left, top - bottom};
}

bool Overlap(const Rect& a, const Rect& b)
{
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

template <std::size_t N>
Rect BoundsOf(const std::array<Vector2, N>& points)
{
    float left = points[0].x, right = points[0].x, bottom = points[0].y, top = points[0].y;
    for (const Vector2& point : points) {
        left = std::min(left, point.x);
        right = std::max(right, point.x);
        bottom = std::min(bottom, point.y);
        top = std::max(top, point.y);
    }
    return {left, bottom, right - left, top - bottom};
}

// A line of text is drawn at the font's own measure, centred on its quad, which may be a few
// percent wider or taller than the canvas measure; glyphs may also reach past their advance.
Rect TextReach(const Rect& quad)
{
    const float across = quad.width * 0.15f + quad.height * 0.5f;
    const float up = quad.height * 0.5f;
    return {quad.x - across, quad.y - up, quad.width + 2.0f * across, quad.height + 2.0f * up};
}

} // namespace

// Two triangles of one command that together fill an upright rectangle with an opaque flat
// colour (the way a plain panel is drawn): the rectangle, within their clip.
std::optional<Rect> DamageTracker::OpaqueRectangle(const Item& first, const Item& second)
{
    if (first.kind != DrawKind::Triangles || second.kind != DrawKind::Triangles || first.command != second.command
        || first.sprite != 0 || second.sprite != 0 || !SameBytes(first.clip, second.clip)) {
        return std::nullopt;
    }
    const Rect bounds = BoundsOf(std::array<Vector2, 3>{first.vertices[0].position, first.vertices[1].position,
                                                        first.vertices[2].position});
    const float left = bounds.x, right = bounds.x + bounds.width, bottom = bounds.y, top = bounds.y + bounds.height;
    // Which of the corners (bit 0: right, bit 1: top) each triangle has.
    const auto corners = [&](const Item& item) {
        unsigned seen = 0;
        for (const DrawVertex& vertex : item.vertices) {
            const bool atX = vertex.position.x == left || vertex.position.x == right;
            const bool atY = vertex.position.y == bottom || vertex.position.y == top;
            if (!atX || !atY || vertex.color.a != 1.0f) {
                return 0u;
            }
            seen |= 1u << ((vertex.position.x == right ? 1u : 0u) | (vertex.position.y == top ? 2u : 0u));
        }
        return seen;
    };
    // Each has three corners, and the one either misses is opposite the other's: the two halves
    // of one diagonal.
    const unsigned missedFirst = ~corners(first) & 0xFu, missedSecond = ~corners(second) & 0xFu;
    const auto single = [](unsigned bits) { return bits != 0 && (bits & (bits - 1)) == 0; };
    const unsigned missed = missedFirst | missedSecond;
    const bool halves = single(missedFirst) && single(missedSecond) && (missed == 0b1001u || missed == 0b0110u);
    if (IsEmpty(bounds) || !halves) {
        return std::nullopt;
    }
    return Intersect(bounds, first.clip);
}

bool DamageTracker::Item::SameAs(const Item& other) const
{
    if (kind != other.kind || !SameBytes(clip, other.clip)) {
        return false;
    }
    if (kind == DrawKind::Triangles) {
        return sprite == other.sprite && SameBytes(vertices, other.vertices);
    }
    return fontSize == other.fontSize && text == other.text && SameBytes(color, other.color)
           && SameBytes(corners, other.corners);
}

DamageTracker::Item& DamageTracker::Next()
{
    if (_count == _items.size()) {
        _items.emplace_back();
    }
    return _items[_count++];
}

// Splits the list into primitives the way the renderer walks it; false when the list is broken
// (the renderer then draws parts of it in ways not worth predicting).
bool DamageTracker::Collect(const DrawList& list)
{
    _count = 0;
    _commandBounds.assign(list.Commands().size(), Rect{});
    std::vector<Rect> clips{{0.0f, 0.0f, _canvas.x, _canvas.y}};
    const auto& vertices = list.Vertices();
    const auto& indices = list.Indices();
    for (std::size_t c = 0; c < list.Commands().size(); ++c) {
        const DrawCommand& command = list.Commands()[c];
        switch (command.kind) {
        case DrawKind::PushClip:
            clips.push_back(Intersect(clips.back(), command.clip));
            break;
        case DrawKind::PopClip:
            if (clips.size() > 1) {
                clips.pop_back();
            }
            break;
        case DrawKind::Triangles: {
            if (static_cast<std::size_t>(command.firstIndex) + command.indexCount > indices.size()) {
                return false;
            }
            for (std::uint32_t i = 0; i + 3 <= command.indexCount; i += 3) {
                Item& item = Next();
                item.kind = DrawKind::Triangles;
                item.command = static_cast<std::uint32_t>(c);
                item.sprite = command.sprite != nullptr ? command.sprite->Serial() : 0;
                std::array<Vector2, 3> points;
                for (std::size_t corner = 0; corner < 3; ++corner) {
                    const std::uint32_t index = indices[command.firstIndex + i + corner];
                    if (index >= vertices.size()) {
                        return false;
                    }
                    item.vertices[corner] = vertices[index];
                    points[corner] = vertices[index].position;
                }
                item.clip = clips.back();
                item.bounds = Intersect(BoundsOf(points), item.clip);
                _commandBounds[c] = Union(_commandBounds[c], item.bounds);
            }
            break;
        }
        case DrawKind::Text: {
            Item& item = Next();
            item.kind = DrawKind::Text;
            item.command = static_cast<std::uint32_t>(c);
            item.text.assign(command.text);
            item.fontSize = command.fontSize;
            item.color = command.color;
            item.corners = command.corners;
            item.clip = clips.back();
            item.bounds = Intersect(TextReach(BoundsOf(command.corners)), item.clip);
            _commandBounds[c] = item.bounds;
            break;
        }
        }
    }
    return true;
}

// A shape's triangles come one after another and touch: they grow one region, so that a frame
// that changes a few meshes hands the merge a few rectangles rather than thousands. Only
// overlapping rectangles are joined, which the merge would join anyway.
void DamageTracker::Changed(const Item& item, Open& open)
{
    if (IsEmpty(item.bounds)) {
        return;
    }
    if (open.region < _regions.size() && open.command == item.command && Overlap(_regions[open.region], item.bounds)) {
        _regions[open.region] = Union(_regions[open.region], item.bounds);
        return;
    }
    open = {item.command, _regions.size()};
    _regions.push_back(item.bounds);
}

const std::vector<Rect>& DamageTracker::Track(const DrawList& list)
{
    std::swap(_items, _previous);
    _previousCount = _count;
    const bool readable = Collect(list);
    _regions.clear();
    _whole = false;
    if (_reset || !readable) {
        _reset = !readable; // a broken list leaves nothing to compare the next one with
        Whole();
        return _regions;
    }
    const std::size_t oldCount = _previousCount, newCount = _count;
    Open gone, come;
    // From here on the new list's items are those of the old list's end, after every change.
    std::size_t unchangedFrom = 0;
    if (oldCount == newCount) {
        // Same length: compare position by position; an unchanged primitive at the same place in
        // the painter's order paints the same pixels.
        for (std::size_t i = 0; i < newCount; ++i) {
            if (!_items[i].SameAs(_previous[i])) {
                Changed(_previous[i], gone);
                Changed(_items[i], come);
                unchangedFrom = i + 1;
            }
        }
    } else {
        // Primitives came or went: what lies between the common start and the common end changed.
        std::size_t head = 0;
        while (head < oldCount && head < newCount && _items[head].SameAs(_previous[head])) {
            ++head;
        }
        std::size_t tail = 0;
        while (tail < oldCount - head && tail < newCount - head
               && _items[newCount - 1 - tail].SameAs(_previous[oldCount - 1 - tail])) {
            ++tail;
        }
        for (std::size_t i = head; i < oldCount - tail; ++i) {
            Changed(_previous[i], gone);
        }
        for (std::size_t i = head; i < newCount - tail; ++i) {
            Changed(_items[i], come);
        }
        unchangedFrom = newCount - tail;
    }
    MergeRegions();
    CutCovered(unchangedFrom);
    Bound();
    return _regions;
}

// Overlapping rectangles become their union, until none overlap: each rectangle in turn takes in
// every kept one it overlaps (growing, it may reach more), and is kept. The kept ones never
// overlap, so the result is the same whatever the order. Too many, or too much of the canvas, and
// the whole canvas is cheaper to redraw in one pass.
void DamageTracker::MergeRegions()
{
    _merged.clear();
    for (std::size_t next = 0; next < _regions.size(); ++next) {
        if (_merged.size() > kMergeBound) {
            Rect all = _regions[next];
            for (std::size_t rest = next + 1; rest < _regions.size(); ++rest) {
                all = Union(all, _regions[rest]);
            }
            for (const Rect& kept : _merged) {
                all = Union(all, kept);
            }
            _merged.assign(1, all);
            break;
        }
        Rect grown = _regions[next];
        for (std::size_t i = 0; i < _merged.size();) {
            if (Overlap(_merged[i], grown)) {
                grown = Union(grown, _merged[i]);
                _merged[i] = _merged.back();
                _merged.pop_back();
                i = 0; // grown, it may reach one already passed
            } else {
                ++i;
            }
        }
        _merged.push_back(grown);
    }
    _regions.swap(_merged);
}

// A light turning behind a panel changes nothing that shows where the panel covers it: the panel
// is drawn after the change in both frames, over the same pixels. Each region loses what the
// largest such rectangles cover (as up to four rectangles around each: below, above, left and
// right of it) where the rectangle hides a good part of it, as long as that leaves no more than
// kMaxRegions. The cut-outs keep a margin from the rectangle's edges, where its pixels may be
// partly covered.
void DamageTracker::CutCovered(std::size_t unchangedFrom)
{
    constexpr float kMargin = 1.0f;
    constexpr float kMinCoverShare = 0.25f;
    _covers.clear();
    for (std::size_t i = unchangedFrom; i + 1 < _count; ++i) {
        if (const std::optional<Rect> cover = OpaqueRectangle(_items[i], _items[i + 1])) {
            const Rect inner{cover->x + kMargin, cover->y + kMargin, cover->width - 2.0f * kMargin,
                             cover->height - 2.0f * kMargin};
            if (!IsEmpty(inner)) {
                _covers.push_back(inner);
            }
            ++i; // the pair's second triangle
        }
    }
    if (_covers.empty() || _regions.empty()) {
        return;
    }
    const auto larger = [](const Rect& a, const Rect& b) { return a.width * a.height > b.width * b.height; };
    const std::size_t kept = std::min(_covers.size(), kMaxCovers);
    std::partial_sort(_covers.begin(), _covers.begin() + static_cast<std::ptrdiff_t>(kept), _covers.end(), larger);
    for (std::size_t c = 0; c < kept; ++c) {
        const Rect& cover = _covers[c];
        _merged.clear();
        for (const Rect& region : _regions) {
            const Rect hidden = Intersect(region, cover);
            // A cover hiding little of a region is not worth its pieces: each is drawn in a pass
            // of its own, and a turned picture is turned again for every pass it reaches.
            if (hidden.width * hidden.height < kMinCoverShare * region.width * region.height) {
                _merged.push_back(region);
                continue;
            }
            const float right = region.x + region.width, top = region.y + region.height;
            const float hiddenRight = hidden.x + hidden.width, hiddenTop = hidden.y + hidden.height;
            const Rect around[] = {{region.x, region.y, region.width, hidden.y - region.y},
                                   {region.x, hiddenTop, region.width, top - hiddenTop},
                                   {region.x, hidden.y, hidden.x - region.x, hidden.height},
                                   {hiddenRight, hidden.y, right - hiddenRight, hidden.height}};
            for (const Rect& piece : around) {
                if (!IsEmpty(piece)) {
                    _merged.push_back(piece);
                }
            }
        }
        if (_merged.size() > kMaxRegions) {
            return; // cut into too many pieces: the regions stay as they were before this cover
        }
        _regions.swap(_merged);
    }
}

void DamageTracker::Bound()
{
    if (_regions.size() > kMaxRegions) {
        Rect all;
        for (const Rect& region : _regions) {
            all = Union(all, region);
        }
        _regions.assign(1, all);
    }
    float area = 0.0f;
    for (const Rect& region : _regions) {
        area += region.width * region.height;
    }
    if (area > 0.5f * _canvas.x * _canvas.y) {
        Whole();
    }
}

void DamageTracker::Whole()
{
    _regions.assign(1, Rect{0.0f, 0.0f, _canvas.x, _canvas.y});
    _whole = true;
}

} // namespace Tazmerin::Engine
