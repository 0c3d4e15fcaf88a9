/*
 * Draws a ring of fading rays as a mesh and turns a node without end.
 */
#include "progression/turning_light.h"

#include <cmath>
#include <numbers>

#include "engine/core/node.h"
#include "engine/tween/ease.h"
#include "engine/ui/node_tweens.h"
#include "ui/theme.h"

using namespace Tazmerin::Engine;

void LightRays::PopulateMesh(MeshBuilder& mesh)
{
    constexpr int kRays = 12;
    const float radius = GetNode().Size().x / 2.0f;
    const Tazmerin::Engine::Color inner = Theme::Accent.WithAlpha(0.55f);
    const Tazmerin::Engine::Color outer = Theme::Accent.WithAlpha(0.0f);
    for (int ray = 0; ray < kRays; ++ray) {
        // Rays stand 360 / 12 = 30 degrees apart and are 15 wide, leaving equal gaps: ray 1 spans
        // 22.5 to 37.5 degrees.
        const float middle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(ray) / kRays;
        const float half = std::numbers::pi_v<float> / kRays / 2.0f;
        const auto centre = mesh.AddVertex({0.0f, 0.0f}, inner);
        const auto left = mesh.AddVertex({radius * std::cos(middle - half), radius * std::sin(middle - half)}, outer);
        const auto right = mesh.AddVertex({radius * std::cos(middle + half), radius * std::sin(middle + half)}, outer);
        mesh.AddTriangle(centre, left, right);
    }
}

namespace TurningLight {

Tween Start(Node& light)
{
    // Linear easing keeps the speed even across loops. Incremental loops matter because 100
    // degrees is no multiple of the 30 between rays: starting over from the first angle would show
    // as a jump.
    return DORotate(light, {0.0f, 0.0f, kDegreesPerSecond}, 1.0f, RotateMode::LocalAxisAdd)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental)
        .SetFrameRate(kFramesPerSecond);
}

} // namespace TurningLight
