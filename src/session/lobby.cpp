/*
 * Searches the room's player list by id in list order, passing over null entries before reading
 * their id.
 */
#include "session/lobby.h"

#include <algorithm>

std::shared_ptr<Lobby::Player> Lobby::GetPlayer(std::int32_t id) const
{
    const auto found = std::find_if(Players.begin(), Players.end(),
                                    [id](const std::shared_ptr<Player>& player) { return player && player->Id == id; });
    return found != Players.end() ? *found : nullptr;
}
