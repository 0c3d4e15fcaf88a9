/*
 * Caches a subclass's triangles in local space and converts them to transformed, tinted vertices
 * at each draw, so moving or recolouring the node needs no new mesh.
 */
#include "engine/ui/mesh_graphic.h"

#include "engine/core/node.h"

namespace Tazmerin::Engine {

std::uint32_t MeshBuilder::AddVertex(Vector2 local, Color color, Vector2 uv)
{
    _vertices.push_back({local, color, uv});
    return static_cast<std::uint32_t>(_vertices.size() - 1);
}

void MeshBuilder::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    const auto count = static_cast<std::uint32_t>(_vertices.size());
    if (a >= count || b >= count || c >= count) {
        return; // a triangle over vertices that do not exist draws nothing
    }
    _indices.insert(_indices.end(), {a, b, c});
}

const MeshBuilder& MeshGraphic::Mesh()
{
    if (_dirty) {
        _mesh.Clear();
        PopulateMesh(_mesh);
        // Cleared after filling, so marking the mesh dirty from inside PopulateMesh has no effect.
        _dirty = false;
    }
    return _mesh;
}

void MeshGraphic::Draw(DrawContext& context)
{
    const MeshBuilder& mesh = Mesh();
    if (mesh.Indices().empty()) {
        return;
    }
    const Affine2& toWorld = GetNode().LocalToWorld();
    const Engine::Color tint = DrawColor(context);
    _scratch.clear();
    for (const DrawVertex& vertex : mesh.Vertices()) {
        const Engine::Color c = vertex.color;
        _scratch.push_back({toWorld.Apply(vertex.position), {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a},
                            vertex.uv});
    }
    // The mesh's indices count from its own first vertex; base tells the list where that vertex
    // ended up.
    const std::uint32_t base = context.List.AddVertices(_scratch.data(), _scratch.size());
    context.List.AddTriangles(_sprite.get(), base, mesh.Indices().data(), mesh.Indices().size());
}

} // namespace Tazmerin::Engine
