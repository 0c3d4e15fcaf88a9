// The value types a tween can animate, and the arithmetic tweens need on them (colours add and
// scale channel by channel, like vectors component by component).
#pragma once

#include "engine/core/math.h"

#include <cmath>
#include <concepts>

namespace Tazmerin::Engine {

template <class T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, Vector2> || std::same_as<T, Vector3> ||
                     std::same_as<T, Color>;

namespace TweenMath {

inline float Plus(float a, float b) { return a + b; }
inline Vector2 Plus(Vector2 a, Vector2 b) { return a + b; }
inline Vector3 Plus(Vector3 a, Vector3 b) { return a + b; }
inline Color Plus(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }

inline float Minus(float a, float b) { return a - b; }
inline Vector2 Minus(Vector2 a, Vector2 b) { return a - b; }
inline Vector3 Minus(Vector3 a, Vector3 b) { return a - b; }
inline Color Minus(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }

inline float Times(float a, float k) { return a * k; }
inline Vector2 Times(Vector2 a, float k) { return a * k; }
inline Vector3 Times(Vector3 a, float k) { return a * k; }
inline Color Times(Color a, float k) { return {a.r * k, a.g * k, a.b * k, a.a * k}; }

// The angle, in degrees, equivalent to `to` that is at most half a turn away from `from`; a
// turn of exactly half way keeps the direction asked for.
inline float NearestAngle(float from, float to)
{
    float turn = std::remainder(to - from, 360.0f); // -180..180
    if (std::abs(turn) == 180.0f) turn = std::copysign(180.0f, to - from);
    return from + turn;
}
inline float NearestAngles(float from, float to) { return NearestAngle(from, to); }
inline Vector2 NearestAngles(Vector2 from, Vector2 to) { return {NearestAngle(from.x, to.x), NearestAngle(from.y, to.y)}; }
inline Vector3 NearestAngles(Vector3 from, Vector3 to)
{
    return {NearestAngle(from.x, to.x), NearestAngle(from.y, to.y), NearestAngle(from.z, to.z)};
}
inline Color NearestAngles(Color, Color to) { return to; } // colours are not angles

} // namespace TweenMath
} // namespace Tazmerin::Engine
