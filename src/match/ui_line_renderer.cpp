#include "match/ui_line_renderer.h"

#include <cmath>
#include <cstdint>

using namespace Tazmerin::Engine;

namespace {

// Below this length the line has no direction, and so no width.
constexpr float kShortest = 0.00001f;

} // namespace

void UILineRenderer::PopulateMesh(MeshBuilder& mesh)
{
    const Vector2 d = endPoint - startPoint;
    const float length = d.Length();
    // A quarter turn counter-clockwise, of unit length.
    const Vector2 n = length < kShortest ? Vector2::Zero() : Vector2{-d.y, d.x} / length;
    const Vector2 side = n * lineThickness;
    const std::uint32_t c1 = mesh.AddVertex(startPoint - side);
    const std::uint32_t c2 = mesh.AddVertex(startPoint + side);
    const std::uint32_t c3 = mesh.AddVertex(endPoint + side);
    const std::uint32_t c4 = mesh.AddVertex(endPoint - side);
    mesh.AddTriangle(c1, c2, c3);
    mesh.AddTriangle(c3, c4, c1);
}
