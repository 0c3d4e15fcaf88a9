/*
 * Builds a shake's zigzag once as a list of offsets, then reads it back at a given progress.
 * ShakePath draws a direction for the first swing and derives each later one from the swing
 * before, then scales it by strength and fade. ShakeOffset only interpolates between the stored
 * corners, so the same path and progress give the same offset in whatever order they are asked
 * for.
 */
#include "engine/tween/shake_tween.h"

#include <cmath>
#include <numbers>

namespace Tazmerin::Engine {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// A bound on the swings, so that a wild vibrato cannot make a huge path.
constexpr int kMostSwings = 1000;

float Draw(const RandomSource& random) { return std::clamp(random(), 0.0f, 1.0f); }

Vector3 Cross(Vector3 a, Vector3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vector3 Normalized(Vector3 v) { return v * (1.0f / v.Length()); }

// A unit direction, uniform over the circle (planar) or the sphere.
Vector3 AnyDirection(bool planar, const RandomSource& random)
{
    const float angle = kTwoPi * Draw(random);
    if (planar) return {std::cos(angle), std::sin(angle), 0.0f};
    // An even height plus an even angle covers the sphere evenly; two random angles would crowd
    // the poles.
    const float z = 2.0f * Draw(random) - 1.0f;
    const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {ring * std::cos(angle), ring * std::sin(angle), z};
}

// Straight back along `previous`, turned away by up to `spread` radians in a random direction.
Vector3 NextDirection(Vector3 previous, float spread, bool planar, const RandomSource& random)
{
    const float turn = spread * (2.0f * Draw(random) - 1.0f);
    const Vector3 back = previous * -1.0f;
    Vector3 side;
    if (planar) {
        side = {-back.y, back.x, 0.0f};
    } else {
        // The helper must not lie nearly along `back`, or the cross product shrinks towards zero
        // and Normalized divides by it.
        const Vector3 helper = std::abs(back.x) < 0.9f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
        const Vector3 first = Normalized(Cross(back, helper));
        const Vector3 second = Cross(back, first);
        const float around = kTwoPi * Draw(random);
        side = first * std::cos(around) + second * std::sin(around);
    }
    return back * std::cos(turn) + side * std::sin(turn);
}

} // namespace

std::vector<Vector3> ShakePath(const ShakeSettings& settings, bool planar, const RandomSource& random)
{
    const float wanted = std::round(std::max(settings.vibrato, 0.0f) * std::max(settings.duration, 0.0f));
    // The bound is tested on the float, before the cast, because converting a float too large for
    // int is undefined. A vibrato of 10 over 0.5 seconds gives 5 swings.
    const int swings = wanted >= kMostSwings ? kMostSwings : std::max(1, static_cast<int>(wanted));
    const float spread = std::clamp(settings.randomness, 0.0f, 180.0f) * kTwoPi / 360.0f;

    std::vector<Vector3> path;
    path.reserve(static_cast<std::size_t>(swings) + 2);
    path.push_back(Vector3::Zero());
    Vector3 direction = AnyDirection(planar, random);
    for (int swing = 1; swing <= swings; ++swing) {
        if (swing > 1) direction = NextDirection(direction, spread, planar, random);
        // Dividing by swings + 1 keeps the last swing visible: four swings reach 0.8, 0.6, 0.4 and
        // 0.2, and the closing zero is a corner of its own.
        const float reach = settings.fadeOut ? 1.0f - static_cast<float>(swing) / static_cast<float>(swings + 1) : 1.0f;
        const Vector3 s = settings.strength;
        // Rounding can take a unit component a hair past 1; the strength is a hard bound.
        const auto within = [](float unit) { return std::clamp(unit, -1.0f, 1.0f); };
        path.push_back({within(direction.x) * s.x * reach, within(direction.y) * s.y * reach,
                        within(direction.z) * s.z * reach});
    }
    path.push_back(Vector3::Zero());
    return path;
}

Vector3 ShakeOffset(const std::vector<Vector3>& path, float progress)
{
    const int segments = static_cast<int>(path.size()) - 1;
    if (segments <= 0) return Vector3::Zero();
    const float scaled = std::clamp(progress, 0.0f, 1.0f) * static_cast<float>(segments);
    // At progress 1 `scaled` equals `segments`, so the index is held at the last segment and the
    // fraction becomes 1. With 6 segments, progress 0.25 gives 1.5, halfway between corners 1 and
    // 2.
    const int segment = std::min(static_cast<int>(scaled), segments - 1);
    return Lerp(path[segment], path[segment + 1], scaled - static_cast<float>(segment));
}

} // namespace Tazmerin::Engine
