// The window the canvas is shown in, as far as a game may change it: fullscreen or not, and the
// window's size in windowed mode as a share of the canvas's own size. The SDL backend is one;
// tests use a recording fake.
#pragma once

namespace Tazmerin::Engine {

class Display {
public:
    virtual ~Display() = default;

    virtual bool Fullscreen() const = 0;
    // Fullscreen at the desktop's resolution (no mode change), or back to the window.
    virtual void SetFullscreen(bool on) = 0;
    // The window's size when not fullscreen: the canvas's size times `scale`, shrunk to fit the
    // screen; applied at once unless fullscreen, else when the window comes back.
    virtual void SetWindowScale(float scale) = 0;
};

} // namespace Tazmerin::Engine
