/*
 * Gives drawn kinds their shared base: the hit test on the node's rect, the colour and corners to
 * emit, and colour tweens run by the application's UI state, which Awake looks up and later calls
 * reuse.
 */
#include "engine/ui/graphic.h"

#include "engine/core/node.h"
#include "engine/ui/ui_context.h"

namespace Tazmerin::Engine {

bool Graphic::Raycast(Vector2 world) const { return GetNode().ContainsWorldPoint(world); }

void Graphic::Awake() { Ui(); }

UiContext& Graphic::Ui() const
{
    if (!_ui) {
        _ui = &UiContext::Of(App());
    }
    return *_ui;
}

Engine::Color Graphic::DrawColor(const DrawContext& context) const
{
    // With a colour alpha of 0.5, a tint alpha of 0.8 and a group alpha of 0.5, the emitted alpha
    // is 0.2.
    return {_color.r * _tint.r, _color.g * _tint.g, _color.b * _tint.b, _color.a * _tint.a * context.Alpha};
}

std::array<Vector2, 4> Graphic::WorldQuad(Rect local) const
{
    const Affine2& toWorld = GetNode().LocalToWorld();
    return {toWorld.Apply({local.x, local.y}), toWorld.Apply({local.x, local.y + local.height}),
            toWorld.Apply({local.x + local.width, local.y + local.height}),
            toWorld.Apply({local.x + local.width, local.y})};
}

Tween Graphic::DOColor(Engine::Color color, float duration)
{
    return Ui().Tweens().To<Engine::Color>(
        TweenTarget(static_cast<const Component*>(this), LifeToken()), [this] { return _color; },
        [this](Engine::Color value) { _color = value; }, color, duration);
}

Tween Graphic::DOFade(float alpha, float duration)
{
    // Writes alpha alone, so red, green and blue set meanwhile survive. DOColor writes alpha too,
    // so the two running together compete for it.
    return Ui().Tweens().To<float>(
        TweenTarget(static_cast<const Component*>(this), LifeToken()), [this] { return _color.a; },
        [this](float value) { _color.a = value; }, alpha, duration);
}

} // namespace Tazmerin::Engine
