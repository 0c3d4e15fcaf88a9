// The test backend: no window and no drawing, a clock that moves only when told, input that a
// script queues for the next frame, and fake on-screen keyboards.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/backend.h"
#include "engine/core/on_screen_keyboard.h"
#include "engine/core/time.h"

namespace Tazmerin::Engine {
class Input;
}

namespace Tazmerin::Engine::Headless {

class ManualClock final : public Clock {
public:
    double Now() const override { return _now; }
    void Advance(double seconds) { _now += seconds > 0.0 ? seconds : 0.0; }

private:
    double _now = 0.0;
};

class HeadlessBackend final : public Backend {
public:
    const Clock& GetClock() const override { return _clock; }
    ManualClock& ManualTime() { return _clock; }
    KeyboardService& Keyboards() override { return _keyboards; }
    FakeKeyboardService& FakeKeyboards() { return _keyboards; }

    // Applied to the input, in the order queued, at the next frame's input step.
    void Queue(std::function<void(Input&)> action) { _queued.push_back(std::move(action)); }
    void PollInput(Application& app) override;
    void Render(Application& app) override;
    int RenderCount() const { return _renders; }

private:
    ManualClock _clock;
    FakeKeyboardService _keyboards;
    std::vector<std::function<void(Input&)>> _queued;
    int _renders = 0;
};

} // namespace Tazmerin::Engine::Headless
