// The three records that travel inside packets: a room's player, a room-browser entry and a
// leaderboard row, each with its own wire field order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/packet.h"

namespace TazmerinServer::Common {

struct Player {
    TAZMERIN_RECORD("TazmerinServer.Common.Player");
    static constexpr int MAX_PLAYER_NAME_LENGTH = 20;

    std::int32_t Id = 0;
    std::string UserName;
    std::int16_t AvatarId = 0;
    bool GameLoaded = false;
    std::int32_t CrownCount = 0;
    float Experience = 0.0f;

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

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("Id", self.Id);
        visit("UserName", self.UserName);
        visit("AvatarId", self.AvatarId);
        visit("GameLoaded", self.GameLoaded);
        visit("CrownCount", self.CrownCount);
        visit("Experience", self.Experience);
    }

private:
    std::int32_t _combo = 0;
};

// The level for an experience value, shared by every screen that shows one.
int LevelForExperience(float experience);

struct LobbyInfo {
    TAZMERIN_RECORD("TazmerinServer.Common.LobbyInfo");

    std::string Title;
    std::string Code;
    std::int32_t PlayerCount = 0;
    std::uint8_t Language = 0;
    std::uint8_t Mode = 0;
    std::uint8_t GameType = 0;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("Title", self.Title);
        visit("Code", self.Code);
        visit("PlayerCount", self.PlayerCount);
        visit("Language", self.Language);
        visit("Mode", self.Mode);
        visit("GameType", self.GameType);
    }
};

} // namespace TazmerinServer::Common

namespace TazmerinServer::Common::Packets::Response {

struct LeaderboardData {
    TAZMERIN_RECORD("TazmerinServer.Common.Packets.Response.LeaderboardData");

    std::string DisplayName;
    std::int16_t WinCount = 0;
    std::int32_t CoinCount = 0;
    std::int16_t AvatarID = 0;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("DisplayName", self.DisplayName);
        visit("WinCount", self.WinCount);
        visit("CoinCount", self.CoinCount);
        visit("AvatarID", self.AvatarID);
    }
};

} // namespace TazmerinServer::Common::Packets::Response

namespace TazmerinServer::Common {
using Packets::Response::LeaderboardData;
} // namespace TazmerinServer::Common
