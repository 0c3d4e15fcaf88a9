/*
 * Finds the outermost layout a change belongs to and lays it out again. Marking climbs from the
 * changed node through its enclosing groups and stores the top one. The rebuild adds registered
 * controllers whose inputs changed, skips roots inside other marked roots and runs the passes on
 * the rest. Marks and registrations are weak references, so each is checked for a living object
 * before use.
 */
#include "engine/ui/layout_rebuilder.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/ui_context.h"

namespace Tazmerin::Engine {
namespace {

// A layout's outermost rebuild can change the size of a nested layout that is its own root;
// a few rounds settle such chains.
constexpr int kMaxRounds = 4;

// Looks at the component alone; whether its node is active is checked by the callers that walk the
// tree.
bool Usable(const Component& component) { return component.Enabled() && !component.BeingDestroyed(); }

template <class Interface>
bool HasEnabled(const Node& node)
{
    // The layout interfaces do not derive from Component, so a dynamic_cast has to find them on
    // the concrete object.
    for (const Component& component : node.Components()) {
        if (dynamic_cast<const Interface*>(&component) && Usable(component)) {
            return true;
        }
    }
    return false;
}

void CalculateInputs(Node& node, Axis axis)
{
    // Children come first because a group adds up the sizes its children's elements report.
    for (Node& child : node.Children()) {
        if (child.ActiveSelf()) {
            CalculateInputs(child, axis);
        }
    }
    for (Component& component : node.Components()) {
        auto* element = dynamic_cast<ILayoutElement*>(&component);
        if (!element || !Usable(component)) {
            continue;
        }
        if (axis == Axis::Horizontal) {
            element->CalculateLayoutInputHorizontal();
        } else {
            element->CalculateLayoutInputVertical();
        }
    }
}

void Apply(ILayoutController& controller, Axis axis)
{
    if (axis == Axis::Horizontal) {
        controller.SetLayoutHorizontal();
    } else {
        controller.SetLayoutVertical();
    }
}

void Control(Node& node, Axis axis)
{
    // Fitters size their own node before the node's groups place children in it.
    for (Component& component : node.Components()) {
        if (auto* self = dynamic_cast<ILayoutSelfController*>(&component); self && Usable(component)) {
            Apply(*self, axis);
        }
    }
    // Self controllers are layout controllers too; without the exclusion they would run a second
    // time here.
    for (Component& component : node.Components()) {
        auto* controller = dynamic_cast<ILayoutController*>(&component);
        if (controller && !dynamic_cast<ILayoutSelfController*>(&component) && Usable(component)) {
            Apply(*controller, axis);
        }
    }
    // Descends last, since a child's controllers work from the size this node's controllers have
    // just given it.
    for (Node& child : node.Children()) {
        if (child.ActiveSelf()) {
            Control(child, axis);
        }
    }
}

} // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(Node& root)
{
    if (!root.ActiveInHierarchy()) {
        return;
    }
    CalculateInputs(root, Axis::Horizontal);
    Control(root, Axis::Horizontal);
    CalculateInputs(root, Axis::Vertical);
    Control(root, Axis::Vertical);
}

void LayoutRebuilder::MarkLayoutForRebuild(Node& node)
{
    if (node.BeingDestroyed()) {
        return;
    }
    Node* root = &node;
    // Stops at the first parent without an enabled group. A label in group B inside group A marks
    // A; a plain node between A and B makes B the root.
    for (Node* parent = node.Parent(); parent && HasEnabled<ILayoutGroup>(*parent); parent = parent->Parent()) {
        root = parent;
    }
    // With no group above and no controller of its own, the node has nothing to lay out.
    if (root == &node && !HasEnabled<ILayoutController>(node)) {
        return;
    }
    UiContext::Of(node.App()).Layouts().Mark(*root);
}

void LayoutRebuilder::Mark(Node& root)
{
    for (const Weak<Node>& marked : _marked) {
        if (marked.Get() == &root) {
            return;
        }
    }
    _marked.emplace_back(root);
}

// Whatever registers must also implement ILayoutController, as RebuildMarked casts to it.
// Registering twice keeps one entry.
void LayoutRebuilder::Register(Component& controller)
{
    for (const Weak<Component>& known : _controllers) {
        if (known.Get() == &controller) {
            return;
        }
    }
    _controllers.emplace_back(controller);
}

void LayoutRebuilder::Unregister(Component& controller)
{
    // Entries whose controller is already gone are swept out along the way.
    std::erase_if(_controllers, [&](const Weak<Component>& known) {
        return !known || known.Get() == &controller;
    });
}

void LayoutRebuilder::RebuildMarked()
{
    for (int round = 0; round < kMaxRounds; ++round) {
        for (const Weak<Component>& known : _controllers) {
            Component* component = known.Get();
            if (!component || !component->IsActiveAndEnabled()) {
                continue;
            }
            if (dynamic_cast<ILayoutController*>(component)->LayoutInputsChanged()) {
                MarkLayoutForRebuild(component->GetNode());
            }
        }
        // The usual way out: a round that finds nothing marked or changed ends the work.
        if (_marked.empty()) {
            return;
        }
        _roots.clear();
        for (const Weak<Node>& marked : _marked) {
            if (Node* node = marked.Get(); node && node->ActiveInHierarchy()) {
                _roots.push_back(node);
            }
        }
        // Cleared before rebuilding, so that marks made during the rebuild survive into the next
        // round.
        _marked.clear();
        // A root inside another marked root is rebuilt with it.
        for (Node* root : _roots) {
            const bool covered = std::any_of(_roots.begin(), _roots.end(), [&](Node* other) {
                return other != root && root->IsDescendantOf(*other);
            });
            if (!covered) {
                ForceRebuildLayoutImmediate(*root);
            }
        }
    }
    // Marks left after the last round are dropped, so layouts that keep changing each other cannot
    // hold up the frame.
    _marked.clear();
}

} // namespace Tazmerin::Engine
