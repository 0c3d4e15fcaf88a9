// The client's record of the room it is in: the room's settings and identity, everybody in it,
// and the players of the running match. A player is one shared object in both lists, so a change
// made through one list shows through the other.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "protocol/records.h"

class Lobby {
public:
    using Player = TazmerinServer::Common::Player;
    using PlayerList = std::vector<std::shared_ptr<Player>>;

    static constexpr int MaxPlayers = 8;

    std::uint8_t Language = 0;
    std::uint8_t Mode = 0;
    std::uint8_t GameType = 0;
    std::uint8_t Speed = 0;
    std::string Title;
    std::int32_t HostId = 0;
    std::string Code;
    bool IsPrivate = false;
    // Everybody in the room, the local player included.
    PlayerList Players;
    // The players of the running match; in turn order once a match has started.
    PlayerList InGamePlayers;

    // The first entry of Players with this id, or none.
    std::shared_ptr<Player> GetPlayer(std::int32_t id) const;
};
