// The application: owns the scene tree (a scene root and a persistent root), the scene manager,
// time, input, the coroutine scheduler and the main-thread queue, and runs frames. Components
// reach it through their node; there is no global instance, so tests may run several.
//
// One frame, in this fixed order:
//   1. time          Time::BeginFrame (deltas, frame count)
//   2. input         Input::BeginFrame, Backend::PollInput, then FramePhase::Input hooks
//   3. network poll  MainThreadQueue::Drain, then FramePhase::NetworkPoll hooks
//   4. update        Start for components not started yet, then Update (tree order)
//   5. coroutines    waits that end by time, frame or condition resume
//   6. tweens        FramePhase::Tweens hooks
//   7. late update   LateUpdate (tree order)
//   8. end of frame  WaitForEndOfFrame coroutines resume, then FramePhase::EndOfFrame hooks
//   9. destruction   nodes and components passed to Destroy (and due delayed destroys) go
//  10. scene switch  a pending LoadScene / LoadSceneAsync takes effect
//  11. render        FramePhase::PreRender hooks (layout), then Backend::Render
// The tree order is the scene root's subtree, then the persistent root's.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/backend.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/event.h"
#include "engine/core/input.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/weak.h"
#include "engine/services/main_thread_queue.h"

namespace Tazmerin::Engine {

enum class FramePhase : std::uint8_t { Input, NetworkPoll, Tweens, EndOfFrame, PreRender, Count };

class Application {
public:
    explicit Application(Engine::Backend& backend);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    Engine::Time& Time() { return _time; }
    const Engine::Time& Time() const { return _time; }
    Engine::Input& Input() { return _input; }
    const Engine::Input& Input() const { return _input; }
    SceneManager& Scenes() { return _scenes; }
    CoroutineScheduler& Coroutines() { return _coroutines; }
    MainThreadQueue& MainThread() { return _mainThread; }
    Engine::Backend& Backend() { return _backend; }

    // The active scene's nodes live under the scene root; nodes that survive scene loads under
    // the persistent root. Both cover the canvas and are drawn in that order.
    Node& SceneRoot() { return *_sceneRoot; }
    Node& PersistentRoot() { return *_persistentRoot; }
    const Node& SceneRoot() const { return *_sceneRoot; }
    const Node& PersistentRoot() const { return *_persistentRoot; }
    Vector2 CanvasSize() const { return _canvasSize; }
    void SetCanvasSize(Vector2 size);
    // `Node::Locate` under the scene root, then under the persistent root.
    Node* FindNode(std::string_view nameOrPath) const;

    // Destruction is deferred to the frame's destruction step (called between frames: to the next
    // frame's). Destroying twice is harmless; the two roots cannot be destroyed.
    void Destroy(Node& node);
    // After `delaySeconds` of game time, in the destruction step.
    void Destroy(Node& node, float delaySeconds);
    void Destroy(Component& component);
    // Raised for every node and component of a destroyed subtree just before it is freed (after
    // its OnDestroy), so that holders of plain pointers (tweens) can let go.
    Event<Node&> OnNodeDestroyed;
    Event<Component&> OnComponentDestroyed;

    // Coroutines owned by the application itself: they run until they end, are stopped, or the
    // application ends.
    CoroutineHandle StartCoroutine(Coroutine coroutine);
    void StopCoroutine(const CoroutineHandle& handle);

    // Work for later modules at fixed points of the frame, in subscription order.
    Subscription AddFrameHook(FramePhase phase, std::function<void()> hook);

    // Ends `Run` after the current frame.
    void Quit(int exitCode = 0);
    // The player closing the window: quits, unless a screen holds the close by subscribing here
    // (a running match asks first, as its back key does); then the subscribers decide.
    Event<> OnCloseHeld;
    void RequestClose();
    bool QuitRequested() const { return _quitRequested; }
    int ExitCode() const { return _exitCode; }

    // One frame, in the order above.
    void RunFrame();
    // Frames until `Quit`; returns the exit code.
    int Run();
    bool InFrame() const { return _inFrame; }

    // One object of type T per application for later modules (the UI's tweens, pointer events
    // and layouts), made as T(Application&) on first use. They outlive the tree's teardown.
    template <class T> T& Extension()
    {
        auto& slot = _extensions[std::type_index(typeid(T))];
        if (!slot) {
            slot = std::make_shared<T>(*this);
        }
        return *static_cast<T*>(slot.get());
    }

private:
    friend class BuildScope;
    friend class Component;
    friend class Node;
    friend class SceneManager;

    struct DelayedDestroy {
        Weak<Node> node;
        double due;
    };
    // One of the two is set.
    struct Doomed {
        Weak<Node> node;
        Weak<Component> component;
    };

    // Lifecycle updates for `node`'s subtree, now or when the open build scope closes.
    void RequestSync(Node& node);
    void RunDestructionStep();
    void RaiseHook(FramePhase phase);
    void TearDown();

    Engine::Backend& _backend;
    Engine::Time _time;
    Engine::Input _input;
    CoroutineScheduler _coroutines;
    MainThreadQueue _mainThread;
    SceneManager _scenes;
    std::array<Event<>, static_cast<std::size_t>(FramePhase::Count)> _hooks;
    std::vector<Doomed> _doomed;
    std::vector<DelayedDestroy> _delayedDestroys;
    std::vector<std::vector<Weak<Node>>> _buildScopes;
    std::vector<Component*> _frameComponents; // reused by the update steps
    Vector2 _canvasSize{1280.0f, 720.0f};
    std::unique_ptr<Node> _sceneRoot;
    std::unique_ptr<Node> _persistentRoot;
    int _exitCode = 0;
    bool _quitRequested = false;
    bool _inFrame = false;
    // Last, so that it goes first: after TearDown, while everything it may hold on to still lives.
    std::map<std::type_index, std::shared_ptr<void>> _extensions;
};

// While one lives, no lifecycle call (Awake, OnEnable, OnDisable) happens; when it closes, the
// nodes touched meanwhile are brought up to date in the order they were touched, each subtree in
// tree order. Scene loads and templates open one around their builders. Scopes nest.
class BuildScope {
public:
    explicit BuildScope(Application& app);
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

private:
    Application& _app;
};

} // namespace Tazmerin::Engine
