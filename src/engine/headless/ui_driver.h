// Drives the UI of a headless application the way a player's pointer would, running the frames
// each gesture takes (the harness's own Click and Drag only queue them): point at canvas
// positions, click or drag nodes found by name or path (see Application::FindNode), turn the
// wheel, and build the frame's draw list to look at. Making one starts the UI (event system,
// tweens, layouts) for the harness's application. One per harness:
//     UiDriver& ui = harness.Extension<UiDriver>();
//     ui.Click("Popup/OkButton");
#pragma once

#include <string_view>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"

namespace Tazmerin::Engine {
class Node;
}

namespace Tazmerin::Engine::Headless {

class Harness;

class UiDriver {
public:
    explicit UiDriver(Harness& harness);

    // Moves the pointer there and runs one frame.
    void PointerAt(Vector2 point);
    // Presses at the node's centre (one frame) and releases there (one more frame). Throws when
    // there is no such node or it is not active.
    void Click(std::string_view nameOrPath);
    void ClickAt(Vector2 point);
    // Presses at the node's centre, moves by `delta` in `steps` frames, releases (one frame).
    void Drag(std::string_view nameOrPath, Vector2 delta, int steps = 4);
    void DragFrom(Vector2 start, Vector2 delta, int steps = 4);
    // Turns the wheel at a point (positive scrolls up) and runs one frame.
    void Scroll(Vector2 at, float steps);

    // The node the pointer would hit at `point` now, or null.
    Node* HitAt(Vector2 point) const;
    // The node's centre on the canvas; throws like Click.
    Vector2 CentreOf(std::string_view nameOrPath) const;
    // The draw list of the tree as it is now.
    const DrawList& Draw();

private:
    Harness& _harness;
};

} // namespace Tazmerin::Engine::Headless
