// Keeps automatic layouts up to date. A change that can move things (a child added, a text
// changed, a group's settings) marks the root of the layout it belongs to; marked layouts, and
// those whose sizes changed unannounced, are rebuilt before the frame is drawn
// (FramePhase::PreRender). `ForceRebuildLayoutImmediate` lays a subtree out at once, for code that
// reads sizes or positions right after building (a list scrolled to its bottom, a popup sized to
// its content).
#pragma once

#include <vector>

#include "engine/core/weak.h"

namespace Tazmerin::Engine {

class Application;
class Component;
class ILayoutController;
class Node;

class LayoutRebuilder {
public:
    explicit LayoutRebuilder(Application& app) : _app(app) {}
    LayoutRebuilder(const LayoutRebuilder&) = delete;
    LayoutRebuilder& operator=(const LayoutRebuilder&) = delete;

    // Four passes over the active subtree of `root`: widths asked (children first), widths set
    // (parents first), then heights asked and set.
    static void ForceRebuildLayoutImmediate(Node& root);
    // Marks the layout `node` takes part in (its outermost enclosing group, or the node itself
    // when it controls a layout) for the rebuild before the next render.
    static void MarkLayoutForRebuild(Node& node);

    // Controllers register while enabled, so that a size change nobody announced is noticed.
    void Register(Component& controller);
    void Unregister(Component& controller);

    // Rebuilds what was marked, and what changed since its last layout.
    void RebuildMarked();
    bool HasMarked() const { return !_marked.empty(); }

private:
    void Mark(Node& root);

    Application& _app;
    std::vector<Weak<Node>> _marked;
    std::vector<Weak<Component>> _controllers;
    std::vector<Node*> _roots; // reused by RebuildMarked
};

} // namespace Tazmerin::Engine
