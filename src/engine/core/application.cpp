/*
 * Runs the frame loop and holds back work that would disturb the tree in the middle of a step.
 * Destroy calls only queue weak references, which the destruction step later works off, and
 * lifecycle syncs requested inside a BuildScope wait until that scope closes. Input, main-thread
 * work, hooks and rendering run under a guard that logs exceptions, so the frame goes on after a
 * failure there.
 */
#include "engine/core/application.h"

#include <exception>
#include <string>

#include "engine/core/lifecycle.h"
#include "engine/services/log.h"

namespace Tazmerin::Engine {
namespace {

// Bounds a chain of OnDestroy calls that keep destroying more. What is still queued after the last
// round stays for the next frame's step.
constexpr int kMaxDestructionRounds = 64;

// Without this, an exception from a guarded step would leave RunFrame with `_inFrame` still set,
// and every later frame would be refused. The rest of the failed work is skipped.
template <class Work>
void Guarded(const char* what, Work work)
{
    try {
        work();
    } catch (const std::exception& error) {
        Log::Error(std::string(what) + " threw: " + error.what());
    } catch (...) {
        Log::Error(std::string(what) + " threw");
    }
}

} // namespace

Application::Application(Engine::Backend& backend)
    : _backend(backend), _time(backend.GetClock()), _input(backend.Keyboards()), _coroutines(_time), _scenes(*this)
{
    // The null parent is what marks a root: Destroy refuses a node without one.
    _sceneRoot.reset(new Node(*this, nullptr, "Scene"));
    _persistentRoot.reset(new Node(*this, nullptr, "DontDestroyOnLoad"));
    _sceneRoot->Stretch();
    _persistentRoot->Stretch();
}

Application::~Application() { TearDown(); }

void Application::TearDown()
{
    // The whole tree goes through OnDisable/OnDestroy while every service it may use still exists.
    Lifecycle::ClearSubtree(*_sceneRoot);
    Lifecycle::ClearSubtree(*_persistentRoot);
    // Follows the clearing of the trees because OnDestroy may still start coroutines or queue
    // destroys; those are dropped here.
    _coroutines.StopAll(this);
    _doomed.clear();
    _delayedDestroys.clear();
}

void Application::SetCanvasSize(Vector2 size)
{
    _canvasSize = size;
    _sceneRoot->MarkGeometryDirty();
    _persistentRoot->MarkGeometryDirty();
}

Node* Application::FindNode(std::string_view nameOrPath) const
{
    // When both trees hold a match, the scene's node wins.
    if (Node* found = _sceneRoot->Locate(nameOrPath)) {
        return found;
    }
    return _persistentRoot->Locate(nameOrPath);
}

void Application::Destroy(Node& node)
{
    if (!node.Parent()) {
        Log::Error("The root '" + node.Name() + "' cannot be destroyed");
        return;
    }
    if (node._destroyQueued || node._destroying) {
        return;
    }
    node._destroyQueued = true;
    _doomed.push_back({node, {}});
}

void Application::Destroy(Node& node, float delaySeconds)
{
    if (delaySeconds <= 0.0f) {
        Destroy(node);
        return;
    }
    // The node is not marked as queued yet, so it can still be destroyed sooner; the weak
    // reference is then empty when the time comes. A delay of 2 set at 10 seconds falls due at 12.
    _delayedDestroys.push_back({node, _time.ElapsedTime() + delaySeconds});
}

void Application::Destroy(Component& component)
{
    if (component._destroyQueued || component._destroying) {
        return;
    }
    component._destroyQueued = true;
    _doomed.push_back({{}, component});
}

CoroutineHandle Application::StartCoroutine(Coroutine coroutine)
{
    return _coroutines.Start(std::move(coroutine), this);
}

void Application::StopCoroutine(const CoroutineHandle& handle) { _coroutines.Stop(handle, this); }

Subscription Application::AddFrameHook(FramePhase phase, std::function<void()> hook)
{
    return _hooks[static_cast<std::size_t>(phase)].Subscribe(std::move(hook));
}

void Application::RaiseHook(FramePhase phase)
{
    Guarded("A frame hook", [&] { _hooks[static_cast<std::size_t>(phase)].Raise(); });
}

void Application::Quit(int exitCode)
{
    // Only sets the flag, so the current frame still runs to its end, rendering included. A later
    // call replaces the exit code.
    _quitRequested = true;
    _exitCode = exitCode;
}

void Application::RequestClose()
{
    if (OnCloseHeld.Empty()) {
        Quit(0);
        return;
    }
    Guarded("A close handler", [&] { OnCloseHeld.Raise(); });
}

void Application::RequestSync(Node& node)
{
    if (!_buildScopes.empty()) {
        _buildScopes.back().push_back(node);
        return;
    }
    Lifecycle::Sync(node);
}

void Application::RunDestructionStep()
{
    for (std::size_t i = 0; i < _delayedDestroys.size();) {
        if (_delayedDestroys[i].due > _time.ElapsedTime()) {
            ++i;
            continue;
        }
        if (Node* node = _delayedDestroys[i].node.Get()) {
            Destroy(*node);
        }
        // The next entry moves into place `i`, so the index must not advance here.
        _delayedDestroys.erase(_delayedDestroys.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // OnDestroy may destroy more; those go in the same step, within reason.
    for (int round = 0; round < kMaxDestructionRounds && !_doomed.empty(); ++round) {
        // Taken out first, because OnDestroy can add to `_doomed` while the batch is being walked.
        std::vector<Doomed> batch = std::move(_doomed);
        _doomed.clear();
        for (const Doomed& entry : batch) {
            if (Node* node = entry.node.Get()) {
                if (!node->_destroying) {
                    Lifecycle::DestroySubtree(*node);
                }
            } else if (Component* component = entry.component.Get()) {
                if (!component->_destroying) {
                    Lifecycle::DestroyComponent(*component);
                }
            }
        }
    }
}

void Application::RunFrame()
{
    // A nested frame would clear `_frameComponents` while an outer update step is still using it.
    if (_inFrame) {
        Log::Error("A frame cannot start inside a frame");
        return;
    }
    _inFrame = true;
    _time.BeginFrame();

    _input.BeginFrame();
    Guarded("Polling input", [&] { _backend.PollInput(*this); });
    RaiseHook(FramePhase::Input);

    Guarded("Main-thread work", [&] { _mainThread.Drain(); });
    RaiseHook(FramePhase::NetworkPoll);

    _frameComponents.clear();
    Lifecycle::CollectRunnable(*_sceneRoot, _frameComponents);
    Lifecycle::CollectRunnable(*_persistentRoot, _frameComponents);
    Lifecycle::RunStart(_frameComponents);
    Lifecycle::RunUpdate(_frameComponents);

    _coroutines.ResumeTimed();
    RaiseHook(FramePhase::Tweens);

    // Collected afresh, since updates, coroutines and tweens may have changed what is runnable.
    // The plain pointers rely on Destroy only queueing until the destruction step.
    _frameComponents.clear();
    Lifecycle::CollectRunnable(*_sceneRoot, _frameComponents);
    Lifecycle::CollectRunnable(*_persistentRoot, _frameComponents);
    Lifecycle::RunLateUpdate(_frameComponents);

    _coroutines.ResumeEndOfFrame();
    RaiseHook(FramePhase::EndOfFrame);

    // Anything passed to Destroy after this point, for example in a PreRender hook, waits for the
    // next frame.
    RunDestructionStep();
    _scenes.ApplyPendingLoad();

    RaiseHook(FramePhase::PreRender);
    Guarded("Rendering", [&] { _backend.Render(*this); });
    _inFrame = false;
}

int Application::Run()
{
    while (!_quitRequested) {
        RunFrame();
    }
    return _exitCode;
}

BuildScope::BuildScope(Application& app) : _app(app) { _app._buildScopes.emplace_back(); }

BuildScope::~BuildScope()
{
    // The list is removed before its nodes are requested again, so they go to the enclosing scope,
    // or sync at once if there is none. Scopes must therefore close in the reverse order of
    // opening. Nodes freed in the meantime are skipped.
    std::vector<Weak<Node>> touched = std::move(_app._buildScopes.back());
    _app._buildScopes.pop_back();
    for (const Weak<Node>& weak : touched) {
        if (Node* node = weak.Get()) {
            _app.RequestSync(*node);
        }
    }
}

} // namespace Tazmerin::Engine
