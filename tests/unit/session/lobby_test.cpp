// The room model: finding a player, and players shared between the room's roster and the
// match's roster.
#include "session/lobby.h"

#include <gtest/gtest.h>

namespace {

using Player = TazmerinServer::Common::Player;

std::shared_ptr<Player> MakePlayer(std::int32_t id, const char* name)
{
    auto player = std::make_shared<Player>();
    player->Id = id;
    player->UserName = name;
    return player;
}

TEST(Lobby, GetPlayerFindsTheFirstEntryWithTheIdOrNone)
{
    Lobby room;
    room.Players = {MakePlayer(1, "Ayşe"), MakePlayer(2, "Ben"), MakePlayer(2, "Ben again")};
    EXPECT_EQ(room.GetPlayer(2)->UserName, "Ben");
    EXPECT_EQ(room.GetPlayer(3), nullptr);
    EXPECT_EQ(Lobby{}.GetPlayer(0), nullptr);
}

TEST(Lobby, APlayerWhoLeftTheRoomStaysInTheMatchRoster)
{
    Lobby room;
    room.Players = {MakePlayer(1, "Ayşe"), MakePlayer(2, "Ben")};
    room.InGamePlayers = room.Players;
    room.InGamePlayers[1]->IsDead = true;
    EXPECT_TRUE(room.GetPlayer(2)->IsDead); // one object in both lists

    std::erase_if(room.Players, [](const auto& player) { return player->Id == 2; });
    ASSERT_EQ(room.InGamePlayers.size(), 2u);
    EXPECT_EQ(room.InGamePlayers[1]->UserName, "Ben");
    EXPECT_EQ(room.GetPlayer(2), nullptr);
}

} // namespace
