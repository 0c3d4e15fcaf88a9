/*
 * Plays a parsed script into an application, a little each frame. PollInput calls Advance, which
 * first settles what the previous step left pending (a wait, a release, a screenshot) and then
 * lets Begin start further steps until one needs the frame to itself. A step that cannot be
 * carried out goes through Fail, which ends the script and quits the application with a failure
 * code.
 */
#include "engine/script/script_runner.h"

#include "engine/core/application.h"
#include "engine/services/log.h"

namespace Tazmerin::Engine {

// Shared with the capture's callback, which may outlive the runner.
struct ScriptRunner::CaptureState {
    bool done = false;
    std::string error;
};

ScriptRunner::ScriptRunner(Backend& backend, Script script, ScriptInput& input, FrameCapture* capture)
    : _backend(backend), _script(std::move(script)), _input(input), _capture(capture)
{
}

ScriptRunner::~ScriptRunner() = default;

void ScriptRunner::PollInput(Application& app)
{
    if (!_finished) {
        Advance(app);
    }
    // The backend is polled even after the script has finished, and after the script's gestures,
    // so events they post can be picked up in the same frame.
    _backend.PollInput(app);
}

// A click fills two frames: pointer move and press in one, release in the next; the following step
// starts in the third. A wait or a screenshot that is over lets the next step start in the same
// frame.
void ScriptRunner::Advance(Application& app)
{
    Input& input = app.Input();
    switch (_pending) {
    case Pending::None:
        break;
    case Pending::Wait:
        if (app.Time().UnscaledTime() < _waitUntil) {
            return;
        }
        break;
    case Pending::PointerRelease:
        _input.ReleasePointer(input);
        _pending = Pending::None;
        return; // the release has this frame to itself
    case Pending::KeyRelease:
        _input.ReleaseKey(input, _heldKey);
        _pending = Pending::None;
        return;
    case Pending::Capture:
        if (!_captureState->done) {
            return;
        }
        if (!_captureState->error.empty()) {
            // `_next` has already moved past the screenshot step, so its line comes from
            // `_pendingLine`.
            Fail(app, _pendingLine, "screenshot failed: " + _captureState->error);
            return;
        }
        break;
    }
    _pending = Pending::None;
    while (!_finished && _next < _script.steps.size()) {
        if (!Begin(_script.steps[_next++], app)) {
            return;
        }
    }
    // Reached when no step is left to start. Without a `quit` step the script just ends and the
    // application keeps running.
    if (_pending == Pending::None && _next >= _script.steps.size()) {
        _finished = true;
    }
}

// Starts one step. True lets the next step start in the same frame; false ends the script's turn
// for this frame, whether the step succeeded or failed.
bool ScriptRunner::Begin(const ScriptStep& step, Application& app)
{
    Input& input = app.Input();
    _pendingLine = step.line;
    switch (step.kind) {
    case ScriptStep::Kind::Wait:
        // Unscaled time: a wait of 0.5 begun at 10.0 ends in the first frame whose time is 10.5 or
        // more. A wait of 0 takes no frame.
        _waitUntil = app.Time().UnscaledTime() + step.seconds;
        if (step.seconds <= 0.0) {
            return true;
        }
        _pending = Pending::Wait;
        return false;
    case ScriptStep::Kind::Click:
    case ScriptStep::Kind::Press:
    case ScriptStep::Kind::Move: {
        const Node* node = Target(app, step);
        if (node == nullptr) {
            return false;
        }
        // The pointer moves before it is pressed, so that the press lands on the node.
        _input.MovePointer(input, node->WorldCenter());
        if (step.kind != ScriptStep::Kind::Move) {
            _input.PressPointer(input);
        }
        // A click comes up in the next frame; a press stays down until a release step.
        _pending = step.kind == ScriptStep::Kind::Click ? Pending::PointerRelease : Pending::None;
        return false;
    }
    case ScriptStep::Kind::Release:
        _input.ReleasePointer(input);
        return false;
    case ScriptStep::Kind::Type:
        _input.TypeText(input, step.text);
        return false;
    case ScriptStep::Kind::Key:
        _input.PressKey(input, step.key);
        _heldKey = step.key;
        _pending = Pending::KeyRelease;
        return false;
    case ScriptStep::Kind::Screenshot:
        if (_capture == nullptr) {
            Fail(app, step.line, "this backend cannot take screenshots");
            return false;
        }
        // Each screenshot gets a fresh state with `done` false. The callback keeps its own shared
        // pointer to it, and Advance checks it from the next frame on.
        _captureState = std::make_shared<CaptureState>();
        _capture->CaptureNextFrame(step.text, [state = _captureState](const std::string& error) {
            state->done = true;
            state->error = error;
        });
        _pending = Pending::Capture;
        return false;
    case ScriptStep::Kind::Quit:
        _finished = true;
        app.Quit(step.exitCode);
        return false;
    }
    return true;
}

// Looks the node up when its step begins, so it may be one that earlier steps brought up. On null,
// Fail has already been called and the caller just returns.
const Node* ScriptRunner::Target(Application& app, const ScriptStep& step)
{
    // What the step does to the node, as the messages say it: to …, cannot be ….
    const bool move = step.kind == ScriptStep::Kind::Move;
    const bool press = step.kind == ScriptStep::Kind::Press;
    const std::string to = move ? "move to" : press ? "press" : "click";
    const std::string done = move ? "moved to" : press ? "pressed" : "clicked";
    const Node* node = app.FindNode(step.text);
    if (node == nullptr) {
        Fail(app, step.line, "no node '" + step.text + "' to " + to);
        return nullptr;
    }
    if (!node->ActiveInHierarchy()) {
        Fail(app, step.line, "node '" + step.text + "' is inactive and cannot be " + done);
        return nullptr;
    }
    return node;
}

void ScriptRunner::Fail(Application& app, int line, const std::string& message)
{
    Log::Error(_script.Describe({line, message}));
    _failed = true;
    // Stops PollInput from advancing the script again, so the remaining steps are dropped.
    _finished = true;
    _pending = Pending::None;
    app.Quit(kFailureExitCode);
}

} // namespace Tazmerin::Engine
