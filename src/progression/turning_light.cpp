#include "progression/turning_light.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <numbers>

#include "engine/core/node.h"
#include "engine/tween/ease.h"
#include "engine/ui/node_tweens.h"
#include "ui/theme.h"

using namespace Tazmerin::Engine;

// Each ray is a thin wedge from the centre, brightest there and fading out at its tip. It is cut
// across into bands whose edges run parallel to its tip, each band two triangles: the colour
// along the wedge is the same as the whole wedge's (it changes linearly from the centre to the
// tip), but the small pieces let a software rasteriser visit far fewer pixels outside them than
// one long triangle's box holds.
void LightRays::PopulateMesh(MeshBuilder& mesh)
{
    constexpr int kRays = 12;
    const int bands = std::max(1, Bands);
    const float radius = GetNode().Size().x / 2.0f;
    const Tazmerin::Engine::Color inner = Theme::Accent.WithAlpha(0.55f);
    for (int ray = 0; ray < kRays; ++ray) {
        const float middle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(ray) / kRays;
        const float half = std::numbers::pi_v<float> / kRays / 2.0f;
        const Vector2 left{radius * std::cos(middle - half), radius * std::sin(middle - half)};
        const Vector2 right{radius * std::cos(middle + half), radius * std::sin(middle + half)};
        // The band edges' ends at a fraction of the way out, with the colour there.
        const auto edge = [&](int band) {
            const float t = static_cast<float>(band) / static_cast<float>(bands);
            const Tazmerin::Engine::Color color = inner.WithAlpha(inner.a * (1.0f - t));
            return std::pair{mesh.AddVertex({left.x * t, left.y * t}, color), mesh.AddVertex({right.x * t, right.y * t}, color)};
        };
        auto [nearLeft, nearRight] = edge(0);
        for (int band = 1; band <= bands; ++band) {
            const auto [farLeft, farRight] = edge(band);
            if (band == 1) {
                mesh.AddTriangle(nearLeft, farLeft, farRight); // the centre's two ends are one point
            } else {
                mesh.AddTriangle(nearLeft, farLeft, farRight);
                mesh.AddTriangle(nearLeft, farRight, nearRight);
            }
            nearLeft = farLeft;
            nearRight = farRight;
        }
    }
}

namespace TurningLight {

Tween Start(Node& light)
{
    return DORotate(light, {0.0f, 0.0f, kDegreesPerSecond}, 1.0f, RotateMode::LocalAxisAdd)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental)
        .SetFrameRate(kFramesPerSecond);
}

} // namespace TurningLight
