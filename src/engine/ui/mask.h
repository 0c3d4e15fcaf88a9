// Clips everything below its node to the node's rect (its axis-aligned bounds on the canvas),
// for drawing and for the pointer alike: a point outside the rect hits none of the descendants.
// Switching the mask off (disabling it) lets them show and take the pointer in full.
#pragma once

#include "engine/core/component.h"

namespace Tazmerin::Engine {

class Mask final : public Behaviour {
public:
    // Whether the node's own graphic draws (it always clips, and still takes the pointer).
    bool ShowMaskGraphic() const { return _showGraphic; }
    void SetShowMaskGraphic(bool show) { _showGraphic = show; }

private:
    bool _showGraphic = true;
};

} // namespace Tazmerin::Engine
