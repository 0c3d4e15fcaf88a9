// A graphic whose triangles a subclass supplies (the letter wheel's lines, arcs): it fills a
// mesh in the node's local space, which is kept until `SetVerticesDirty`, and drawn through the
// node's transform. Each vertex colour is multiplied by the graphic's colour and tint and by the
// groups' alpha, so a plain mesh uses white vertices.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/services/sprite.h"
#include "engine/ui/graphic.h"

namespace Tazmerin::Engine {

class MeshBuilder {
public:
    void Clear()
    {
        _vertices.clear();
        _indices.clear();
    }
    // Returns the new vertex's index.
    std::uint32_t AddVertex(Vector2 local, Color color = Color::White(), Vector2 uv = {});
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);

    const std::vector<DrawVertex>& Vertices() const { return _vertices; }
    const std::vector<std::uint32_t>& Indices() const { return _indices; }

private:
    std::vector<DrawVertex> _vertices;
    std::vector<std::uint32_t> _indices;
};

class MeshGraphic : public Graphic {
public:
    // The mesh is filled again before the next draw.
    void SetVerticesDirty() { _dirty = true; }
    const MeshBuilder& Mesh();

    // Sampled by the mesh's uvs; none for flat colours.
    const std::shared_ptr<Engine::Sprite>& Sprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Engine::Sprite> sprite) { _sprite = std::move(sprite); }

    void Draw(DrawContext& context) override;

protected:
    virtual void PopulateMesh(MeshBuilder& mesh) = 0;

private:
    MeshBuilder _mesh;
    std::vector<DrawVertex> _scratch;
    std::shared_ptr<Engine::Sprite> _sprite;
    bool _dirty = true;
};

} // namespace Tazmerin::Engine
