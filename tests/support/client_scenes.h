// The client's scenes as the connection layer needs them, on the headless harness: "Intro" with
// the connection manager, and "Menu" and "Offline"; each scene has its popup manager, and the
// overlay lives above them all. Frames run on the manual clock; between frames a test waits
// briefly in real time, since sockets and HTTP need it.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/headless/harness.h"
#include "engine/services/url_opener.h"
#include "net/build_settings.h"
#include "net/tazmerin_network_manager.h"
#include "ui/overlay/canvas_utilities.h"
#include "support/shown_popups.h"
#include "ui/popups/popup_manager.h"

namespace Tazmerin::Testing {

class ClientScenes {
public:
    // `preferences` must outlive the scenes.
    ClientScenes(BuildSettings settings, Engine::Preferences& preferences) : _settings(std::move(settings)), _preferences(preferences)
    {
        harness.RegisterScene("Intro", [this](Engine::Node& root) {
            root.AddChild("PopupManager").AddComponent<PopupManager>();
            TazmerinNetworkManager::Services services{&_preferences, &urlOpener};
            managers.push_back(&root.AddChild("NetworkManager").AddComponent<TazmerinNetworkManager>(_settings, services));
        });
        for (const char* name : {"Menu", "Offline"}) {
            harness.RegisterScene(name, [](Engine::Node& root) { root.AddChild("PopupManager").AddComponent<PopupManager>(); });
        }
        // The overlay comes first, so that every loader text the manager shows is recorded.
        harness.Build([](Engine::Node& root) { root.AddChild("Overlay").AddComponent<CanvasUtilities>(); });
        _loaderSubscription = CanvasUtilities::Instance()->OnLoaderChanged.Subscribe(
            [this](bool on, const std::string& text) {
                if (on) {
                    loaderTexts.push_back(text);
                }
            });
    }

    // The manager of the first "Intro" (later copies destroy themselves).
    TazmerinNetworkManager& Manager() { return *managers.front(); }
    std::string ActiveScene() { return harness.App().Scenes().ActiveSceneName(); }

    // The message texts of the popups shown in the active scene and not closed.
    std::vector<std::string> PopupMessages() const { return ShownMessages(); }

    // Runs frames until `done` holds or `limit` of real time passed; true if it held.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(15))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            harness.RunFrames(1);
            if (done()) {
                return true;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            // Returns early when an HTTP answer is queued for the main thread.
            harness.App().MainThread().WaitForWork(std::chrono::milliseconds(2));
        }
    }

    bool LoaderShowed(const std::string& text) const
    {
        return std::find(loaderTexts.begin(), loaderTexts.end(), text) != loaderTexts.end();
    }

    // Declared before the harness: the scenes' components refer to it until they are torn down.
    Engine::RecordingUrlOpener urlOpener;
    Engine::Headless::Harness harness;
    std::vector<TazmerinNetworkManager*> managers;
    std::vector<std::string> loaderTexts;

private:
    BuildSettings _settings;
    Engine::Preferences& _preferences;
    Engine::Subscription _loaderSubscription;
};

} // namespace Tazmerin::Testing
