// A transparency group over a subtree: its alpha multiplies into every colour drawn below it,
// `Interactable` off makes the controls below it ignore the user, and `BlocksRaycasts` off lets
// the pointer pass through everything below it. Nested groups combine (alphas multiply, any
// "off" wins). A disabled group has no effect.
#pragma once

#include "engine/core/component.h"
#include "engine/tween/tween.h"

namespace Tazmerin::Engine {

class Node;

class CanvasGroup final : public Behaviour {
public:
    float Alpha() const { return _alpha; }
    // Clamped to 0..1.
    void SetAlpha(float alpha);
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { _blocksRaycasts = blocks; }

    Tween DOFade(float alpha, float duration);

    // Whether the enabled groups at and above `node` all let the user interact.
    static bool AllowsInteraction(const Engine::Node& node);

private:
    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
};

} // namespace Tazmerin::Engine
