// The two values every module reads about this client: the player id the server gave this
// connection (held by the session state; LocalPlayerId is a view onto it) and the version label.
// The Intro scene's controller (signin/game_setup.h) waits for the id and writes it here; it
// derives from this class, so both names reach the same value.
#pragma once

#include <cstdint>
#include <string_view>

#include "session/session_view.h"

namespace Tovik::Tazmerin::Session {

class GameSetup {
public:
    // The session's LocalPlayerId: the id the server assigned to this client's connection,
    // compared with the ids in server messages to recognise the local player; -1 while none is
    // known. It keeps its value across scene changes and reconnections until the next identity
    // wait overwrites it.
    static constexpr SessionView<&SessionState::LocalPlayerId> LocalPlayerId{};

    static constexpr std::string_view Version = "[0.99v]";

protected:
    GameSetup() = default;
};

} // namespace Tovik::Tazmerin::Session
