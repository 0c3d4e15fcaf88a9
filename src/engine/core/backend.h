// What the frame loop needs from a platform: a clock, input, the on-screen keyboard and drawing.
// The SDL backend draws a window; the headless one draws nothing and is driven by tests.
#pragma once

namespace Tazmerin::Engine {

class Application;
class Clock;
class KeyboardService;

class Backend {
public:
    virtual ~Backend() = default;

    virtual const Clock& GetClock() const = 0;
    virtual KeyboardService& Keyboards() = 0;
    // Reports into `app.Input()` what happened since the last call; asks `app.Quit` when the
    // user closes the window.
    virtual void PollInput(Application& app) = 0;
    // Draws the scene root, then the persistent root, in child order.
    virtual void Render(Application& app) = 0;
};

} // namespace Tazmerin::Engine
