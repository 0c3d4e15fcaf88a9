// One seat of a room: the signed-in player on it, as the others see them, and whether their
// connection is live or the seat is held for their return.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "net/transport/transport_types.h"
#include "server/accounts/account_store.h"

namespace Tazmerin::Server {

struct RoomMember {
    std::int32_t PlayerId = 0;
    AccountId Account = 0;
    std::string Name; // the display name
    std::int16_t AvatarId = 0;
    std::int32_t Crowns = 0;
    float Experience = 0.0f;
    // Loaded into the running match; false again when the match ends.
    bool GameLoaded = false;
    // A server-side player: no account and no connection.
    bool Bot = false;
    // The live connection; 0 while the seat is held after a drop, and always for a bot.
    Net::ConnectionId Connection = 0;
    // When the connection dropped, while the seat is held.
    std::optional<std::chrono::steady_clock::time_point> DroppedAt;
};

} // namespace Tazmerin::Server
