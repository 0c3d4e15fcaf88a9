// The holder of the current room that the lobby, chat, gift and match screens read and write.
// The room event listener points it at the room it builds; the main menu clears it.
#pragma once

#include <memory>

#include "session/lobby.h"

class MatchmakingService {
public:
    MatchmakingService() = delete;

    // The same object as NetworkRoomEventListener::CurrentRoom after a room was built; empty
    // before the first room and after the main menu cleared it.
    static inline std::shared_ptr<Lobby> CurrentRoom;
};
