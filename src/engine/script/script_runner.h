// Plays a script on the application: a backend that forwards everything to the real one and, at
// the start of each frame's input step, performs the script's next gestures. Each gesture gets
// frames of its own (a click goes down in one frame and up in the next; a key likewise; a text,
// a press, a move and a release take one frame each), so the screen reacts to one before the
// next begins. `wait` counts real seconds. A failing step (no such node, a failed screenshot) logs "source:line: message" and
// quits with `kFailureExitCode`; a script that ends without `quit` leaves the client running.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/core/backend.h"
#include "engine/script/frame_capture.h"
#include "engine/script/script.h"
#include "engine/script/script_input.h"

namespace Tazmerin::Engine {

class Node;

class ScriptRunner final : public Backend {
public:
    static constexpr int kFailureExitCode = 1;

    // `script` must be free of errors. `capture` may be null: screenshot steps then fail.
    ScriptRunner(Backend& backend, Script script, ScriptInput& input, FrameCapture* capture);
    ~ScriptRunner() override;

    const Clock& GetClock() const override { return _backend.GetClock(); }
    KeyboardService& Keyboards() override { return _backend.Keyboards(); }
    void PollInput(Application& app) override;
    void Render(Application& app) override { _backend.Render(app); }

    // True once every step ran, a step failed, or `quit` was reached.
    bool Finished() const { return _finished; }
    bool Failed() const { return _failed; }

private:
    enum class Pending { None, Wait, PointerRelease, KeyRelease, Capture };
    struct CaptureState;

    // Ends what the last frame left pending, then starts steps until one needs later frames.
    void Advance(Application& app);
    // Starts `step`; true when it is complete and the next may start in this same frame.
    bool Begin(const ScriptStep& step, Application& app);
    void Fail(Application& app, int line, const std::string& message);
    // The active node a pointer step aims at, or null after failing the script.
    const Node* Target(Application& app, const ScriptStep& step);

    Backend& _backend;
    Script _script;
    ScriptInput& _input;
    FrameCapture* _capture;
    std::size_t _next = 0;
    Pending _pending = Pending::None;
    double _waitUntil = 0.0;
    Key _heldKey{};
    int _pendingLine = 0;
    std::shared_ptr<CaptureState> _captureState;
    bool _finished = false;
    bool _failed = false;
};

} // namespace Tazmerin::Engine
