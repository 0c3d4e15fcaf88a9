// The engine's side of the component lifecycle (component.h documents the order): bringing
// subtrees up to date after activation changes, destroying, and the per-frame update calls.
// Internal to the engine core.
#pragma once

#include <vector>

namespace Tazmerin::Engine {

class Component;
class Node;

class Lifecycle {
public:
    // Awake/OnEnable/OnDisable so that every component of the subtree matches its state.
    static void Sync(Node& node);
    static void SyncComponent(Component& component);

    // Runs OnDisable then OnDestroy for the whole subtree and frees it.
    static void DestroySubtree(Node& node);
    // The same for everything below `root` and its own components; `root` itself stays.
    static void ClearSubtree(Node& root);
    static void DestroyComponent(Component& component);

    // The components whose Update may run this frame: enabled, on active nodes, in tree order.
    static void CollectRunnable(Node& root, std::vector<Component*>& out);
    static void RunStart(const std::vector<Component*>& components);
    static void RunUpdate(const std::vector<Component*>& components);
    static void RunLateUpdate(const std::vector<Component*>& components);

    static void NotifyChildrenChanged(Node& parent);
    static void StopCoroutines(Component& component);

private:
    static void DestroyCollected(const std::vector<Node*>& nodes, const std::vector<Component*>& components);
    static void CollectSubtree(Node& node, std::vector<Node*>& nodes, std::vector<Component*>& components);
};

} // namespace Tazmerin::Engine
