// Walks the tree into the frame's draw list: the scene root, then the persistent root, each in
// child order (a parent under its children, earlier siblings under later ones), skipping
// inactive nodes and subtrees that are fully transparent or scaled to nothing, multiplying the
// transparency groups' alphas, letting every enabled graphic draw, and clipping what is below
// a mask. The list is reused from frame to frame. A backend's Render calls `BuildDrawList(app)`
// and draws the result; tests call it to look at a frame.
#pragma once

#include "engine/render/draw_list.h"

namespace Tazmerin::Engine {

class Application;
class FontMetrics;
class Node;

class CanvasRenderer {
public:
    explicit CanvasRenderer(Application& app) : _app(app) {}
    CanvasRenderer(const CanvasRenderer&) = delete;
    CanvasRenderer& operator=(const CanvasRenderer&) = delete;

    // Clears the list and fills it from the tree as it is now.
    const DrawList& Build();
    const DrawList& List() const { return _list; }

private:
    void Walk(Node& node, float alpha);

    Application& _app;
    DrawList _list;
    const FontMetrics* _fonts = nullptr; // during Build
};

// The application's draw list for this frame, freshly built.
const DrawList& BuildDrawList(Application& app);

} // namespace Tazmerin::Engine
