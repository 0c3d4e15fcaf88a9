/*
 * Turns the node tree into draw commands by a depth-first walk. Build empties the shared list and
 * fetches the fonts first, because Walk relies on both. Walk hands alpha down by value, so a group
 * affects its own subtree and not its siblings.
 */
#include "engine/ui/canvas_renderer.h"

#include "engine/core/application.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mask.h"
#include "engine/ui/ui_context.h"

namespace Tazmerin::Engine {

const DrawList& CanvasRenderer::Build()
{
    _list.Clear();
    _fonts = &UiContext::Of(_app).Fonts();
    Walk(_app.SceneRoot(), 1.0f);
    Walk(_app.PersistentRoot(), 1.0f);
    return _list;
}

void CanvasRenderer::Walk(Node& node, float alpha)
{
    if (!node.ActiveInHierarchy() || !node.LocalToWorld().IsInvertible()) {
        return;
    }
    const Mask* mask = nullptr;
    // All components are read before anything draws, so a group or mask also governs graphics
    // listed ahead of it. Nested alphas of 0.5 and 0.5 give 0.25.
    for (const Component& component : node.Components()) {
        if (const auto* group = dynamic_cast<const CanvasGroup*>(&component); group && group->Enabled()) {
            alpha *= group->Alpha();
        } else if (const auto* clip = dynamic_cast<const Mask*>(&component); clip && clip->Enabled()) {
            mask = clip;
        }
    }
    if (alpha <= 0.0f) {
        return;
    }
    if (!mask || mask->ShowMaskGraphic()) {
        DrawContext context{_list, *_fonts, alpha};
        for (Component& component : node.Components()) {
            if (auto* graphic = dynamic_cast<Graphic*>(&component); graphic && graphic->Enabled()) {
                graphic->Draw(context);
            }
        }
    }
    // Pushed after the node's own graphics, which its mask therefore leaves unclipped.
    if (mask) {
        _list.PushClip(node.WorldRect());
    }
    for (Node& child : node.Children()) {
        Walk(child, alpha);
    }
    if (mask) {
        _list.PopClip();
    }
}

const DrawList& BuildDrawList(Application& app) { return UiContext::Of(app).Canvas().Build(); }

} // namespace Tazmerin::Engine
