// Places the children of its content on a circle of `Radius` around the view's own position,
// child i at `Angle` + 2π·i/N radians, counter-clockwise from the positive horizontal axis.
// The refresh sequence puts the first child on that axis and waits for the end of the frame, so
// that letters removed in the frame are gone and new ones are in place before it places them.
#pragma once

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/weak.h"

namespace Tazmerin::Engine {
class Node;
}

class RadialView final : public Tazmerin::Engine::Behaviour {
public:
    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> Content;
    float Radius = 120.0f;
    // Radians.
    float Angle = 0.0f;

    // Places the active children of `Content` now.
    void Refresh();
    // Angle 0, then `Refresh` at the end of this frame.
    void StartRefresh();

protected:
    void OnEnable() override { StartRefresh(); }

private:
    Tazmerin::Engine::Coroutine RefreshSequence();
};
