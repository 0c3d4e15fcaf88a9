// The start-up scene's controller. For now it carries the two values every other module reads:
// the player id the server gave this client and the client's version label.
#pragma once

#include <cstdint>
#include <string_view>

namespace Tovik::Tazmerin::Initialization {

class GameSetup {
public:
    // The id the server assigned to this client's connection, compared with the ids in server
    // messages to recognise the local player; -1 while none is known. It keeps its value across
    // scene changes and reconnections until the next identity wait overwrites it.
    static inline std::int32_t LocalPlayerId = -1;

    static constexpr std::string_view Version = "[0.99v]";
};

} // namespace Tovik::Tazmerin::Initialization
