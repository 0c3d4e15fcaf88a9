// The real backend: an SDL2 window (resizable, high-DPI aware) showing the 1280x720 canvas
// scaled to fit, keyboard, mouse, wheel, touch and text input as the engine's input, frames
// paced by vsync or a timer (never a busy loop), a frame that shows nothing new is not drawn
// again, only what changed is redrawn (into a kept copy of the frame), and PNG screenshots of
// whole frames. What to draw is the UI's draw list of the frame;
// the backend knows nothing of components. Give the UI the backend's font metrics
// (`UiContext::SetFontMetrics(&backend.Fonts())`) so that text is laid out with the font drawn.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/backend.h"
#include "engine/core/math.h"
#include "engine/render/font_metrics.h"
#include "engine/script/frame_capture.h"
#include "engine/services/display.h"

namespace Tazmerin::Engine::Sdl {

class CanvasTransform;

struct SdlBackendOptions {
    std::string title = "Tazmerin";
    // The window's initial size in window coordinates; shrunk (keeping its shape) to fit the
    // display.
    int windowWidth = 1280;
    int windowHeight = 720;
    // Without a display SDL quietly picks its "offscreen" driver; only run on it when asked.
    bool allowOffscreen = false;
    bool vsync = true;
    // The shortest time between frames when vsync does not hold the loop back (no vsync, or a
    // frame with nothing new to show); input wakes the loop early. Negative means one refresh
    // of the display (60 Hz when it does not say); 0 runs flat out (benchmarks).
    double minimumFrameSeconds = -1.0;
    // Whether a frame whose draw list equals the last drawn one skips drawing and presenting.
    bool skipUnchangedFrames = true;
    // Whether the frame is kept in a texture and only the regions whose primitives changed are
    // redrawn (false: every frame is drawn whole, for comparison).
    bool redrawChangesOnly = true;
    // The colour of the bars around the canvas where the window's shape differs from it.
    Color letterbox{0.0f, 0.0f, 0.0f, 1.0f};
    // The regular face; empty means the bundled DejaVu Sans.
    std::filesystem::path fontFile;
    // A PNG the window manager shows for the window (its title bar, the task switcher); empty:
    // none. One that cannot be read is logged and the window opens without it.
    std::filesystem::path iconFile;
    // Start fullscreen (at the desktop's resolution).
    bool fullscreen = false;
};

class SdlBackend final : public Backend, public FrameCapture, public Display {
public:
    // Opens the window. Throws std::runtime_error saying what is missing (no display, refused
    // offscreen driver, no renderer, no font).
    explicit SdlBackend(SdlBackendOptions options = {});
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    const Clock& GetClock() const override;
    KeyboardService& Keyboards() override;
    void PollInput(Application& app) override;
    void Render(Application& app) override;
    void CaptureNextFrame(std::filesystem::path file, Done done) override;
    bool Fullscreen() const override;
    void SetFullscreen(bool on) override;
    void SetWindowScale(float scale) override;

    // Measures text with the font the backend draws with.
    const FontMetrics& Fonts() const;

    std::string VideoDriver() const;
    std::string RendererName() const;
    std::uint32_t WindowId() const;
    // Where the canvas is in the window now.
    const CanvasTransform& Transform() const;

    // Frames drawn and presented, and frames skipped because nothing changed.
    std::uint64_t DrawnFrames() const;
    std::uint64_t SkippedFrames() const;
    std::size_t CachedTexts() const;
    // Draw calls (SDL_RenderGeometry) of the last frame drawn.
    int LastFrameBatches() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace Tazmerin::Engine::Sdl
