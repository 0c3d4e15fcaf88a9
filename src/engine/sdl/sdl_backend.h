// The real backend: an SDL2 window (resizable, high-DPI aware) showing the 1280x720 canvas
// scaled to fit, keyboard, mouse, wheel, touch and text input as the engine's input, frames
// paced by vsync or a timer (never a busy loop), a frame that shows nothing new is not drawn
// again, and PNG screenshots of drawn frames. What to draw comes from a scene drawer that fills
// a DrawList (the UI's walk of the tree); the backend knows nothing of components.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/backend.h"
#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/render/font_metrics.h"
#include "engine/script/frame_capture.h"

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
    // frame with nothing new to show); input wakes the loop early. 0 runs flat out (benchmarks).
    double minimumFrameSeconds = 1.0 / 60.0;
    // Whether a frame whose draw list equals the last drawn one skips drawing and presenting.
    bool skipUnchangedFrames = true;
    // The regular face; empty means the bundled DejaVu Sans.
    std::filesystem::path fontFile;
};

// Fills the list for the current frame; called once per frame from `Render`.
using SceneDrawer = std::function<void(Application& app, DrawList& list)>;

class SdlBackend final : public Backend, public FrameCapture {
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

    void SetSceneDrawer(SceneDrawer drawer);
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

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace Tazmerin::Engine::Sdl
