/*
 * Spaces the active children of the content evenly round a full circle. StartRefresh only starts a
 * coroutine, which resets the angle, waits and then calls Refresh; a direct call to Refresh keeps
 * whatever angle is set.
 */
#include "match/radial_view.h"

#include <cmath>
#include <vector>

#include "engine/core/node.h"

using namespace Tazmerin::Engine;

namespace {

constexpr float kTurn = 2.0f * 3.14159265358979323846f;

} // namespace

void RadialView::Refresh()
{
    Node* content = Content.Get();
    if (content == nullptr) {
        return;
    }
    // Letters being removed are switched off first, so only the turn's letters count.
    std::vector<Node*> children;
    for (Node& child : content->Children()) {
        if (child.ActiveSelf() && !child.BeingDestroyed()) {
            children.push_back(&child);
        }
    }
    const auto n = static_cast<float>(children.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
        // At angle 0 and radius 120, four children stand at (120, 0), (0, 120), (-120, 0) and (0,
        // -120). Without children the loop never runs, so n is not zero here.
        const float theta = Angle + kTurn * static_cast<float>(i) / n;
        Node& child = *children[i];
        child.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        child.SetAnchoredPosition({Radius * std::cos(theta), Radius * std::sin(theta)});
    }
}

void RadialView::StartRefresh()
{
    if (IsActiveAndEnabled()) {
        StartCoroutine(RefreshSequence());
    }
}

Coroutine RadialView::RefreshSequence()
{
    Angle = 0.0f;
    co_await WaitForEndOfFrame();
    Refresh();
}
