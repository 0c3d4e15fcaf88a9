/*
 * Turns pointer gestures into input queued on the harness and runs the frames they need before
 * returning, so a caller can check the result at once. Gestures on a named node first resolve it
 * to a point on the canvas. The driver keeps no pointer state of its own, so gestures simply
 * follow one another on the harness.
 */
#include "engine/headless/ui_driver.h"

#include <stdexcept>
#include <string>

#include "engine/headless/harness.h"
#include "engine/ui/canvas_renderer.h"
#include "engine/ui/ui_context.h"

namespace Tazmerin::Engine::Headless {

UiDriver::UiDriver(Harness& harness) : _harness(harness) { UiContext::Of(harness.App()); }

Vector2 UiDriver::CentreOf(std::string_view nameOrPath) const
{
    const Node& node = _harness.Get(nameOrPath);
    if (!node.ActiveInHierarchy()) {
        throw std::runtime_error("Node '" + std::string(nameOrPath) + "' is not active");
    }
    return node.WorldCenter();
}

void UiDriver::PointerAt(Vector2 point)
{
    _harness.MovePointer(point);
    _harness.RunFrames(1);
}

void UiDriver::Click(std::string_view nameOrPath)
{
    CentreOf(nameOrPath); // refuses what a player could not click
    _harness.Click(nameOrPath);
    // One frame for the press and one for the release that Harness::Click has queued.
    _harness.RunFrames(2);
}

void UiDriver::ClickAt(Vector2 point)
{
    _harness.MovePointer(point);
    _harness.PressPointer();
    _harness.RunFrames(1);
    _harness.ReleasePointer();
    _harness.RunFrames(1);
}

void UiDriver::Drag(std::string_view nameOrPath, Vector2 delta, int steps)
{
    DragFrom(CentreOf(nameOrPath), delta, steps);
}

void UiDriver::DragFrom(Vector2 start, Vector2 delta, int steps)
{
    steps = steps < 1 ? 1 : steps;
    _harness.MovePointer(start);
    _harness.PressPointer();
    _harness.RunFrames(1);
    for (int i = 1; i <= steps; ++i) {
        // With 4 steps the offsets are 1/4, 2/4, 3/4 and all of delta. Measuring each from the
        // start keeps rounding errors from adding up.
        _harness.MovePointer(start + delta * (static_cast<float>(i) / static_cast<float>(steps)));
        _harness.RunFrames(1);
    }
    _harness.ReleasePointer();
    _harness.RunFrames(1);
}

void UiDriver::Scroll(Vector2 at, float steps)
{
    _harness.MovePointer(at);
    _harness.Backend().Queue([steps](Input& input) { input.Scroll({0.0f, steps}); });
    _harness.RunFrames(1);
}

Node* UiDriver::HitAt(Vector2 point) const { return UiContext::Of(_harness.App()).Events().Raycast(point); }

const DrawList& UiDriver::Draw() { return BuildDrawList(_harness.App()); }

} // namespace Tazmerin::Engine::Headless
