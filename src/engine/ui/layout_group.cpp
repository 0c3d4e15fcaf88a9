/*
 * Works on one axis at a time, first adding up what the group asks for, then placing its children.
 * The calculate step gathers the children and folds their sizes into the totals of that axis; the
 * set step reads the same list and totals, so it has to follow the calculate step for its axis.
 * The vertical set step comes last and records the sizes it ended with. The change check later
 * compares those with the live ones and so finds resizes that did not mark the layout.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/ui_context.h"

namespace Tazmerin::Engine {
namespace {

// A difference of up to this much in a coordinate counts as unchanged, so rounding alone does not
// start a rebuild.
constexpr float kSizeTolerance = 0.001f;

float Along(Vector2 v, Axis axis) { return axis == Axis::Horizontal ? v.x : v.y; }

// Clamps like a designer expects when the bounds cross: the lower bound wins.
float ClampLowFirst(float value, float low, float high)
{
    // std::clamp is undefined when low is above high. Testing low first settles it: value 40 with
    // bounds 50 and 30 gives 50.
    if (value < low) {
        return low;
    }
    return value > high ? high : value;
}

// Collecting and change detection share this test, so both walk the same children in the same
// order.
bool LaidOut(const Node& child) { return child.ActiveSelf() && !LayoutUtility::IgnoresLayout(child); }

// Puts `child` at `inset` from the parent's left (x) or top (y) edge with the given size.
void PlaceAlongAxis(Node& child, Axis axis, float inset, float size)
{
    // Whole vectors are read and written back, so the other axis keeps its anchors, size and
    // position.
    Vector2 anchorMin = child.AnchorMin();
    Vector2 anchorMax = child.AnchorMax();
    Vector2 position = child.AnchoredPosition();
    Vector2 sizeDelta = child.SizeDelta();
    const Vector2 pivot = child.Pivot();
    if (axis == Axis::Horizontal) {
        // With both anchors on one edge the size delta is the width itself, and the position is
        // where the pivot goes: inset 10, width 40 and pivot 0.5 give 30.
        anchorMin.x = anchorMax.x = 0.0f;
        sizeDelta.x = size;
        position.x = inset + size * pivot.x;
    } else {
        // The top edge is anchor 1 and y grows upwards, hence the negative sign: inset 10, height
        // 40 and pivot 0.25 give -(10 + 30) = -40.
        anchorMin.y = anchorMax.y = 1.0f;
        sizeDelta.y = size;
        position.y = -(inset + size * (1.0f - pivot.y));
    }
    child.SetAnchors(anchorMin, anchorMax);
    child.SetSizeDelta(sizeDelta);
    child.SetAnchoredPosition(position);
}

} // namespace

void HorizontalOrVerticalLayoutGroup::SetChildControlSize(bool width, bool height)
{
    Change(_controlWidth, width);
    Change(_controlHeight, height);
}

void HorizontalOrVerticalLayoutGroup::SetChildForceExpand(bool width, bool height)
{
    Change(_expandWidth, width);
    Change(_expandHeight, height);
}

void HorizontalOrVerticalLayoutGroup::OnEnable()
{
    UiContext::Of(App()).Layouts().Register(*this);
    MarkDirty();
}

void HorizontalOrVerticalLayoutGroup::OnDisable()
{
    UiContext::Of(App()).Layouts().Unregister(*this);
    // Leaving changes what an enclosing group reads from this node, so the layout is marked here
    // as well as on enabling.
    MarkDirty();
}

void HorizontalOrVerticalLayoutGroup::OnChildrenChanged() { MarkDirty(); }

void HorizontalOrVerticalLayoutGroup::MarkDirty() { LayoutRebuilder::MarkLayoutForRebuild(GetNode()); }

// Refilled by both calculate passes. The pointers do not own the children, so read them only
// within the rebuild that collected them.
void HorizontalOrVerticalLayoutGroup::CollectChildren()
{
    _children.clear();
    for (Engine::Node& child : GetNode().Children()) {
        if (LaidOut(child)) {
            _children.push_back(&child);
        }
    }
}

HorizontalOrVerticalLayoutGroup::ChildSizes HorizontalOrVerticalLayoutGroup::SizesOf(const Engine::Node& child,
                                                                                      Axis axis) const
{
    const bool control = axis == Axis::Horizontal ? _controlWidth : _controlHeight;
    const bool expand = axis == Axis::Horizontal ? _expandWidth : _expandHeight;
    ChildSizes sizes;
    if (control) {
        sizes.min = LayoutUtility::MinSize(child, axis);
        sizes.preferred = LayoutUtility::PreferredSize(child, axis);
        sizes.flexible = LayoutUtility::FlexibleSize(child, axis);
    } else {
        // A child the group does not size counts with its current size as minimum and preferred
        // alike, so it is never squeezed.
        sizes.min = Along(child.Size(), axis);
        sizes.preferred = sizes.min;
    }
    // Raises small values only: a child asking for 0.5 shares as 1, one asking for 3 keeps its 3.
    if (expand && sizes.flexible < 1.0f) {
        sizes.flexible = 1.0f;
    }
    return sizes;
}

void HorizontalOrVerticalLayoutGroup::CalculateLayoutInputHorizontal()
{
    CollectChildren();
    CalculateAlongAxis(Axis::Horizontal);
}

void HorizontalOrVerticalLayoutGroup::CalculateLayoutInputVertical()
{
    CollectChildren();
    CalculateAlongAxis(Axis::Vertical);
}

void HorizontalOrVerticalLayoutGroup::CalculateAlongAxis(Axis axis)
{
    const float padding = axis == Axis::Horizontal ? _padding.Horizontal() : _padding.Vertical();
    // True when the axis runs across the stacking direction: a column's widths (true != false) or
    // a row's heights (false != true).
    const bool acrossChildren = _vertical != (axis == Axis::Vertical);
    Totals totals{padding, padding, 0.0f};
    for (const Engine::Node* child : _children) {
        const ChildSizes sizes = SizesOf(*child, axis);
        if (acrossChildren) {
            // Across the stack the largest child decides. The totals start at the padding, so a
            // group without children asks for just that.
            totals.min = std::max(sizes.min + padding, totals.min);
            totals.preferred = std::max(sizes.preferred + padding, totals.preferred);
            totals.flexible = std::max(sizes.flexible, totals.flexible);
        } else {
            totals.min += sizes.min + _spacing;
            totals.preferred += sizes.preferred + _spacing;
            totals.flexible += sizes.flexible;
        }
    }
    // The loop added a spacing after each child, one too many. Padding 10, spacing 5 and children
    // of 20 and 30 give 10 + 25 + 35 - 5 = 65.
    if (!acrossChildren && !_children.empty()) {
        totals.min -= _spacing;
        totals.preferred -= _spacing;
    }
    // SetChildrenAlongAxis divides by preferred minus min; this keeps the difference from going
    // negative.
    totals.preferred = std::max(totals.min, totals.preferred);
    _totals[static_cast<int>(axis)] = totals;
}

float HorizontalOrVerticalLayoutGroup::AlignmentOnAxis(Axis axis) const
{
    return axis == Axis::Horizontal ? HorizontalFraction(_childAlignment) : VerticalFractionFromTop(_childAlignment);
}

// Leading padding plus the alignment's share of the free space. Size 100, padding 5 on both sides,
// content 60 and fraction 0.5 leave 30 over and start at 5 + 15 = 20. Content that is too large
// gives a negative surplus, which moves the start back in the same proportion.
float HorizontalOrVerticalLayoutGroup::StartOffset(Axis axis, float requiredWithoutPadding) const
{
    const float padding = axis == Axis::Horizontal ? _padding.Horizontal() : _padding.Vertical();
    const float surplus = Along(GetNode().Size(), axis) - (requiredWithoutPadding + padding);
    return (axis == Axis::Horizontal ? _padding.Left : _padding.Top) + surplus * AlignmentOnAxis(axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(Axis axis)
{
    const float size = Along(GetNode().Size(), axis);
    const bool control = axis == Axis::Horizontal ? _controlWidth : _controlHeight;
    const float alignment = AlignmentOnAxis(axis);
    const float padding = axis == Axis::Horizontal ? _padding.Horizontal() : _padding.Vertical();
    const bool acrossChildren = _vertical != (axis == Axis::Vertical);

    if (acrossChildren) {
        const float inner = size - padding;
        for (Engine::Node* child : _children) {
            const ChildSizes sizes = SizesOf(*child, axis);
            // With 90 inside the padding, a child of min 20 and preferred 50 gets 50, or the full
            // 90 if it is flexible. A min of 120 wins over both and overflows.
            const float required = ClampLowFirst(inner, sizes.min, sizes.flexible > 0.0f ? size : sizes.preferred);
            const float start = StartOffset(axis, required);
            if (control) {
                PlaceAlongAxis(*child, axis, start, required);
            } else {
                // The child keeps its own size and is aligned within its cell: a cell of 90, a
                // size of 40 and fraction 0.5 shift it by 25.
                const float own = Along(child->Size(), axis);
                PlaceAlongAxis(*child, axis, start + (required - own) * alignment, own);
            }
        }
    } else {
        const Totals& totals = _totals[static_cast<int>(axis)];
        float position = axis == Axis::Horizontal ? _padding.Left : _padding.Top;
        float flexibleShare = 0.0f;
        const float surplus = size - totals.preferred;
        if (surplus > 0.0f) {
            // Alignment of the whole run matters only if no child is flexible; otherwise the
            // surplus is shared out and nothing remains to align. Padding is taken off here
            // because StartOffset adds it again.
            if (totals.flexible == 0.0f) {
                position = StartOffset(axis, totals.preferred - padding);
            } else {
                flexibleShare = surplus / totals.flexible;
            }
        }
        float minToPreferred = 0.0f;
        // Tells how far children grow from min to preferred: totals of 100 and 200 in a size of
        // 150 give 0.5. Below the minimum it stays 0 and the children overflow. Equal totals are
        // skipped, as they would divide by zero.
        if (totals.min != totals.preferred) {
            minToPreferred = std::clamp((size - totals.min) / (totals.preferred - totals.min), 0.0f, 1.0f);
        }
        for (Engine::Node* child : _children) {
            const ChildSizes sizes = SizesOf(*child, axis);
            const float cell = Lerp(sizes.min, sizes.preferred, minToPreferred) + sizes.flexible * flexibleShare;
            if (control) {
                PlaceAlongAxis(*child, axis, position, cell);
            } else {
                const float own = Along(child->Size(), axis);
                PlaceAlongAxis(*child, axis, position + (cell - own) * alignment, own);
            }
            position += cell + _spacing;
        }
    }
    // Heights are set after widths, so only now are both coordinates final.
    if (axis == Axis::Vertical) {
        Remember();
    }
}

// Sizes are read back after placing, so what the group itself just set does not look like an
// outside change.
void HorizontalOrVerticalLayoutGroup::Remember()
{
    _laidOutSize = GetNode().Size();
    _laidOutChildSizes.clear();
    for (const Engine::Node* child : _children) {
        _laidOutChildSizes.push_back(child->Size());
    }
}

// Walks the live children rather than the collected list, which may be out of date between
// rebuilds.
bool HorizontalOrVerticalLayoutGroup::LayoutInputsChanged() const
{
    const auto differs = [](Vector2 a, Vector2 b) {
        return std::abs(a.x - b.x) > kSizeTolerance || std::abs(a.y - b.y) > kSizeTolerance;
    };
    if (differs(GetNode().Size(), _laidOutSize)) {
        return true;
    }
    std::size_t index = 0;
    for (const Engine::Node& child : GetNode().Children()) {
        if (!LaidOut(child)) {
            continue;
        }
        if (index >= _laidOutChildSizes.size() || differs(child.Size(), _laidOutChildSizes[index])) {
            return true;
        }
        ++index;
    }
    // Catches children that went away: with three remembered and two left of matching size, the
    // loop finds no difference but the count does.
    return index != _laidOutChildSizes.size();
}

} // namespace Tazmerin::Engine
