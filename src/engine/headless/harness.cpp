/*
 * Runs an application under manual control: time and frames advance only when a caller asks for
 * them, one `_step` per frame. The input methods do not act at once; they queue actions on the
 * backend, so a key press, click or drag takes effect only once later frames are run. Failures
 * that would make a script pointless, such as an unknown scene or node name, are thrown as
 * exceptions.
 */
#include "engine/headless/harness.h"

#include <cmath>

namespace Tazmerin::Engine::Headless {

Harness::Harness() : _app(std::make_unique<Application>(_backend)) {}

// The application goes before the backend it points at, and before the extensions, whose fakes
// its nodes may still use in OnDestroy.
Harness::~Harness()
{
    _app.reset();
    _extensions.clear();
}

void Harness::RegisterScene(std::string name, SceneManager::Builder builder)
{
    _app->Scenes().Register(std::move(name), std::move(builder));
}

// Replaces the scene immediately through `LoadNow`, without running a frame, so it must not be
// called from inside one.
void Harness::LoadScene(std::string_view name)
{
    if (!_app->Scenes().LoadNow(name)) {
        throw std::runtime_error("Scene '" + std::string(name) + "' could not be loaded");
    }
}

void Harness::Build(const std::function<void(Node& root)>& builder)
{
    // Holds back Awake and OnEnable until the builder has returned, so it can wire up fields
    // first; the scope therefore has to be opened before the call.
    BuildScope scope(*_app);
    builder(_app->SceneRoot());
}

void Harness::RunFrames(int frames)
{
    for (int i = 0; i < frames; ++i) {
        // The clock moves before the frame because deltas are read at the frame's start; in the
        // other order the first frame would miss its step.
        _backend.ManualTime().Advance(_step);
        _app->RunFrame();
    }
}

void Harness::Run(double seconds)
{
    if (seconds <= 0.0) {
        return;
    }
    // The small tolerance keeps 0.5 s at a 1/60 step at 30 frames despite rounding.
    const int frames = static_cast<int>(std::ceil(seconds / _step - 1e-6));
    // A partial step counts as a whole frame: 0.02 s at a 1/60 step is 1.2 steps, so 2 frames. A
    // positive time too small to survive the tolerance still runs one.
    RunFrames(frames < 1 ? 1 : frames);
}

bool Harness::RunUntil(const std::function<bool()>& condition, int maxFrames)
{
    for (int i = 0; i < maxFrames; ++i) {
        // The frame comes before the check, so one runs even if the condition already holds.
        RunFrames(1);
        if (condition()) {
            return true;
        }
    }
    return false;
}

void Harness::QueueInput(std::function<void(Input&)> action, int framesLater)
{
    if (framesLater <= 0) {
        _backend.Queue(std::move(action));
        return;
    }
    // Each input step passes it on to the next one until its frame comes.
    _backend.Queue([this, action = std::move(action), framesLater](Input&) mutable {
        QueueInput(std::move(action), framesLater - 1);
    });
}

// As SDL does: the key's text goes to an open stand-in for the phone keyboard if there is one,
// else to the frame's input while text input is on.
void Harness::PressAndType(Input& input, Key key)
{
    const std::string_view text = input.UsTextOf(key);
    input.PressKey(key);
    if (text.empty() || _backend.FakeKeyboards().Type(text)) {
        return;
    }
    if (input.TextInputActive()) {
        input.AppendText(text);
    }
}

void Harness::PressKey(Key key)
{
    QueueInput([this, key](Input& input) { PressAndType(input, key); });
    // Released one input step after the press, so a frame runs with the key down.
    QueueInput([key](Input& input) { input.ReleaseKey(key); }, 1);
}

void Harness::HoldKey(Key key)
{
    _backend.Queue([this, key](Input& input) { PressAndType(input, key); });
}

void Harness::ReleaseKey(Key key)
{
    _backend.Queue([key](Input& input) { input.ReleaseKey(key); });
}

void Harness::TypeText(std::string utf8)
{
    _backend.Queue([text = std::move(utf8)](Input& input) { input.AppendText(text); });
}

void Harness::MovePointer(Vector2 position)
{
    _backend.Queue([position](Input& input) { input.MovePointer(position); });
}

void Harness::PressPointer(PointerButton button)
{
    _backend.Queue([button](Input& input) { input.PressPointer(button); });
}

void Harness::ReleasePointer(PointerButton button)
{
    _backend.Queue([button](Input& input) { input.ReleasePointer(button); });
}

void Harness::BeginTouch(int fingerId, Vector2 position)
{
    _backend.Queue([fingerId, position](Input& input) { input.BeginTouch(fingerId, position); });
}

void Harness::MoveTouch(int fingerId, Vector2 position)
{
    _backend.Queue([fingerId, position](Input& input) { input.MoveTouch(fingerId, position); });
}

void Harness::EndTouch(int fingerId)
{
    _backend.Queue([fingerId](Input& input) { input.EndTouch(fingerId); });
}

void Harness::Click(std::string_view nameOrPath)
{
    // The position is fixed now, not when the press is played; a node that moves in between may be
    // missed.
    const Vector2 at = Get(nameOrPath).WorldCenter();
    QueueInput([at](Input& input) {
        input.MovePointer(at);
        input.PressPointer(PointerButton::Left);
    });
    QueueInput([](Input& input) { input.ReleasePointer(PointerButton::Left); }, 1);
}

void Harness::Drag(std::string_view from, std::string_view to, int frames)
{
    const Vector2 start = Get(from).WorldCenter();
    const Vector2 end = Get(to).WorldCenter();
    const int steps = frames < 1 ? 1 : frames;
    QueueInput([start](Input& input) {
        input.MovePointer(start);
        input.PressPointer(PointerButton::Left);
    });
    // With 4 frames from x = 100 to 300, the press is at 100, the moves reach 150, 200, 250 and
    // 300, and the release follows one step later: 6 input steps in all.
    for (int i = 1; i <= steps; ++i) {
        const Vector2 at = Lerp(start, end, static_cast<float>(i) / static_cast<float>(steps));
        QueueInput([at](Input& input) { input.MovePointer(at); }, i);
    }
    QueueInput([](Input& input) { input.ReleasePointer(PointerButton::Left); }, steps + 1);
}

Node& Harness::Get(std::string_view nameOrPath) const
{
    if (Node* node = Find(nameOrPath)) {
        return *node;
    }
    throw std::runtime_error("No node '" + std::string(nameOrPath) + "' in the scene");
}

} // namespace Tazmerin::Engine::Headless
