// The turning light behind a reward (a new avatar, the daily bonus, the first place): soft rays
// in the accent colour drawn around the node's centre, and the endless turn that goes with
// them, 100 degrees a second (in 20 steps of 5 degrees a second), each loop going on from where
// the last one ended.
#pragma once

#include "engine/tween/tween.h"
#include "engine/ui/mesh_graphic.h"

namespace Tazmerin::Engine {
class Node;
}

class LightRays final : public Tazmerin::Engine::MeshGraphic {
protected:
    void PopulateMesh(Tazmerin::Engine::MeshBuilder& mesh) override;
};

namespace TurningLight {

inline constexpr float kDegreesPerSecond = 100.0f;
// The light is decoration: it turns in 20 steps a second, and the frames between them show
// nothing new (so they are not drawn).
inline constexpr float kFramesPerSecond = 20.0f;

// Starts turning `light` about the depth axis for ever; kill the tween to stop it.
Tazmerin::Engine::Tween Start(Tazmerin::Engine::Node& light);

} // namespace TurningLight
