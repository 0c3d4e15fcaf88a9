// What the UI hands a backend to draw for one frame: textured or coloured triangles, text runs
// and clip rectangles, in painter's order, all in canvas coordinates (y up, origin bottom-left).
// The UI fills it from the tree; a backend only consumes it, so backends know nothing of
// components. Storage is flat and reused from frame to frame: clearing keeps the capacity.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace Tazmerin::Engine {

class Sprite;

struct DrawVertex {
    Vector2 position;
    Color color;
    Vector2 uv; // 0..1 over the sprite, v = 0 at the sprite's top row
};

enum class DrawKind : std::uint8_t {
    Triangles, // indices [firstIndex, firstIndex + indexCount) into the list's vertices
    Text,      // one line of text filling `corners`
    PushClip,  // intersect the clip with `clip` until the matching PopClip
    PopClip,
};

struct DrawCommand {
    DrawKind kind = DrawKind::Triangles;
    // Triangles: the sprite to sample, or null for flat colour.
    const Sprite* sprite = nullptr;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    // Text: the UTF-8 text of one line (owned by the component that drew it, alive during the
    // render), its pixel size on the 1280x720 canvas, colour (alpha included) and the quad it
    // fills: bottom-left, top-left, top-right, bottom-right (rotation and scale already applied).
    // Before the node's transform the quad is FontMetrics::LineWidth(text) wide and
    // FontMetrics::LineHeight(fontSize) high, so a backend stretches the line as it rendered it
    // (at that size, with those metrics) over the quad. Spaces at either end are left out.
    std::string_view text;
    int fontSize = 0;
    Color color;
    std::array<Vector2, 4> corners{};
    // PushClip: an axis-aligned rectangle in canvas coordinates.
    Rect clip;
};

class DrawList {
public:
    void Clear()
    {
        _vertices.clear();
        _indices.clear();
        _commands.clear();
    }

    // Appends vertices and returns the index of the first, for `AddTriangles`.
    std::uint32_t AddVertices(const DrawVertex* vertices, std::size_t count)
    {
        const auto first = static_cast<std::uint32_t>(_vertices.size());
        _vertices.insert(_vertices.end(), vertices, vertices + count);
        return first;
    }

    // Triangles over vertices already added; `indices` are relative to `baseVertex`. Consecutive
    // calls with the same sprite are merged into one command.
    void AddTriangles(const Sprite* sprite, std::uint32_t baseVertex, const std::uint32_t* indices, std::size_t count)
    {
        if (_commands.empty() || _commands.back().kind != DrawKind::Triangles || _commands.back().sprite != sprite) {
            DrawCommand command;
            command.kind = DrawKind::Triangles;
            command.sprite = sprite;
            command.firstIndex = static_cast<std::uint32_t>(_indices.size());
            _commands.push_back(command);
        }
        for (std::size_t i = 0; i < count; ++i) {
            _indices.push_back(baseVertex + indices[i]);
        }
        _commands.back().indexCount += static_cast<std::uint32_t>(count);
    }

    // A quad from four corners (bottom-left, top-left, top-right, bottom-right) with uvs.
    void AddQuad(const Sprite* sprite, const std::array<Vector2, 4>& corners, Color color,
                 Rect uv = {0.0f, 0.0f, 1.0f, 1.0f})
    {
        const DrawVertex vertices[4] = {
            {corners[0], color, {uv.x, uv.y + uv.height}},
            {corners[1], color, {uv.x, uv.y}},
            {corners[2], color, {uv.x + uv.width, uv.y}},
            {corners[3], color, {uv.x + uv.width, uv.y + uv.height}},
        };
        static constexpr std::uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
        AddTriangles(sprite, AddVertices(vertices, 4), kQuad, 6);
    }

    void AddText(std::string_view text, int fontSize, Color color, const std::array<Vector2, 4>& corners)
    {
        DrawCommand command;
        command.kind = DrawKind::Text;
        command.text = text;
        command.fontSize = fontSize;
        command.color = color;
        command.corners = corners;
        _commands.push_back(command);
    }

    void PushClip(Rect clip)
    {
        DrawCommand command;
        command.kind = DrawKind::PushClip;
        command.clip = clip;
        _commands.push_back(command);
    }

    void PopClip()
    {
        DrawCommand command;
        command.kind = DrawKind::PopClip;
        _commands.push_back(command);
    }

    const std::vector<DrawVertex>& Vertices() const { return _vertices; }
    const std::vector<std::uint32_t>& Indices() const { return _indices; }
    const std::vector<DrawCommand>& Commands() const { return _commands; }

private:
    std::vector<DrawVertex> _vertices;
    std::vector<std::uint32_t> _indices;
    std::vector<DrawCommand> _commands;
};

} // namespace Tazmerin::Engine
