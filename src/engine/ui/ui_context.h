// The UI's per-application state, created on first use and kept by the application: the tween
// manager, the pointer event system, the layout rebuild queue, the canvas draw list and the
// font metrics text is measured with. Creating it wires the frame loop: pointer events in the
// input phase, tweens in the tween phase (scaled or real time), layouts before render; and a
// destroyed node or component has its tweens killed.
#pragma once

#include <cstdint>

#include "engine/core/application.h"
#include "engine/core/event.h"
#include "engine/render/font_metrics.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas_renderer.h"
#include "engine/ui/event_system.h"
#include "engine/ui/layout_rebuilder.h"

namespace Tazmerin::Engine {

class Clipboard;

class UiContext {
public:
    explicit UiContext(Application& app);
    UiContext(const UiContext&) = delete;
    UiContext& operator=(const UiContext&) = delete;

    static UiContext& Of(Application& app) { return app.Extension<UiContext>(); }

    Application& App() { return _app; }
    TweenManager& Tweens() { return _tweens; }
    EventSystem& Events() { return _events; }
    LayoutRebuilder& Layouts() { return _layouts; }
    CanvasRenderer& Canvas() { return _canvas; }

    // The metrics text is measured with; fixed proportions until a backend sets its own (which
    // must outlive the application, or be replaced first). Null goes back to the fixed ones.
    const FontMetrics& Fonts() const { return *_fonts; }
    void SetFontMetrics(const FontMetrics* metrics);
    // Changes whenever the metrics do, so that texts lay themselves out again.
    std::uint64_t FontGeneration() const { return _fontGeneration; }

    // Where text fields paste from (Ctrl+V); none by default.
    Clipboard* GetClipboard() const { return _clipboard; }
    void SetClipboard(Clipboard* clipboard) { _clipboard = clipboard; }

private:
    Application& _app;
    FixedFontMetrics _fixedFonts;
    const FontMetrics* _fonts = &_fixedFonts;
    std::uint64_t _fontGeneration = 1;
    Clipboard* _clipboard = nullptr;
    TweenManager _tweens;
    EventSystem _events;
    LayoutRebuilder _layouts;
    CanvasRenderer _canvas;
    SubscriptionSet _subscriptions;
};

// The application's tween manager, for shortcuts and sequences: `Tweens(App()).CreateSequence()`.
inline TweenManager& Tweens(Application& app) { return UiContext::Of(app).Tweens(); }

} // namespace Tazmerin::Engine
