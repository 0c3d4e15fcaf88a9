/*
 * Keeps at most one pending load, which `ApplyPendingLoad` carries out once its frame is due;
 * `LoadNow` switches at once, outside a frame. Both end in `Switch`, which empties the scene root,
 * runs the builder and raises `OnSceneLoaded`. Names are checked before a request is stored, so an
 * unknown one leaves an earlier pending load in place.
 */
#include "engine/core/scene_manager.h"

#include <exception>

#include "engine/core/application.h"
#include "engine/core/lifecycle.h"
#include "engine/services/log.h"

namespace Tazmerin::Engine {

void SceneManager::Register(std::string name, Builder builder) { _builders[std::move(name)] = std::move(builder); }

bool SceneManager::Has(std::string_view name) const { return _builders.find(name) != _builders.end(); }

std::vector<std::string> SceneManager::Names() const
{
    std::vector<std::string> names;
    for (const auto& [name, builder] : _builders) {
        names.push_back(name);
    }
    return names;
}

void SceneManager::LoadScene(std::string name) { Enqueue(std::move(name), {}, 0); }

void SceneManager::LoadSceneAsync(std::string name, std::function<void()> onLoaded)
{
    Enqueue(std::move(name), std::move(onLoaded), 1);
}

void SceneManager::Enqueue(std::string name, std::function<void()> onLoaded, std::uint64_t framesLater)
{
    if (!Has(name)) {
        Log::Error("Scene '" + name + "' is not registered; staying in '" + _active + "'");
        return;
    }
    if (_pending) {
        Log::Info("Loading scene '" + name + "' instead of '" + _pending->name + "'");
    }
    // At frame count 10, `LoadScene` is due at 10 and `LoadSceneAsync` at 11.
    _pending = LoadRequest{std::move(name), std::move(onLoaded), _app.Time().FrameCount() + framesLater};
}

void SceneManager::DontDestroyOnLoad(Node& node)
{
    if (!node.Parent()) {
        Log::Error("DontDestroyOnLoad needs a node below a root, not '" + node.Path() + "'");
        return;
    }
    // A node already below the persistent root keeps its parent; `SetParent` would pull it up to
    // be a direct child of that root.
    if (node.IsDescendantOf(_app.PersistentRoot())) {
        return;
    }
    node.SetParent(_app.PersistentRoot());
}

bool SceneManager::LoadNow(std::string_view name)
{
    if (_app.InFrame()) {
        Log::Error("Scene '" + std::string(name) + "' cannot be switched to inside a frame; use LoadScene");
        return false;
    }
    const auto it = _builders.find(name);
    if (it == _builders.end()) {
        Log::Error("Scene '" + std::string(name) + "' is not registered");
        return false;
    }
    // Dropped before the switch, so a load requested by the builder itself survives.
    _pending.reset();
    const Builder builder = it->second; // the builder may register scenes
    // Passes the map's own key, which stays valid while the builder registers more scenes.
    Switch(it->first, builder);
    return true;
}

void SceneManager::ApplyPendingLoad()
{
    if (!_pending || _app.Time().FrameCount() < _pending->dueFrame) {
        return;
    }
    // Taken out before the switch, so a load requested by the builder, a listener or the callback
    // is stored as a new request and not wiped.
    LoadRequest request = std::move(*_pending);
    _pending.reset();
    const auto it = _builders.find(request.name);
    if (it == _builders.end()) {
        return;
    }
    const Builder builder = it->second;
    Switch(request.name, builder);
    if (request.onLoaded) {
        try {
            request.onLoaded();
        } catch (const std::exception& error) {
            Log::Error("The completion callback of loading '" + request.name + "' threw: " + error.what());
        }
    }
}

void SceneManager::Switch(const std::string& name, const Builder& builder)
{
    Node& root = _app.SceneRoot();
    Lifecycle::ClearSubtree(root);
    _active = name;
    _app.Time().MarkSceneLoaded();
    {
        // The scope closes before `OnSceneLoaded` is raised, so listeners meet nodes that are
        // already awake. A builder that throws a standard exception leaves what it had built, and
        // the event is still raised.
        BuildScope scope(_app);
        try {
            builder(root);
        } catch (const std::exception& error) {
            Log::Error("Building scene '" + name + "' failed: " + error.what());
        }
    }
    OnSceneLoaded.Raise(name);
}

} // namespace Tazmerin::Engine
