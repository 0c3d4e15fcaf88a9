// The start-up scene's controller: shows the connecting loader while the connection manager
// starts, then waits for the player id the server gives this client and loads "Menu". The two
// values every other module reads, that player id and the version label, come with it from
// the session's GameSetup.
#pragma once

#include "session/game_setup.h"
#include "signin/connection_scene.h"

namespace Tovik::Tazmerin::Initialization {

class GameSetup final : public ConnectionSceneController, public Session::GameSetup {
protected:
    void Start() override;
    std::string TimeoutMessage() const override;
    std::string RetryQuestion() const override;
    std::string UnreachableQuestion() const override;
    bool WelcomesUser() const override { return true; }
};

} // namespace Tovik::Tazmerin::Initialization
