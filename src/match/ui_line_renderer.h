// One thick straight line of the letter wheel, drawn as a quadrilateral of two triangles from
// `startPoint` to `endPoint` (in its node's local space), `2 × lineThickness` wide, in the
// graphic's colour. Lines never take the pointer, so a drag over a line still reaches the
// letters beneath it.
#pragma once

#include "engine/ui/mesh_graphic.h"

class UILineRenderer final : public Tazmerin::Engine::MeshGraphic {
public:
    Tazmerin::Engine::Vector2 startPoint{0.0f, 0.0f};
    Tazmerin::Engine::Vector2 endPoint{100.0f, 100.0f};
    float lineThickness = 5.0f;
    // Kept for templates that set it; a straight line needs no segments.
    int segments = 30;

    UILineRenderer() { SetRaycastTarget(false); }

    // Draws the line again from the current points.
    void Redraw() { SetVerticesDirty(); }

    // A line never hits the pointer, whatever its raycast flag says.
    bool Raycast(Tazmerin::Engine::Vector2) const override { return false; }

protected:
    void PopulateMesh(Tazmerin::Engine::MeshBuilder& mesh) override;
};
