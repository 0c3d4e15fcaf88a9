// The reconnection scene's controller: the user counts as signed out, the connection manager
// connects again, and once the server gave an id "Menu" is loaded (where sign-in runs again).
#pragma once

#include "signin/connection_scene.h"

namespace Tovik::Tazmerin {

class OfflineSceneController final : public ConnectionSceneController {
public:
    // Opens a new connection to the configured server.
    void Connect();

protected:
    void Start() override;
    std::string TimeoutMessage() const override { return "ERROR#2929"; }
    std::string RetryQuestion() const override;
    bool WelcomesUser() const override { return false; }
};

} // namespace Tovik::Tazmerin
