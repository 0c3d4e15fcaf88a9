// The start-up scene's controller: shows the connecting loader while the connection manager
// starts, then waits for the player id the server gives this client and loads "Menu". It also
// carries the two values every other module reads: that player id and the version label.
#pragma once

#include <cstdint>
#include <string_view>

#include "signin/connection_scene.h"

namespace Tovik::Tazmerin::Initialization {

class GameSetup final : public ConnectionSceneController {
public:
    // The id the server assigned to this client's connection, compared with the ids in server
    // messages to recognise the local player; -1 while none is known. It keeps its value across
    // scene changes and reconnections until the next identity wait overwrites it.
    static inline std::int32_t LocalPlayerId = -1;

    static constexpr std::string_view Version = "[0.99v]";

protected:
    void Start() override;
    std::string TimeoutMessage() const override;
    std::string RetryQuestion() const override;
    bool WelcomesUser() const override { return true; }
};

} // namespace Tovik::Tazmerin::Initialization
