// A room as quick game and the room list see it, wherever it is held: the rooms of this server
// and, when several servers share a directory, the others' rooms. One rule for both chooses the
// quick game and orders the list.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "protocol/records.h"

namespace Tazmerin::Server {

struct ListedRoom {
    TazmerinServer::Common::LobbyInfo Info;
    bool IsPrivate = false;
    bool IsFull = false;
    bool InMatch = false;
    // When it was created (milliseconds of the wall clock), then the order it was created in on
    // its own server: older rooms come first.
    std::int64_t CreatedMs = 0;
    std::uint64_t Sequence = 0;
};

// The fullest public room of `language` with a free seat, waiting rooms before rooms in a match,
// the older first among equals; never the room `current` (the player's own).
std::optional<std::string> ChooseQuickGame(std::span<const ListedRoom> rooms, std::uint8_t language,
                                           const std::string& current);

// The public rooms with a free seat, oldest first, at most `limit`.
std::vector<TazmerinServer::Common::LobbyInfo> OpenRooms(std::span<const ListedRoom> rooms, std::size_t limit);

} // namespace Tazmerin::Server
