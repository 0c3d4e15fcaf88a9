// The match result the win screen shows: places as players go out, the runners-up for 2, 3 and
// 8 players, the highlights' holders and a winner the client does not know.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "match/win_screen_results.h"
#include "session/localization/language.h"

namespace Tazmerin::Testing {
namespace {

using WinScreenResults::Player;

// Ids run from 1 in list order, so the player with a given id sits at index id - 1. Eliminate
// depends on this.
Lobby::PlayerList Players(int count)
{
    Lobby::PlayerList players;
    for (int i = 1; i <= count; ++i) {
        auto player = std::make_shared<Player>();
        player->Id = i;
        player->UserName = "P" + std::to_string(i);
        // The start value every in-game player gets when the match starts.
        player->EliminationOrder = count + 2;
        players.push_back(std::move(player));
    }
    return players;
}

// As the room listener and the match controller do it: marked dead, then placed.
void Eliminate(Lobby::PlayerList& players, int id)
{
    Player& player = *players[static_cast<std::size_t>(id - 1)];
    // The player must be dead before the order is asked for. The expected orders equal the players
    // still alive after this plus one: the first of 8 to go out leaves 7 alive and gets 8, the
    // last leaves 1 and gets 2.
    player.IsDead = true;
    player.EliminationOrder = WinScreenResults::EliminationOrder(players, id);
}

// Keeps the order of the list, so a comparison checks the ranking as well as who is in it.
std::vector<int> Ids(const std::vector<Player>& players)
{
    std::vector<int> ids;
    for (const Player& player : players) {
        ids.push_back(player.Id);
    }
    return ids;
}

struct EliminationCase {
    const char* name;
    int players;
    std::vector<int> out; // ids in the order they go out
    int winner;
    std::vector<int> orders; // every player's order at the end, by id
    std::vector<int> places; // everybody but the winner, second place first
};

class EliminationOrders : public ::testing::TestWithParam<EliminationCase> {};

TEST_P(EliminationOrders, PlaceThePlayersAndListEveryoneButTheWinner)
{
    const EliminationCase& c = GetParam();
    Lobby::PlayerList players = Players(c.players);
    for (int id : c.out) {
        Eliminate(players, id);
    }

    std::vector<int> orders;
    for (const auto& player : players) {
        orders.push_back(player->EliminationOrder);
    }
    EXPECT_EQ(orders, c.orders);
    EXPECT_EQ(Ids(WinScreenResults::Places(players, c.winner)), c.places);
}

INSTANTIATE_TEST_SUITE_P(
    Matches, EliminationOrders,
    ::testing::Values(EliminationCase{"TwoPlayers", 2, {2}, 1, {4, 2}, {2}},
                      EliminationCase{"ThreePlayers", 3, {3, 1}, 2, {2, 5, 3}, {1, 3}},
                      EliminationCase{"EightPlayers", 8, {5, 8, 1, 7, 2, 4, 6}, 3, {6, 4, 10, 3, 8, 2, 5, 7},
                                      {6, 4, 2, 7, 1, 8, 5}},
                      // The match ended with one player never out: it keeps its start value and
                      // comes after those who went out.
                      EliminationCase{"OneNeverOut", 3, {1}, 2, {3, 5, 5}, {1, 3}},
                      EliminationCase{"NobodyOut", 4, {}, 1, {6, 6, 6, 6}, {2, 3, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Places, TiesKeepListOrderAndTheWinnerIsNeverAmongThem)
{
    Lobby::PlayerList players = Players(4);
    players[0]->EliminationOrder = 2; // the winner, placed by messages out of order
    players[1]->EliminationOrder = 3;
    players[2]->EliminationOrder = 2;
    players[3]->EliminationOrder = 3;

    EXPECT_EQ(Ids(WinScreenResults::Places(players, 1)), (std::vector<int>{3, 2, 4}));
}

class MatchResultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The language table is shared state, which is why TearDown resets it for the tests that
        // follow.
        Language::Use(LocalizationTable::Parse("key,en,tr\n"
                                               "GAME_LONGESTWORD,Longest word,En uzun kelime\n"
                                               "GAME_HIGHEST_SCORE,Highest score,En yüksek puan\n"
                                               "GAME_HIGHEST_COMBO,Highest combo,En yüksek kombo\n"
                                               "WIN_NO_WINNER,No winner,Kazanan yok\n"));
        // Index 1 picks the second language column, Turkish, so the expected labels below are the
        // Turkish ones.
        Language::SelectLocale(1);
    }
    void TearDown() override { Language::Reset(); }
};

// Players 2 and 3 both score 300, and the highlight goes to player 2, who comes first in the list,
// though player 3 won the match. The combo of 7 shared by players 1 and 3 goes to player 1 in the
// same way.
TEST_F(MatchResultTest, NamesTheWinnerAndTheHighlightsEarliestOnATie)
{
    Lobby::PlayerList players = Players(3);
    players[0]->Score = 120;
    players[1]->Score = 300;
    players[1]->IsDead = true; // eliminated players count
    players[2]->Score = 300;
    players[0]->MaxCombo = 7;
    players[2]->MaxCombo = 7;
    players[2]->AvatarId = 4;
    // The longest word and its owner's name come from the totals, not from the player list.
    const WinScreenResults::MatchTotals totals{.EarnedXP = 25, .EarnedCoin = 0, .EarnedEmerald = 3,
                                               .LongestWord = "ÇEKİRDEKLER", .LongestWordOwnerName = "P1"};

    const auto result = WinScreenResults::Compose(players, 3, totals);

    EXPECT_EQ(result.Details.FirstPlaceOwner, "P3");
    EXPECT_EQ(result.Details.FirstPlaceScore, "300");
    EXPECT_EQ(result.Details.EarnedXP, 25);
    EXPECT_EQ(result.Details.EarnedCoin, 0);
    EXPECT_EQ(result.Details.EarnedEmerald, 3);
    // The highlights are read by position below: longest word, highest score, highest combo. The
    // count is asserted first so that no missing entry is indexed.
    ASSERT_EQ(result.Stats.size(), 3u);
    EXPECT_EQ(result.Stats[0].Stat, "En uzun kelime");
    EXPECT_EQ(result.Stats[0].Value, "ÇEKİRDEKLER");
    EXPECT_EQ(result.Stats[0].Owner, "P1");
    EXPECT_EQ(result.Stats[1].Stat, "En yüksek puan");
    EXPECT_EQ(result.Stats[1].Owner, "P2");
    EXPECT_EQ(result.Stats[1].Value, "300");
    EXPECT_EQ(result.Stats[2].Stat, "En yüksek kombo");
    EXPECT_EQ(result.Stats[2].Owner, "P1");
    EXPECT_EQ(result.Stats[2].Value, "7");
}

TEST_F(MatchResultTest, AWinnerWhoIsNoInGamePlayerStillGivesAScreen)
{
    Lobby::PlayerList players = Players(3);
    Eliminate(players, 2);

    const auto result = WinScreenResults::Compose(players, 99, {});

    EXPECT_EQ(result.Details.FirstPlaceOwner, "Kazanan yok");
    EXPECT_EQ(result.Details.FirstPlaceAvatar, nullptr);
    EXPECT_EQ(result.Details.FirstPlaceScore, "");
    // Nobody won: everybody is listed, the one out first.
    EXPECT_EQ(Ids(result.Details.Players), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(result.Stats.size(), 3u);
    EXPECT_EQ(WinScreenResults::FindPlayer(players, 99), nullptr);
}

// The highlights keep their three entries for an empty list, with blank text in place of a holder
// and a zero.
TEST_F(MatchResultTest, NoPlayersLeaveTheHighlightsWithoutHolders)
{
    const auto result = WinScreenResults::Compose({}, 1, {});

    ASSERT_EQ(result.Stats.size(), 3u);
    EXPECT_EQ(result.Stats[1].Owner, "");
    EXPECT_EQ(result.Stats[1].Value, "");
    EXPECT_TRUE(result.Details.Players.empty());
}

} // namespace
} // namespace Tazmerin::Testing
