/*
 * The constructor ties the UI's parts to the frame hooks and destruction events through handlers
 * that capture this, so the subscriptions must not outlive the context.
 */
#include "engine/ui/ui_context.h"

namespace Tazmerin::Engine {

UiContext::UiContext(Application& app) : _app(app), _events(app), _layouts(app), _canvas(app)
{
    _subscriptions += app.AddFrameHook(FramePhase::Input, [this] { _events.Process(); });
    _subscriptions += app.AddFrameHook(FramePhase::Tweens, [this] {
        _tweens.Update(_app.Time().DeltaTime(), _app.Time().UnscaledDeltaTime());
    });
    _subscriptions += app.AddFrameHook(FramePhase::PreRender, [this] { _layouts.RebuildMarked(); });
    _subscriptions += app.OnNodeDestroyed.Subscribe([this](Node& node) { _tweens.Kill(&node); });
    _subscriptions += app.OnComponentDestroyed.Subscribe(
        [this](Component& component) { _tweens.Kill(static_cast<const Component*>(&component)); });
}

void UiContext::SetFontMetrics(const FontMetrics* metrics)
{
    // The count rises even when the same metrics are set again, so FontGeneration differs after
    // each call.
    _fonts = metrics ? metrics : &_fixedFonts;
    ++_fontGeneration;
}

} // namespace Tazmerin::Engine
