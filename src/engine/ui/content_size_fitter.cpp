/*
 * Resizes a node to its content in two stages. Changing a mode or switching the fitter on or off
 * merely marks the layout for rebuild; the size is written later, when SetLayoutHorizontal or
 * SetLayoutVertical calls Fit.
 */
#include "engine/ui/content_size_fitter.h"

#include "engine/core/node.h"
#include "engine/ui/layout_rebuilder.h"

namespace Tazmerin::Engine {

void ContentSizeFitter::SetHorizontalFit(FitMode mode)
{
    if (mode != _horizontal) {
        _horizontal = mode;
        LayoutRebuilder::MarkLayoutForRebuild(GetNode());
    }
}

void ContentSizeFitter::SetVerticalFit(FitMode mode)
{
    if (mode != _vertical) {
        _vertical = mode;
        LayoutRebuilder::MarkLayoutForRebuild(GetNode());
    }
}

void ContentSizeFitter::OnEnable() { LayoutRebuilder::MarkLayoutForRebuild(GetNode()); }
void ContentSizeFitter::OnDisable() { LayoutRebuilder::MarkLayoutForRebuild(GetNode()); }

void ContentSizeFitter::Fit(Axis axis)
{
    const FitMode mode = axis == Axis::Horizontal ? _horizontal : _vertical;
    // An unconstrained axis keeps whatever size it already has.
    if (mode == FitMode::Unconstrained) {
        return;
    }
    const float wanted = mode == FitMode::MinSize ? LayoutUtility::MinSize(GetNode(), axis)
                                                  : LayoutUtility::PreferredSize(GetNode(), axis);
    // Starts from the current size to preserve the other axis: 200 by 50 fitted vertically to 80
    // becomes 200 by 80.
    Vector2 size = GetNode().Size();
    (axis == Axis::Horizontal ? size.x : size.y) = wanted;
    GetNode().SetSize(size);
}

} // namespace Tazmerin::Engine
