// The client's record of the room it is in: the room's settings and identity, everybody in it,
// and the players of the running match. A player is one shared object in both lists, so a change
// made through one list shows through the other.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "protocol/records.h"
#include "protocol/responses.h"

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

    // The server started a match that no match screen has taken up yet. The start can arrive in
    // the same poll as the join, before the room screen is up to hear it; the screen that opens
    // next loads the match instead.
    bool MatchStarting = false;
    // The running match's start (turn order, first group) as it arrived: a match screen that is
    // still loading when the server stops waiting for it begins from this.
    std::optional<TazmerinServer::Common::Packets::Response::StartCountdownResponse> MatchStart;

    // The first entry of Players with this id, or none.
    std::shared_ptr<Player> GetPlayer(std::int32_t id) const;
};
