// Drives an application on the headless backend the way a player would: build or load a scene,
// step frames on a fixed step of the manual clock, press keys, type, move the pointer, and find
// nodes to read their properties. Later modules extend it without editing it: `Extension<T>()`
// keeps one T(Harness&) per harness (a pointer driver, a packet recorder, ...).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/core/application.h"
#include "engine/headless/headless_backend.h"

namespace Tazmerin::Engine::Headless {

class Harness {
public:
    static constexpr double kDefaultStep = 1.0 / 60.0;

    Harness();
    virtual ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    Application& App() { return *_app; }
    HeadlessBackend& Backend() { return _backend; }
    Engine::Time& Time() { return _app->Time(); }
    Node& SceneRoot() { return _app->SceneRoot(); }

    // Scenes
    void RegisterScene(std::string name, SceneManager::Builder builder);
    // Replaces the scene now (between frames); throws for an unknown name.
    void LoadScene(std::string_view name);
    // Runs `builder` under the scene root in a build scope (between frames).
    void Build(const std::function<void(Node& root)>& builder);

    // Time. Each frame first advances the clock by the step.
    void SetStep(double seconds) { _step = seconds; }
    double Step() const { return _step; }
    void RunFrames(int frames);
    // As many frames as cover `seconds` at the step (at least one for a positive value).
    void Run(double seconds);
    // Frames until `condition` holds (checked after each frame) or `maxFrames` ran; true if it held.
    bool RunUntil(const std::function<bool()>& condition, int maxFrames = 6000);

    // Keys and text, applied at the next frame's input step. `PressKey` goes down in the next
    // frame and up in the one after; `HoldKey` stays down until `ReleaseKey`. A key types its
    // US-layout text as well while the application has text input on, as a real keyboard does;
    // `TypeText` stands for what another layout types.
    void PressKey(Key key);
    void HoldKey(Key key);
    void ReleaseKey(Key key);
    void TypeText(std::string utf8);

    // Pointer and touches, canvas coordinates, applied at the next frame's input step.
    void MovePointer(Vector2 position);
    void PressPointer(PointerButton button = PointerButton::Left);
    void ReleasePointer(PointerButton button = PointerButton::Left);
    void BeginTouch(int fingerId, Vector2 position);
    void MoveTouch(int fingerId, Vector2 position);
    void EndTouch(int fingerId);
    // Pointer gestures on a node's centre (found now; throws when there is none): a click goes
    // down in the next frame and up in the one after; a drag goes down on `from` in the next
    // frame, moves to `to` over `frames` frames and goes up there in the frame after.
    void Click(std::string_view nameOrPath);
    void Drag(std::string_view from, std::string_view to, int frames = 10);

    // Runs `action` at the input step `framesLater` frames after the next one.
    void QueueInput(std::function<void(Input&)> action, int framesLater = 0);

    // The fake on-screen keyboard opened last and still open, or null.
    FakeOnScreenKeyboard* Keyboard() { return _backend.FakeKeyboards().Current(); }

    // Nodes by name or path (see `Application::FindNode`); `Get` throws when there is none.
    Node* Find(std::string_view nameOrPath) const { return _app->FindNode(nameOrPath); }
    Node& Get(std::string_view nameOrPath) const;
    template <class T> T& Get(std::string_view nameOrPath) const
    {
        Node& node = Get(nameOrPath);
        if (T* component = node.GetComponent<T>()) {
            return *component;
        }
        throw std::runtime_error("Node '" + std::string(nameOrPath) + "' has no component of the requested type");
    }

    template <class T> T& Extension()
    {
        auto& slot = _extensions[std::type_index(typeid(T))];
        if (!slot) {
            slot = std::shared_ptr<void>(std::make_shared<T>(*this));
        }
        return *static_cast<T*>(slot.get());
    }

private:
    void PressAndType(Input& input, Key key);

    HeadlessBackend _backend;
    std::unique_ptr<Application> _app;
    std::map<std::type_index, std::shared_ptr<void>> _extensions;
    double _step = kDefaultStep;
};

} // namespace Tazmerin::Engine::Headless
