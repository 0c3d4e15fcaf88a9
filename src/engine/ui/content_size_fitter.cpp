#include "engine/ui/content_size_fitter.h"

#include "engine/core/node.h"
#include "engine/ui/layout_rebuilder.h"

namespace Tazmerin::Engine {

void ContentSizeFitter::SetHorizontalFit(FitMode mode)
{
    if (mode != _horizontal) {
        _horizontal = mode;
        LayoutRebuilder::MarkLayoutForRebuild(Node());
    }
}

void ContentSizeFitter::SetVerticalFit(FitMode mode)
{
    if (mode != _vertical) {
        _vertical = mode;
        LayoutRebuilder::MarkLayoutForRebuild(Node());
    }
}

void ContentSizeFitter::OnEnable() { LayoutRebuilder::MarkLayoutForRebuild(Node()); }
void ContentSizeFitter::OnDisable() { LayoutRebuilder::MarkLayoutForRebuild(Node()); }

void ContentSizeFitter::Fit(Axis axis)
{
    const FitMode mode = axis == Axis::Horizontal ? _horizontal : _vertical;
    if (mode == FitMode::Unconstrained) {
        return;
    }
    const float wanted = mode == FitMode::MinSize ? LayoutUtility::MinSize(Node(), axis)
                                                  : LayoutUtility::PreferredSize(Node(), axis);
    Vector2 size = Node().Size();
    (axis == Axis::Horizontal ? size.x : size.y) = wanted;
    Node().SetSize(size);
}

} // namespace Tazmerin::Engine
