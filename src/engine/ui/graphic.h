// The base of everything the canvas draws: a colour, whether it takes the pointer (raycast
// target), and a virtual that emits its geometry into the frame's draw list in canvas space.
// Selectables tint a graphic (hover, press, disabled) through a separate tint that multiplies
// the colour, so a screen's own colour changes and a control's states never overwrite each other.
#pragma once

#include <array>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/render/font_metrics.h"
#include "engine/tween/tween.h"

namespace Tazmerin::Engine {

class UiContext;

// What a graphic has at hand while it draws.
struct DrawContext {
    DrawList& List;
    const FontMetrics& Fonts;
    // The product of the transparency groups above the graphic.
    float Alpha = 1.0f;
};

class Graphic : public Behaviour {
public:
    Engine::Color Color() const { return _color; }
    void SetColor(Engine::Color color) { _color = color; }
    float Alpha() const { return _color.a; }
    void SetAlpha(float alpha) { _color.a = alpha; }

    // Whether the pointer can hit this graphic (its node's rect). On by default.
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target) { _raycastTarget = target; }

    // Set by the control that uses this graphic as its target; white when none.
    Engine::Color Tint() const { return _tint; }
    void SetTint(Engine::Color tint) { _tint = tint; }

    // Emits the graphic's geometry, already in canvas coordinates.
    virtual void Draw(DrawContext& context) = 0;
    // Whether a canvas point hits the graphic; its node's rect unless a kind says otherwise.
    virtual bool Raycast(Vector2 world) const;

    // Tweens of the colour, killed with the graphic.
    Tween DOColor(Engine::Color color, float duration);
    Tween DOFade(float alpha, float duration);

protected:
    // Kinds that override Awake call this first: it makes sure the UI runs for the application.
    void Awake() override;

    // The colour to emit: colour times tint, its alpha times the groups' alpha.
    Engine::Color DrawColor(const DrawContext& context) const;
    // The application's UI state, found once.
    UiContext& Ui() const;
    // The four canvas corners (bottom-left, top-left, top-right, bottom-right) of a rectangle
    // given in the node's local space.
    std::array<Vector2, 4> WorldQuad(Rect local) const;

private:
    Engine::Color _color = Engine::Color::White();
    Engine::Color _tint = Engine::Color::White();
    bool _raycastTarget = true;
    mutable UiContext* _ui = nullptr;
};

} // namespace Tazmerin::Engine
