/*
 * Works out how much room a node asks for along an axis, and marks the node for a layout rebuild
 * when a LayoutElement's settings or enabled state change. The size queries poll the node's own
 * components through LayoutProperty on each call and store nothing. Disabled components and those
 * being destroyed have no say.
 */
#include "engine/ui/layout_element.h"

#include <algorithm>
#include <limits>

#include "engine/core/node.h"
#include "engine/ui/layout_rebuilder.h"

namespace Tazmerin::Engine {

void LayoutElement::SetIgnoreLayout(bool ignore)
{
    if (ignore == _ignoreLayout) {
        return;
    }
    _ignoreLayout = ignore;
    LayoutRebuilder::MarkLayoutForRebuild(GetNode());
}

void LayoutElement::OnEnable() { LayoutRebuilder::MarkLayoutForRebuild(GetNode()); }
void LayoutElement::OnDisable() { LayoutRebuilder::MarkLayoutForRebuild(GetNode()); }

void LayoutElement::Change(float& field, float value)
{
    // An unchanged value returns early, so setting it repeatedly does not keep triggering
    // rebuilds.
    if (field == value) {
        return;
    }
    field = value;
    LayoutRebuilder::MarkLayoutForRebuild(GetNode());
}

namespace LayoutUtility {
namespace {

bool IsEnabled(const Component& component)
{
    return component.Enabled() && !component.BeingDestroyed();
}

template <class Property>
float LayoutProperty(const Node& node, Property property, float defaultValue)
{
    // The highest priority wins, even with a smaller value; among equals the largest value does.
    // Values of 50 and 80 at priority 0 give 80, but adding 30 at priority 1 gives 30.
    int bestPriority = std::numeric_limits<int>::min();
    float result = defaultValue;
    for (const Component& component : node.Components()) {
        const auto* element = dynamic_cast<const ILayoutElement*>(&component);
        if (!element || !IsEnabled(component)) {
            continue;
        }
        const float value = property(*element);
        // A negative value means no opinion, so its priority does not count either and a lower one
        // can still decide.
        if (value < 0.0f) {
            continue;
        }
        const int priority = element->LayoutPriority();
        if (priority > bestPriority) {
            result = value;
            bestPriority = priority;
        } else if (priority == bestPriority && value > result) {
            result = value;
        }
    }
    return result;
}

} // namespace

float MinSize(const Node& node, Axis axis)
{
    return axis == Axis::Horizontal
               ? LayoutProperty(node, [](const ILayoutElement& e) { return e.MinWidth(); }, 0.0f)
               : LayoutProperty(node, [](const ILayoutElement& e) { return e.MinHeight(); }, 0.0f);
}

float PreferredSize(const Node& node, Axis axis)
{
    const float preferred =
        axis == Axis::Horizontal
            ? LayoutProperty(node, [](const ILayoutElement& e) { return e.PreferredWidth(); }, 0.0f)
            : LayoutProperty(node, [](const ILayoutElement& e) { return e.PreferredHeight(); }, 0.0f);
    // The preferred size never falls below the minimum: a minimum of 120 with a preferred 80 gives
    // 120.
    return std::max(MinSize(node, axis), preferred);
}

float FlexibleSize(const Node& node, Axis axis)
{
    return axis == Axis::Horizontal
               ? LayoutProperty(node, [](const ILayoutElement& e) { return e.FlexibleWidth(); }, 0.0f)
               : LayoutProperty(node, [](const ILayoutElement& e) { return e.FlexibleHeight(); }, 0.0f);
}

bool IgnoresLayout(const Node& node)
{
    for (const Component& component : node.Components()) {
        if (const auto* element = dynamic_cast<const LayoutElement*>(&component)) {
            // One enabled element that opts out is enough, whatever its priority.
            if (IsEnabled(component) && element->IgnoreLayout()) {
                return true;
            }
        }
    }
    return false;
}

} // namespace LayoutUtility
} // namespace Tazmerin::Engine
