// What a match stands at belongs to its screen: the next match starts from nothing, and a
// controller of the screen that was never handed its parts stops the program and says which.
#include "match_scene.h"

#include "match/bomb_controller.h"
#include "match/currency_controllers.h"
#include "match/guess_word_controller.h"
#include "match/length_controller.h"
#include "match/turn_controller.h"
#include "session/user_data.h"

namespace Tazmerin::Testing {
namespace {


TEST_F(MatchScene, TheNextMatchStartsFromNothing)
{
    OpenRoom(2, 2);
    StartMatch({1, 2}, 0, 10, "AR", 5);
    Turn(kLocalId, 0, 10, 12, "KE", 6);
    Verdict(kLocalId, 0, "KALEMLER");
    Responses::UpdateUserData award;
    award.Id = kLocalId;
    award.Coin = 4;
    award.XP = 9;
    award.Emerald = 1;
    Deliver(award);
    ASSERT_EQ(TurnController::Round(), 12);
    ASSERT_TRUE(TurnController::IsMyTurn());
    ASSERT_EQ(CoinController::CollectedCoin(), 4);

    OpenRoom(2, 2);
    EXPECT_EQ(TurnController::Round(), 0);
    EXPECT_FALSE(TurnController::IsMyTurn());
    EXPECT_EQ(LengthController::TargetLength(), 0);
    EXPECT_EQ(CoinController::CollectedCoin(), 0);
    EXPECT_EQ(XPController::CollectedXP(), 0);
    EXPECT_EQ(EmeraldController::CollectedEmerald(), 0);
    EXPECT_EQ(GuessWordController::LongestWord(), "");
    EXPECT_EQ(GuessWordController::LongestWordOwnerName(), "");

    // Won during the countdown, before any turn: the last match's round gives no crown.
    Responses::StartCountdownResponse start;
    start.Countdown = 3;
    start.FirstWordPart = "AR";
    start.Timer = 10;
    start.OrderOfPlayers = {1, 2};
    Deliver(start);
    harness.RunFrames(1);
    Winner(kLocalId);
    EXPECT_EQ(UserData::User().CrownCount, 0);
    ASSERT_EQ(WinScreenCount(), 1u);
    EXPECT_FALSE(harness.Get("EarnedCrown").ActiveSelf());
}

TEST(MatchWiring, AControllerWokenWithoutItsPartsStopsAndSaysWhich)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Engine::Headless::Harness harness;
            harness.Build([](Engine::Node& root) { root.AddChild("Bomb").AddComponent<BombController>(); });
        },
        "missing dependency: BombController needs Bind");
}

} // namespace
} // namespace Tazmerin::Testing
