/*
 * Spreads a node's children evenly over an arc and sets their position, turn and, when asked,
 * size. A run gathers the active children that take part in layout, sizes the container to the
 * circle's box, derives one angular step from their number and places them in child order. No
 * result is kept between runs, so the layout can be asked for repeatedly.
 */
#include "match/radial_layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/node.h"

using namespace Tazmerin::Engine;

namespace Tovik::UI {

void RadialLayout::OnValueChanged()
{
    if (customRebuild) {
        CalculateRadial();
    }
}

void RadialLayout::CalculateRadial()
{
    Node& container = GetNode();
    std::vector<Node*> elements;
    for (Node& child : container.Children()) {
        if (child.ActiveSelf() && !LayoutUtility::IgnoresLayout(child)) {
            elements.push_back(&child);
        }
    }
    if (elements.empty()) {
        // Leaves the container's size as it was and keeps the divisions by n below away from zero.
        return;
    }
    container.SetSize({2.0f * radius, 2.0f * radius});

    const auto n = static_cast<float>(elements.size());
    // The last child stops one gap short of a whole turn, or it would land on the first: four
    // children give 270, and with the default limits a step of 270 / 3 = 90.
    const float full = 360.0f * (n - 1.0f) / n;
    const float a = std::min(minAngle, full);
    const float b = std::min(360.0f - maxAngle, full);
    // One element has no gap to divide: it stands at the start and may be as wide as allowed.
    const bool single = elements.size() == 1;
    const float step = single ? 0.0f : (full - a - b) / (n - 1.0f);
    const float widthAngle = single ? maxWidthFactor : std::min(step, maxWidthFactor);

    for (std::size_t k = 0; k < elements.size(); ++k) {
        Node& element = *elements[k];
        const float offset = static_cast<float>(k) * step;
        const float angle = startAngle + a + (clockwise ? -offset : offset);
        const float radians = angle * kDegreesToRadians;
        element.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        element.SetPivot({0.5f, 0.5f});
        element.SetAnchoredPosition({radius * std::cos(radians), radius * std::sin(radians)});
        const Vector3 euler = element.LocalEulerAngles();
        element.SetLocalEulerAngles({euler.x, euler.y, rotateElements ? angle + startElementAngle : startElementAngle});

        Vector2 size = element.SizeDelta();
        if (expandChildWidth) {
            // From the radius, a step of 90, radius 100 and the default factors give 1 × 90 × 100
            // × 0.01 = 90.
            size.x = childWidthFromRadius ? childWidthFactor * widthAngle * radius * childWidthRadiusFactor
                                          : widthAngle * childWidthFactor;
        }
        if (expandChildHeight) {
            size.y = childHeightFromRadius ? radius * childHeightRadiusFactor * childHeight : childHeight;
        }
        element.SetSizeDelta(size);
    }
}

} // namespace Tovik::UI
