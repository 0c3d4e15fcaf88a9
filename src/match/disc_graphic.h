// A round shape filling its node's rect: a disc, or with `Thickness` set a ring of that width
// along the rect's edge. The wheel's face, its border and its letters are drawn with it; only
// the round part takes the pointer.
#pragma once

#include "engine/ui/mesh_graphic.h"

class DiscGraphic final : public Tazmerin::Engine::MeshGraphic {
public:
    // 0 draws a full disc.
    float Thickness() const { return _thickness; }
    void SetThickness(float thickness);

    bool Raycast(Tazmerin::Engine::Vector2 world) const override;

protected:
    void PopulateMesh(Tazmerin::Engine::MeshBuilder& mesh) override;

private:
    float _thickness = 0.0f;
};
