// Quads for draw lists in the SDL backend's tests: a rectangle's corners in the draw list's order
// (bottom-left, top-left, top-right, bottom-right), upright or turned about its centre.
#pragma once

#include <array>
#include <cmath>

#include "engine/core/math.h"

namespace Tazmerin::Engine::Sdl::Testing {

inline std::array<Vector2, 4> Corners(Rect rect)
{
    return {Vector2{rect.x, rect.y}, Vector2{rect.x, rect.y + rect.height},
            Vector2{rect.x + rect.width, rect.y + rect.height}, Vector2{rect.x + rect.width, rect.y}};
}

// Turned by `angle` radians (anticlockwise on the canvas, whose y is up).
inline std::array<Vector2, 4> Turned(Rect rect, float angle)
{
    const Vector2 centre{rect.x + rect.width / 2, rect.y + rect.height / 2};
    std::array<Vector2, 4> corners = Corners(rect);
    for (Vector2& corner : corners) {
        const float dx = corner.x - centre.x, dy = corner.y - centre.y;
        corner = {centre.x + dx * std::cos(angle) - dy * std::sin(angle), centre.y + dx * std::sin(angle) + dy * std::cos(angle)};
    }
    return corners;
}

} // namespace Tazmerin::Engine::Sdl::Testing
