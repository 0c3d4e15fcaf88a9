// The three records that travel inside packets: a room's player, a room-browser entry and a
// leaderboard row, each with its own wire field order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/limits.h"
#include "protocol/packet.h"

namespace TazmerinServer::Common {

struct Player {
    TAZMERIN_RECORD("TazmerinServer.Common.Player");
    static constexpr int MAX_PLAYER_NAME_LENGTH = static_cast<int>(Limits::kMaxNameUnits);

    TAZMERIN_FIELDS(
        (std::int32_t, Id),
        (std::string, UserName),
        (std::int16_t, AvatarId),
        (bool, GameLoaded),
        (std::int32_t, CrownCount),
        (float, Experience));

    // Per-match state the client keeps; never on the wire.
    std::string RoomCode;
    bool IsDead = false;
    std::int32_t Score = 0;
    std::int32_t MaxCombo = 0;
    std::string LongestWord;
    std::int32_t EliminationOrder = 0;
    // The server's transport peer of this player; opaque, and never set by the client.
    const void* Peer = nullptr;

    std::int32_t Combo() const { return _combo; }
    // Raises MaxCombo first when the new combo exceeds it.
    void SetCombo(std::int32_t combo);
    // 1 below 100 experience, then one level per 100.
    int Level() const;

private:
    std::int32_t _combo = 0;
};

// The level for an experience value, shared by every screen that shows one.
int LevelForExperience(float experience);

struct LobbyInfo {
    TAZMERIN_RECORD("TazmerinServer.Common.LobbyInfo");
    TAZMERIN_FIELDS(
        (std::string, Title),
        (std::string, Code),
        (std::int32_t, PlayerCount),
        (std::uint8_t, Language),
        (std::uint8_t, Mode),
        (std::uint8_t, GameType));
};

} // namespace TazmerinServer::Common

namespace TazmerinServer::Common::Packets::Response {

struct LeaderboardData {
    TAZMERIN_RECORD("TazmerinServer.Common.Packets.Response.LeaderboardData");
    TAZMERIN_FIELDS(
        (std::string, DisplayName),
        (std::int16_t, WinCount),
        (std::int32_t, CoinCount),
        (std::int16_t, AvatarID));
};

} // namespace TazmerinServer::Common::Packets::Response

namespace TazmerinServer::Common {
using Packets::Response::LeaderboardData;
} // namespace TazmerinServer::Common
