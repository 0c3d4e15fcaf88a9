// Scenes by name. A scene is a builder that fills the scene root; loading one replaces the active
// scene's nodes (except those moved to the persistent root with `DontDestroyOnLoad`) at the end of
// a frame. An unknown name is logged and changes nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"

namespace Tazmerin::Engine {

class Application;
class Node;

class SceneManager {
public:
    using Builder = std::function<void(Node& root)>;

    explicit SceneManager(Application& app) : _app(app) {}

    // A later registration under the same name replaces the earlier one.
    void Register(std::string name, Builder builder);
    bool Has(std::string_view name) const;
    std::vector<std::string> Names() const;

    // The switch happens at the end of the current frame.
    void LoadScene(std::string name);
    // The switch happens at the end of the next frame, then `onLoaded` runs. Only the latest
    // request is kept: a newer load replaces a pending one, whose callback then never runs.
    // The callback runs after the old scene is gone: capture nothing that lived in it.
    void LoadSceneAsync(std::string name, std::function<void()> onLoaded = {});
    bool LoadPending() const { return _pending.has_value(); }

    // Moves `node` under the persistent root, which scene loads leave alone. Its local rect
    // values are kept (both roots cover the canvas).
    void DontDestroyOnLoad(Node& node);

    // Empty before the first load.
    const std::string& ActiveSceneName() const { return _active; }

    // Raised with the scene's name after it was built (and its nodes woken), before an async
    // load's callback.
    Event<const std::string&> OnSceneLoaded;

    // Replaces the scene right away: for start-up and tests, never from inside a frame. False for
    // an unknown name.
    bool LoadNow(std::string_view name);
    // The frame loop's scene step.
    void ApplyPendingLoad();

private:
    struct LoadRequest {
        std::string name;
        std::function<void()> onLoaded;
        std::uint64_t dueFrame = 0;
    };
    void Enqueue(std::string name, std::function<void()> onLoaded, std::uint64_t framesLater);
    void Switch(const std::string& name, const Builder& builder);

    Application& _app;
    std::map<std::string, Builder, std::less<>> _builders;
    std::optional<LoadRequest> _pending;
    std::string _active;
};

} // namespace Tazmerin::Engine
