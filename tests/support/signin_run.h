// One run of the client from "Intro" on, with the real sign-in scenes on the headless harness:
// frames run on the manual clock, with brief waits in real time between them for the sockets.
#pragma once

#include <chrono>
#include <functional>

#include "engine/headless/harness.h"
#include "signin/signin_scenes.h"
#include "support/running_server.h"

namespace Tazmerin::Testing {

// The sign-in scenes' services for a client of `server`: its check page, configuration, ports
// and connection key.
inline SignInSceneServices ServicesFor(const RunningServer& server, Engine::Preferences* preferences,
                                       Engine::UrlOpener* urlOpener)
{
    SignInSceneServices services;
    services.Settings.CheckPageUrl = server.HttpUrl("/");
    services.Settings.ConfigUrl = server.HttpUrl("/config.json");
    services.Settings.ConnectionKey = kServerKey;
    services.Settings.Connection.PORT = server.udpPort;
    services.Preferences = preferences;
    services.UrlOpener = urlOpener;
    return services;
}

class SignInRun {
public:
    // `services` is kept by the run, so that it outlives the scenes.
    explicit SignInRun(SignInSceneServices services) : _services(std::move(services))
    {
        RegisterSignInScenes(harness.App().Scenes(), _services);
        harness.LoadScene("Intro");
    }

    // Frames until `done`; false after `limit` of real time.
    bool RunUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(20))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            harness.RunFrames(1);
            if (done()) {
                return true;
            }
            harness.App().MainThread().WaitForWork(std::chrono::milliseconds(2));
        }
        return false;
    }

    bool InMenu() { return harness.App().Scenes().ActiveSceneName() == "Menu" && harness.App().FindNode("RegisterButton"); }

    Engine::Headless::Harness harness;

private:
    SignInSceneServices _services;
};

} // namespace Tazmerin::Testing
