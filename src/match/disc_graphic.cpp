/*
 * Builds a disc or ring mesh from points on the ellipse inscribed in the node's rect, and
 * hit-tests against that same ellipse. Changing the thickness marks the vertices dirty, so that
 * PopulateMesh can run again with the new value.
 */
#include "match/disc_graphic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/node.h"

using namespace Tazmerin::Engine;

namespace {

constexpr int kSegments = 64;
constexpr float kTurn = 2.0f * 3.14159265358979323846f;

// Segment kSegments lands back on the angle of segment 0, so looping to it inclusively closes the
// shape.
Vector2 OnEllipse(Vector2 centre, Vector2 radii, int segment)
{
    const float angle = kTurn * static_cast<float>(segment) / kSegments;
    return {centre.x + radii.x * std::cos(angle), centre.y + radii.y * std::sin(angle)};
}

} // namespace

void DiscGraphic::SetThickness(float thickness)
{
    _thickness = std::max(0.0f, thickness);
    SetVerticesDirty();
}

void DiscGraphic::PopulateMesh(MeshBuilder& mesh)
{
    const Rect rect = GetNode().LocalRect();
    const Vector2 centre{rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f};
    const Vector2 outer{rect.width / 2.0f, rect.height / 2.0f};
    if (_thickness <= 0.0f) {
        const std::uint32_t middle = mesh.AddVertex(centre);
        for (int i = 0; i <= kSegments; ++i) {
            mesh.AddVertex(OnEllipse(centre, outer, i));
        }
        // Assumes the mesh starts empty: the centre is vertex 0 and the rim is 1 to 65, so the
        // last triangle is 0, 64, 65.
        for (std::uint32_t i = 1; i <= kSegments; ++i) {
            mesh.AddTriangle(middle, i, i + 1);
        }
        return;
    }
    // Clamped per axis: a 100 by 40 rect with thickness 30 has inner radii 20 and 0.
    const Vector2 inner{std::max(0.0f, outer.x - _thickness), std::max(0.0f, outer.y - _thickness)};
    for (int i = 0; i <= kSegments; ++i) {
        mesh.AddVertex(OnEllipse(centre, outer, i));
        mesh.AddVertex(OnEllipse(centre, inner, i));
    }
    for (std::uint32_t i = 0; i < kSegments; ++i) {
        // Even indices are outer points and odd ones inner, so each quad spans o to o + 3.
        const std::uint32_t o = 2 * i;
        mesh.AddTriangle(o, o + 1, o + 3);
        mesh.AddTriangle(o + 3, o + 2, o);
    }
}

bool DiscGraphic::Raycast(Vector2 world) const
{
    const Node& node = GetNode();
    if (!node.ContainsWorldPoint(world)) {
        return false;
    }
    const Rect rect = node.LocalRect();
    if (rect.width <= 0.0f || rect.height <= 0.0f) {
        return false;
    }
    const Vector2 local = node.WorldToLocalPoint(world);
    // Offsets are divided by the radii, making the ellipse a unit circle: a corner gives 1 + 1 = 2
    // and misses. Thickness plays no part, so a ring's hole is hit too.
    const float dx = (local.x - (rect.x + rect.width / 2.0f)) / (rect.width / 2.0f);
    const float dy = (local.y - (rect.y + rect.height / 2.0f)) / (rect.height / 2.0f);
    return dx * dx + dy * dy <= 1.0f;
}
