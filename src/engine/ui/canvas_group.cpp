/*
 * Limits and fades a group's alpha, and decides whether a node takes user input by searching it
 * and its ancestors for a group that forbids it.
 */
#include "engine/ui/canvas_group.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/ui/ui_context.h"

namespace Tazmerin::Engine {

void CanvasGroup::SetAlpha(float alpha) { _alpha = std::clamp(alpha, 0.0f, 1.0f); }

Tween CanvasGroup::DOFade(float alpha, float duration)
{
    // Both lambdas hold a bare `this`, so the life token is what stops the tween once this group
    // is gone.
    return Tweens(App()).To<float>(
        TweenTarget(static_cast<const Component*>(this), LifeToken()), [this] { return _alpha; },
        [this](float value) { SetAlpha(value); }, alpha, duration);
}

bool CanvasGroup::AllowsInteraction(const Engine::Node& node)
{
    // The search starts at the node itself, so a group beside the control counts too.
    for (const Engine::Node* current = &node; current; current = current->Parent()) {
        for (const Component& component : current->Components()) {
            const auto* group = dynamic_cast<const CanvasGroup*>(&component);
            if (group && group->Enabled() && !group->Interactable()) {
                return false;
            }
        }
    }
    return true;
}

} // namespace Tazmerin::Engine
