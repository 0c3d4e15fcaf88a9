/*
 * Drives component callbacks from a few flags: `_awoken`, `_enableCalled`, `_started` and
 * `_destroying`. Syncing compares a component's flags with its node's activity and makes the calls
 * that are due; teardown makes the closing calls and only then frees memory. `CollectRunnable`
 * produces a list in the form the Run methods take. Flags change before the matching callback
 * runs, so a callback that re-enters this code doesn't cause the same call twice.
 */
#include "engine/core/lifecycle.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/application.h"
#include "engine/services/log.h"

namespace Tazmerin::Engine {

namespace {

// A throwing callback is logged and the frame goes on.
void Call(Component& component, const char* what, void (Component::*callback)())
{
    try {
        (component.*callback)();
    } catch (const std::exception& error) {
        Log::Error(std::string(what) + " of a component on '" + component.GetNode().Path() + "' threw: " + error.what());
    } catch (...) {
        Log::Error(std::string(what) + " of a component on '" + component.GetNode().Path() + "' threw");
    }
}

} // namespace

void Lifecycle::StopCoroutines(Component& component)
{
    component.App().Coroutines().StopAll(static_cast<const Component*>(&component));
}

void Lifecycle::SyncComponent(Component& c)
{
    if (c._destroying) {
        return;
    }
    if (c._node->_activeInHierarchy && !c._awoken) {
        c._awoken = true;
        Call(c, "Awake", &Component::Awake);
    }
    // Worked out after Awake, which may itself have disabled the component, deactivated the node
    // or started a destruction.
    const bool shouldRun = c._node->_activeInHierarchy && c._enabled && !c._destroying;
    if (shouldRun && !c._enableCalled) {
        c._enableCalled = true;
        Call(c, "OnEnable", &Component::OnEnable);
    } else if (!shouldRun && c._enableCalled) {
        c._enableCalled = false;
        Call(c, "OnDisable", &Component::OnDisable);
    }
    // Asked afresh instead of reusing `shouldRun`, since OnEnable or OnDisable may have changed
    // the answer.
    if (!c.IsActiveAndEnabled()) {
        StopCoroutines(c);
    }
}

void Lifecycle::Sync(Node& node)
{
    // Indexes, not iterators: callbacks may add components or children while we walk.
    for (std::size_t i = 0; i < node._components.size(); ++i) {
        SyncComponent(*node._components[i]);
    }
    // Children come after the node's own components, so a parent wakes before anything below it.
    for (std::size_t i = 0; i < node._children.size(); ++i) {
        Sync(*node._children[i]);
    }
}

void Lifecycle::CollectSubtree(Node& node, std::vector<Node*>& nodes, std::vector<Component*>& components)
{
    // Parents are listed before their children; `DestroyCollected` makes its calls in this order.
    nodes.push_back(&node);
    for (auto& component : node._components) {
        components.push_back(component.get());
    }
    for (auto& child : node._children) {
        CollectSubtree(*child, nodes, components);
    }
}

void Lifecycle::DestroyCollected(const std::vector<Node*>& nodes, const std::vector<Component*>& components)
{
    // Nothing is freed until every callback ran, so these pointers stay valid throughout.
    for (Node* node : nodes) {
        // The whole subtree is marked before the first callback. From then on `SyncComponent`
        // won't wake its components, `SetParent` refuses to move its nodes, and
        // `NotifyChildrenChanged` stays silent for them.
        node->_destroying = true;
    }
    for (Component* c : components) {
        c->_destroying = true;
    }
    for (Component* c : components) {
        // Only a component that had OnEnable gets OnDisable. This loop finishes for all components
        // before the first OnDestroy, so no component is destroyed while another still counts as
        // enabled.
        if (c->_enableCalled) {
            c->_enableCalled = false;
            Call(*c, "OnDisable", &Component::OnDisable);
        }
        StopCoroutines(*c);
    }
    for (Component* c : components) {
        if (c->_awoken) {
            Call(*c, "OnDestroy", &Component::OnDestroy);
        }
        // Stopped a second time because OnDestroy may have started a coroutine.
        StopCoroutines(*c);
    }
    // `nodes` is not empty: `CollectSubtree` puts the subtree's top node first.
    Application& app = nodes.front()->App();
    for (Component* c : components) {
        app.OnComponentDestroyed.Raise(*c);
    }
    for (Node* node : nodes) {
        app.OnNodeDestroyed.Raise(*node);
    }
}

void Lifecycle::DestroySubtree(Node& node)
{
    std::vector<Node*> nodes;
    std::vector<Component*> components;
    CollectSubtree(node, nodes, components);
    DestroyCollected(nodes, components);

    Node* parent = node._parent;
    if (!parent) {
        return; // a root: its owner frees it
    }
    auto& siblings = parent->_children;
    // Looked up only now, as the callbacks above may have changed the sibling list.
    const auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& child) { return child.get() == &node; });
    // Ownership leaves the list before the node is freed, so the parent's children are already
    // consistent when destructors run and when the parent is notified.
    std::unique_ptr<Node> doomed = std::move(*it);
    siblings.erase(it);
    doomed.reset();
    NotifyChildrenChanged(*parent);
}

void Lifecycle::ClearSubtree(Node& root)
{
    std::vector<Node*> nodes;
    std::vector<Component*> components;
    CollectSubtree(root, nodes, components);
    DestroyCollected(nodes, components);
    root._children.clear();
    root._components.clear();
    // `DestroyCollected` marked the root too. It lives on, and with the mark left set, anything
    // attached later would never wake.
    root._destroying = false;
}

void Lifecycle::DestroyComponent(Component& c)
{
    c._destroying = true;
    if (c._enableCalled) {
        c._enableCalled = false;
        Call(c, "OnDisable", &Component::OnDisable);
    }
    StopCoroutines(c);
    if (c._awoken) {
        Call(c, "OnDestroy", &Component::OnDestroy);
    }
    StopCoroutines(c);
    Node& node = *c._node;
    node.App().OnComponentDestroyed.Raise(c);
    auto& list = node._components;
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& owned) { return owned.get() == &c; });
    // Keeps the component alive until the function returns, by which time the list no longer holds
    // it.
    std::unique_ptr<Component> doomed = std::move(*it);
    list.erase(it);
}

void Lifecycle::CollectRunnable(Node& root, std::vector<Component*>& out)
{
    // An inactive node hides its whole subtree, so there is no need to look further down.
    if (!root._activeInHierarchy) {
        return;
    }
    for (auto& component : root._components) {
        if (component->_enableCalled) {
            out.push_back(component.get());
        }
    }
    for (auto& child : root._children) {
        CollectRunnable(*child, out);
    }
}

void Lifecycle::RunStart(const std::vector<Component*>& components)
{
    for (Component* c : components) {
        // Tested at call time, not just when the list was collected: an earlier callback in the
        // same pass may have disabled this component.
        if (!c->_started && c->_enableCalled && c->IsActiveAndEnabled()) {
            // Set before the call, so a Start that throws is logged and not tried again.
            c->_started = true;
            Call(*c, "Start", &Component::Start);
        }
    }
}

void Lifecycle::RunUpdate(const std::vector<Component*>& components)
{
    for (Component* c : components) {
        // Requiring `_started` keeps Update from running ahead of Start.
        if (c->_started && c->_enableCalled && c->IsActiveAndEnabled()) {
            Call(*c, "Update", &Component::Update);
        }
    }
}

void Lifecycle::RunLateUpdate(const std::vector<Component*>& components)
{
    for (Component* c : components) {
        if (c->_started && c->_enableCalled && c->IsActiveAndEnabled()) {
            Call(*c, "LateUpdate", &Component::LateUpdate);
        }
    }
}

void Lifecycle::NotifyChildrenChanged(Node& parent)
{
    if (parent._destroying) {
        return;
    }
    // Walked by index because a callback may add components to this node.
    for (std::size_t i = 0; i < parent._components.size(); ++i) {
        Component& c = *parent._components[i];
        if (c._enableCalled) {
            Call(c, "OnChildrenChanged", &Component::OnChildrenChanged);
        }
    }
}

} // namespace Tazmerin::Engine
