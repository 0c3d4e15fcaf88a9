// The client-side rules of the Player record: derived level and the combo high-water mark.
#include "protocol/records.h"

#include <gtest/gtest.h>

#include <limits>

namespace TazmerinServer::Common {
namespace {

// An amount of experience and the level that must be derived from it.
struct LevelCase {
    float experience;
    int level;
};

class PlayerLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(PlayerLevel, FollowsExperience)
{
    Player player;
    player.Experience = GetParam().experience;
    EXPECT_EQ(player.Level(), GetParam().level);
}

// Each full 100 points adds a level to a start of 1: 99.9 gives 1, 250 gives 3, 1000 gives 11.
// Negative and NaN values stay at 1. Infinity and 1e30 stop at the largest int, since converting
// an out-of-range float to int is undefined in C++.
INSTANTIATE_TEST_SUITE_P(Levels, PlayerLevel, ::testing::Values(
    LevelCase{0, 1}, LevelCase{99.9f, 1}, LevelCase{100, 2}, LevelCase{199.5f, 2}, LevelCase{250, 3},
    LevelCase{1000, 11}, LevelCase{-5, 1},
    LevelCase{std::numeric_limits<float>::quiet_NaN(), 1},
    LevelCase{std::numeric_limits<float>::infinity(), std::numeric_limits<int>::max()},
    LevelCase{1e30f, std::numeric_limits<int>::max()}));

TEST(PlayerCombo, RaisesMaxComboOnlyUpwards)
{
    Player player;
    // Combo follows every call while MaxCombo goes 3, 3, 5: the drop to 1 leaves it alone, and
    // only a higher value moves it.
    player.SetCombo(3);
    player.SetCombo(1);
    EXPECT_EQ(player.Combo(), 1);
    EXPECT_EQ(player.MaxCombo, 3);
    player.SetCombo(5);
    EXPECT_EQ(player.MaxCombo, 5);
}

TEST(PlayerRecord, NewPlayerIsEmpty)
{
    const Player player;
    EXPECT_EQ(player.Id, 0);
    EXPECT_TRUE(player.UserName.empty());
    EXPECT_FALSE(player.IsDead);
    EXPECT_EQ(player.Combo(), 0);
    EXPECT_EQ(player.Peer, nullptr);
    EXPECT_EQ(Player::MAX_PLAYER_NAME_LENGTH, 20);
}

} // namespace
} // namespace TazmerinServer::Common
