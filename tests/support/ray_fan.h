// A reward light for draw-list tests: twelve soft rays around `centre`, `radius` long, turned by
// `angle` radians, each one triangle fading from `inner` at the centre to clear at its tip (one
// draw command).
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/draw_list.h"

namespace Tazmerin::Testing {

inline void AddRayFan(Engine::DrawList& list, Engine::Vector2 centre, float radius, float angle, Engine::Color inner)
{
    constexpr int kRays = 12;
    constexpr float kHalfWidth = 0.13f; // radians either side of a ray's middle
    const Engine::Color tip = inner.WithAlpha(0.0f);
    std::vector<Engine::DrawVertex> vertices;
    std::vector<std::uint32_t> indices;
    for (int ray = 0; ray < kRays; ++ray) {
        const float middle = angle + 6.2831853f * static_cast<float>(ray) / kRays;
        const auto base = static_cast<std::uint32_t>(vertices.size());
        vertices.push_back({centre, inner, {}});
        for (const float side : {-kHalfWidth, kHalfWidth}) {
            vertices.push_back({{centre.x + radius * std::cos(middle + side), centre.y + radius * std::sin(middle + side)}, tip, {}});
        }
        indices.insert(indices.end(), {base, base + 1, base + 2});
    }
    list.AddTriangles(nullptr, list.AddVertices(vertices.data(), vertices.size()), indices.data(), indices.size());
}

} // namespace Tazmerin::Testing
