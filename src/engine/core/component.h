// Components: the behaviour attached to a node. `Component` is the base; `Behaviour` adds the
// enabled flag and owns coroutines. The lifecycle, in the order the engine calls it:
//
//   Awake       once, when the component's node is first active in the hierarchy (at once when
//               added to an active node; when the node is activated later otherwise)
//   OnEnable    right after Awake, and each time the component becomes enabled while its node is
//               active in the hierarchy (or the node becomes active while it is enabled)
//   Start       once, in the first Update step in which the component is enabled and active,
//               before any Update of that step; a component added or enabled during the Update
//               step starts in the next frame
//   Update      every frame while enabled and active, after Start
//   LateUpdate  every frame while enabled and active, after Start, after tweens
//   OnDisable   when it stops being enabled-and-active: disabled, its node (or an ancestor)
//               deactivated, or just before OnDestroy. Its coroutines stop right after it
//   OnDestroy   when the component or its node is destroyed (end of frame), only if it was awoken
//
// Nodes are visited depth first, a parent before its children, children in sibling order; on one
// node, components in the order they were added. Activating a subtree calls Awake then OnEnable
// per component in that order; deactivating calls OnDisable in the same order; destroying a
// subtree calls OnDisable for all of it first, then OnDestroy in the same order.
//
// Inside a `BuildScope` (scene builders, templates) no lifecycle call happens until the scope
// closes, so a builder can wire fields before Awake and OnEnable see them.
#pragma once

#include <string>

#include "engine/core/coroutine.h"
#include "engine/core/weak.h"

namespace Tazmerin::Engine {

class Application;
class Node;

class Component : public Trackable {
public:
    Component() = default;
    virtual ~Component() = default;

    // Named GetNode so that `Node` stays the type inside components (fields `Node* Panel`).
    Engine::Node& GetNode() const { return *_node; }
    Application& App() const;

    // A plain Component is always enabled; `Behaviour` can switch off.
    bool Enabled() const { return _enabled; }
    // Enabled and on a node that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren() const;
    template <class T> T* GetComponentInParent() const;

    // Deferred to the end of the frame; see `Application::Destroy`.
    void Destroy(Engine::Node& node) const;
    void Destroy(Engine::Node& node, float delaySeconds) const;
    void Destroy(Component& component) const;

    bool Awoken() const { return _awoken; }
    bool Started() const { return _started; }
    // True from the moment its destruction began (OnDisable/OnDestroy are running or have run).
    bool BeingDestroyed() const { return _destroying; }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // The node's direct children changed: one was added, removed, reordered or (de)activated.
    virtual void OnChildrenChanged() {}

    void SetEnabledFlag(bool enabled);

private:
    friend class Application;
    friend class Engine::Node;
    friend class Lifecycle;

    Engine::Node* _node = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _enableCalled = false; // OnEnable ran and OnDisable has not since
    bool _started = false;
    bool _destroying = false;
    bool _destroyQueued = false;
};

class Behaviour : public Component {
public:
    void SetEnabled(bool enabled) { SetEnabledFlag(enabled); }

    // Runs `coroutine` now up to its first wait, then from the frame loop until it ends or is
    // stopped. Refused (logged, empty handle) while the behaviour is not active and enabled.
    CoroutineHandle StartCoroutine(Coroutine coroutine);
    void StopCoroutine(const CoroutineHandle& handle);
    void StopAllCoroutines();
};

} // namespace Tazmerin::Engine

#include "engine/core/node.h"
