// The bomb, the banner's timing, the feedback line, the length display and the match's coins,
// emeralds and experience on the match screen.
#include "match_scene.h"

#include "engine/ui/image.h"
#include "match/bomb_controller.h"
#include "match/currency_controllers.h"
#include "match/length_controller.h"
#include "match/player_ui_view.h"
#include "match/turn_controller.h"

namespace Tazmerin::Testing {
namespace {

// Plays short matches through the MatchScene helpers and reads the outcome back from the scene:
// sprites, labels, colours, sounds and collected totals. A scene test opens a room, starts a match
// in it and then sends turns, verdicts or awards; the order matters, as these messages act on the
// running match. Frames are run where a flash, flight or fill needs time before it can be read.
// The picture, pulse and arrow rules are also checked without a scene, as static functions of
// BombController, at the edges of their ranges.
class Bomb : public MatchScene {
protected:
    BombController& Controller() { return *harness.SceneRoot().GetComponentInChildren<BombController>(); }
    std::string SpriteName() { return harness.Get<Engine::Image>("Bomb").Sprite()->Name(); }
};

TEST_F(Bomb, TurnTimesChangePictureEffectPitchAndTension)
{
    OpenRoom(2);
    StartMatchOf(2, 12);
    BombController& bomb = Controller();
    EXPECT_EQ(SpriteName(), "bomb_calm");
    EXPECT_FALSE(harness.Get("BombEffect").ActiveSelf());
    EXPECT_FLOAT_EQ(bomb.Pitch(), 1.0f);
    // The third argument is the turn's length in seconds. The lengths 12, 8 and 9 belong to
    // pictures 0, 2 and 1 in the Pictures test, so the bomb goes from calm to danger to alert.
    Turn(2, 1, 12);
    EXPECT_FALSE(harness.Get("BombEffect").ActiveSelf());
    EXPECT_NEAR(harness.Get<Engine::Image>("Fill").FillAmount(), 1.0f, 0.01f); // restarted from full
    Turn(1, 0, 8);
    EXPECT_FLOAT_EQ(bomb.Pitch(), 1.1f);
    EXPECT_TRUE(harness.Get("BombEffect").ActiveSelf());
    EXPECT_EQ(SpriteName(), "bomb_danger");
    EXPECT_TRUE(SoundManager::IsPlaying(Sounds::TensionRising));
    Turn(2, 1, 9);
    EXPECT_FLOAT_EQ(bomb.Pitch(), 1.0f);
    EXPECT_EQ(SpriteName(), "bomb_alert");
    EXPECT_FALSE(SoundManager::IsPlaying(Sounds::TensionRising));
    // SpriteIndex gives -1 for turns as long as this one, which means no picture of its own, so
    // the alert picture of the turn before has to stay.
    Turn(1, 0, 25);
    EXPECT_EQ(SpriteName(), "bomb_alert");
    harness.Run(3.1);
    EXPECT_FALSE(harness.Get("BombEffect").ActiveSelf());
}

// The pair holds the turn's seconds and the moment the warning is due, counted from the start; a
// negative moment means no warning. WithParamInterface is used because the fixture already derives
// from ::testing::Test, and TestWithParam would bring in a second Test base.
class Warning : public Bomb, public ::testing::WithParamInterface<std::pair<int, double>> {};

TEST_P(Warning, PlaysTwoSecondsBeforeTheEndOnTheOwnTurnOnly)
{
    const auto [time, at] = GetParam();
    OpenRoom(2);
    // Read before the match starts, so that play.Time - start below counts from the beginning of
    // the turn on the manual clock.
    const double start = harness.Backend().ManualTime().Now();
    StartMatchOf(2, time);
    // Runs half a second past the end of the turn, so a late or repeated warning would be counted
    // too.
    harness.Run(time + 0.5);
    const int plays = PlaysOf("bomb_timer_near_end");
    EXPECT_EQ(plays, at >= 0 ? 1 : 0);
    if (at >= 0) {
        for (const auto& play : device.Plays()) {
            // Other sounds may have played as well, so only clips with this prefix are timed. For
            // a warning due at 8 seconds the tolerance is nine frame steps.
            if (play.ClipName.starts_with("bomb_timer_near_end")) {
                // Each one-second wait ends on the first frame after it, so a frame per wait may add up.
                EXPECT_NEAR(play.Time - start, at, (at + 1.0) * harness.Step());
            }
        }
    }
}

// The warning is due at the turn's length minus two: 3 gives 1 and 10 gives 8. A turn of two
// seconds or one has no room for it and stays silent.
INSTANTIATE_TEST_SUITE_P(Times, Warning,
                         ::testing::Values(std::pair{3, 1.0}, std::pair{10, 8.0}, std::pair{2, -1.0}, std::pair{1, -1.0}));

TEST_F(Bomb, AnotherPlayersTurnStopsTheCountdown)
{
    OpenRoom(2);
    StartMatchOf(2, 10);
    EXPECT_TRUE(Controller().CountdownRunning());
    // Two seconds in, the warning is still six seconds away. The 10 seconds run later would reach
    // it if the old countdown had survived the turn change.
    harness.Run(2.0);
    Turn(2, 1, 10);
    EXPECT_FALSE(Controller().CountdownRunning());
    harness.Run(10.0);
    EXPECT_EQ(PlaysOf("bomb_timer_near_end"), 0);
}

TEST_F(Bomb, ArrowPointsAtThePlayerOnTurn)
{
    OpenRoom(4);
    StartMatchOf(4);
    // The second argument is the place in the turn order, from zero. Place 3 of 4 is 3 * 90 = 270
    // degrees, and the arrow gets 0.3 seconds to swing there.
    Turn(4, 3);
    harness.Run(0.3);
    EXPECT_NEAR(harness.Get("Arrow").LocalEulerAngles().z, -90.0f, 0.5f); // 270 the short way round
}

struct AngleCase {
    int index;
    int players;
    float degrees;
};
class ArrowAngles : public ::testing::TestWithParam<AngleCase> {};
TEST_P(ArrowAngles, DivideTheCircleByWholeDegrees)
{
    EXPECT_FLOAT_EQ(BombController::ArrowAngle(GetParam().index, GetParam().players), GetParam().degrees);
}
// The step is cut to whole degrees before it is multiplied: 360 / 7 gives 51, so place 6 is at 306
// and not at 308.6. With no players the angle is 0, so nothing is divided by zero.
INSTANTIATE_TEST_SUITE_P(Seats, ArrowAngles,
                         ::testing::Values(AngleCase{3, 4, 270}, AngleCase{1, 3, 120}, AngleCase{2, 3, 240},
                                           AngleCase{1, 7, 51}, AngleCase{6, 7, 306}, AngleCase{0, 0, 0}, AngleCase{3, 0, 0}));

// The pair holds the turn's seconds and the expected picture index, where -1 stands for leaving
// the picture alone.
class Pictures : public ::testing::TestWithParam<std::pair<int, int>> {};
TEST_P(Pictures, FollowTheTurnTime) { EXPECT_EQ(BombController::SpriteIndex(GetParam().first), GetParam().second); }
// The values sit on both sides of each limit: 12 is the last calm length and 11 the first alert
// one, 9 the last alert and 8 the first danger. From 20 the index is -1.
INSTANTIATE_TEST_SUITE_P(Times, Pictures,
                         ::testing::Values(std::pair{19, 0}, std::pair{12, 0}, std::pair{11, 1}, std::pair{9, 1},
                                           std::pair{8, 2}, std::pair{1, 2}, std::pair{20, -1}, std::pair{30, -1}));

class Pulses : public ::testing::TestWithParam<std::pair<int, float>> {};
TEST_P(Pulses, QuickenAsTurnsShorten) { EXPECT_FLOAT_EQ(BombController::PulseRate(GetParam().first), GetParam().second); }
// The rates are whole-number divisions of 20 by the seconds: 11 gives 1, 7 gives 2, 6 gives 3 and
// 21 gives 0. Zero seconds must also give 0 and not a division by zero.
INSTANTIATE_TEST_SUITE_P(Times, Pulses,
                         ::testing::Values(std::pair{20, 1.0f}, std::pair{11, 1.0f}, std::pair{10, 2.0f}, std::pair{7, 2.0f},
                                           std::pair{6, 3.0f}, std::pair{4, 5.0f}, std::pair{2, 10.0f}, std::pair{1, 20.0f},
                                           std::pair{21, 0.0f}, std::pair{0, 0.0f}));

TEST_F(Bomb, ThrobsBetweenItsSizeAndAFifteenthMore)
{
    OpenRoom(2);
    StartMatchOf(2, 4);
    float top = 0.0f;
    float bottom = 2.0f;
    // The scale is sampled after each single frame, since a longer run between samples could miss
    // the peak. The start values 0 and 2 lie outside the expected range, so the first sample
    // replaces both.
    for (int i = 0; i < 120; ++i) {
        harness.RunFrames(1);
        const float scale = harness.Get("Bomb").LocalScale().x;
        top = std::max(top, scale);
        bottom = std::min(bottom, scale);
    }
    EXPECT_GT(top, 1.1f);
    // A 4-second turn pulses at rate 20 / 4 = 5, so the scale may pass 1.15 by one frame of
    // growth, 5 * Step(), before it turns back. The last 0.01 is slack.
    EXPECT_LT(top, 1.15f + 5.0f * harness.Step() + 0.01f);
    EXPECT_GE(bottom, 1.0f - harness.Step() - 0.01f);
}

// A word as typed so far, the count of letters still missing, and whether the display takes the
// match colour.
struct LengthCase {
    std::string word;
    std::string label;
    bool match;
};
class LengthDisplay : public MatchScene, public ::testing::WithParamInterface<LengthCase> {};
TEST_P(LengthDisplay, CountsDownToTheTarget)
{
    OpenRoom(2, 2);
    // The last argument is the target length, which MaxLengthText shows; mode 2, chosen in
    // OpenRoom, is the one where typing counts it down.
    StartMatch({1, 2}, 0, 10, "KE", 6);
    harness.RunFrames(1);
    EXPECT_TRUE(harness.Get("LengthObject").ActiveSelf());
    EXPECT_EQ(TextOf("MaxLengthText"), "6");
    Responses::WordUpdateResponse update;
    update.Word = GetParam().word;
    Deliver(update);
    harness.RunFrames(1);
    EXPECT_EQ(TextOf("LengthLabel"), GetParam().label);
    EXPECT_EQ(harness.Get<Engine::Image>("LengthObject").Color(),
              GetParam().match ? LengthController::kMatchColor : LengthController::kMismatchColor);
}
// Letters are counted, not bytes: KEDİ has four letters although İ takes two bytes in UTF-8, so 6
// - 4 = 2 remain. KEDİLERİ is two letters too long; its label stops at 0, and only the colour
// tells it from an exact fit.
INSTANTIATE_TEST_SUITE_P(Words, LengthDisplay,
                         ::testing::Values(LengthCase{"", "6", false}, LengthCase{"KEDİ", "2", false},
                                           LengthCase{"KEDİLE", "0", true}, LengthCase{"KEDİLERİ", "0", false}));

TEST_F(MatchScene, NoTargetHidesTheLengthDisplay)
{
    OpenRoom(2, 0);
    StartMatchOf(2);
    // The last argument is the turn's target length, and 0 means that there is none. The display
    // follows each turn, so the next one, with a target of 5, brings it back.
    Turn(2, 1, 10, 1, "KE", 0);
    EXPECT_FALSE(harness.Get("LengthObject").ActiveSelf());
    Turn(1, 0, 10, 1, "KE", 5);
    EXPECT_TRUE(harness.Get("LengthObject").ActiveSelf());
    EXPECT_EQ(TextOf("LengthLabel"), "5"); // not counted outside mode 2
}

TEST_F(MatchScene, RejectionsFlashAndSayWhy)
{
    OpenRoom(2);
    StartMatchOf(2);
    // Taken before the first flash, as it is the colour the panel has to return to.
    const Engine::Color resting = harness.Get<Engine::Image>("FeedbackPanel").Color();
    Verdict(2, 2, "EV");
    EXPECT_EQ(TextOf("FeedbackText"), Language::Get("GAME_WRITTENBEFORE"));
    // Sent without waiting for the first flash to end. A flash that took the panel's colour of the
    // moment as its resting one would leave the panel tinted.
    Verdict(2, 3, "EV");
    EXPECT_EQ(TextOf("FeedbackText"), Language::Get("SUBMIT_WORD_LENGTH_ERROR"));
    harness.Run(0.3);
    const Engine::Color after = harness.Get<Engine::Image>("FeedbackPanel").Color();
    EXPECT_NEAR(after.r, resting.r, 1e-4f); // quick rejections leave no red behind
    EXPECT_NEAR(after.g, resting.g, 1e-4f);
    EXPECT_EQ(PlaysOf("wrong"), 2);
}

TEST_F(MatchScene, TheComboBoxAndTheLengthCounterSayWhatTheyCount)
{
    OpenRoom(2, 2);
    StartMatch({1, 2}, 0, 10, "AR", 9);
    Turn(kLocalId, 0, 10, 1, "KE", 9);
    ASSERT_TRUE(harness.Get("LengthObject").ActiveInHierarchy());
    // ActiveInHierarchy is asked because an active caption under an inactive parent would still
    // not be seen.
    EXPECT_TRUE(harness.Get("LengthCaption").ActiveInHierarchy());
    EXPECT_EQ(TextOf("LengthCaption"), Language::Get("MATCH_LETTERS_LEFT"));
    EXPECT_TRUE(harness.Get("ComboCaption").ActiveInHierarchy());
    EXPECT_EQ(TextOf("ComboCaption"), Language::Get("MATCH_COMBO"));
}

// A locale index and the four refusals expected in it, with AB as the letter group.
struct FeedbackCase {
    int locale;
    std::string missingPart;
    std::string notAWord;
    std::string used;
    std::string length;
};

class Feedback : public MatchScene, public ::testing::WithParamInterface<FeedbackCase> {
protected:
    void TearDown() override
    {
        // The locale is chosen on the class and not on an instance, so it would outlast this test
        // and change the texts that later ones compare.
        Language::SelectLocale(0);
        MatchScene::TearDown();
    }
};

TEST_P(Feedback, SaysWhyEachWordWasRefusedAndGoesWithTheTurn)
{
    Language::SelectLocale(GetParam().locale);
    OpenRoom(2);
    StartMatch({1, 2}, 0, 10, "AB");
    // Verdict 1 has two messages, told apart by the word itself: ACACIA lacks AB, while ABXQZ
    // contains it and so is reported as not in the dictionary.
    Verdict(1, 1, "ACACIA");
    EXPECT_EQ(TextOf("FeedbackText"), GetParam().missingPart);
    Verdict(1, 1, "ABXQZ");
    EXPECT_EQ(TextOf("FeedbackText"), GetParam().notAWord);
    Verdict(1, 2, "ABA");
    EXPECT_EQ(TextOf("FeedbackText"), GetParam().used);
    Verdict(1, 3, "ABLE");
    EXPECT_EQ(TextOf("FeedbackText"), GetParam().length);
    // The next turn starts with nothing said; its own group is the one checked.
    Turn(2, 1, 10, 1, "KE");
    EXPECT_EQ(TextOf("FeedbackText"), "");
    // Only the group is looked for, since the sentence around it depends on the locale.
    Verdict(2, 1, "ACACIA");
    EXPECT_NE(TextOf("FeedbackText").find("KE"), std::string::npos);
    // The letter group stays KE here, so the line has to be cleared by the turn itself and not by
    // a change of group.
    Turn(1, 0, 10, 2, "KE");
    EXPECT_EQ(TextOf("FeedbackText"), "");
}

INSTANTIATE_TEST_SUITE_P(Languages, Feedback,
                         ::testing::Values(FeedbackCase{0, "Must contain AB", "Not in the dictionary", "Already used",
                                                        "Wrong number of letters"},
                                           FeedbackCase{1, "AB içermeli", "Sözlükte yok", "Zaten kullanıldı",
                                                        "Harf sayısı tutmuyor"}));

TEST_F(MatchScene, LongestWordKeepsTheFirstToReachALength)
{
    OpenRoom(3);
    StartMatchOf(3);
    Verdict(1, 0, "KALEM");
    Verdict(2, 0, "KALEMCİ");
    // KALEMCİ and KALEMLİ both have seven letters; a tie does not replace the word already shown.
    Verdict(3, 0, "KALEMLİ");
    EXPECT_EQ(TextOf("LongestWordText"), "KALEMCİ");
    EXPECT_EQ(TextOf("LongestWordOwner"), "p2");
    // Player 9 is not in this room of three, so the error text is shown. The short EV is accepted
    // after it, which shows that the error text does not count as a long word.
    Verdict(9, 0, "KALEMLERİMİZ");
    EXPECT_EQ(TextOf("LongestWordText"), "{GUESSWORD_ERROR}");
    Verdict(3, 0, "EV");
    EXPECT_EQ(TextOf("LongestWordText"), "EV");
}

TEST_F(MatchScene, CoinsFlyOnlyForTheOwnAcceptedWord)
{
    OpenRoom(2);
    StartMatchOf(2);
    Verdict(kLocalId, 0, "KALEMLİ");
    EXPECT_EQ(harness.Get("CoinRow").Parent()->FindDescendant("GoldCoin") != nullptr, true);
    std::size_t flying = 0;
    // One coin flies for each letter, so the seven letters of KALEMLİ give seven children with
    // this name, although the word has eight bytes.
    for (const Engine::Node& child : harness.Get("CoinRow").Parent()->Children()) {
        flying += child.Name() == "GoldCoin" ? 1 : 0;
    }
    EXPECT_EQ(flying, 7u);
    harness.Run(1.6);
    EXPECT_EQ(harness.Get("CoinRow").Parent()->FindDescendant("GoldCoin"), nullptr);
    // Sent after the first coins have gone, so a coin found now could only come from the own
    // refused word or from the other player's accepted one.
    Verdict(kLocalId, 1, "KALEMLİX");
    Verdict(2, 0, "KALEMLİ");
    EXPECT_EQ(harness.Get("CoinRow").Parent()->FindDescendant("GoldCoin"), nullptr);
}

TEST_F(MatchScene, AwardsRaiseSeatScoresAndTheLocalTotals)
{
    OpenRoom(2);
    StartMatchOf(2);
    Responses::UpdateUserData award;
    award.Id = 2;
    award.Coin = 5;
    award.XP = 7;
    Deliver(award);
    EXPECT_EQ(game->Seat(2)->WordScoreLabel->GetText(), "5");
    EXPECT_EQ(CoinController::CollectedCoin(), 0);
    EXPECT_EQ(XPController::CollectedXP(), 0);
    // The same message is sent again with its coin and XP still set, so the local totals must rise
    // by 5 and 7, and the emerald is new.
    award.Id = kLocalId;
    award.Emerald = 1;
    Deliver(award);
    EXPECT_EQ(CoinController::CollectedCoin(), 5);
    EXPECT_EQ(XPController::CollectedXP(), 7);
    EXPECT_EQ(EmeraldController::CollectedEmerald(), 1);
    harness.Run(1.5);
    EXPECT_EQ(TextOf("CoinText"), "5");
    EXPECT_EQ(TextOf("EmeraldCountText"), "1");
}

TEST_F(MatchScene, EmeraldCirclesFillWithAcceptedWordsAndEmptyOnWrongOnes)
{
    OpenRoom(2);
    StartMatch({1, 2}, 2);
    auto* emeralds = harness.SceneRoot().GetComponentInChildren<EmeraldController>();
    EXPECT_TRUE(harness.Get("EmeraldCircles").ActiveSelf());
    ASSERT_EQ(emeralds->emeraldViews.size(), 6u);
    // A wrong word with no circle filled leaves the index at 0 and does not take it below.
    Verdict(kLocalId, 1, "X");
    EXPECT_EQ(emeralds->Index, 0);
    // The two own words bring the index to 2. The other player's word and the verdicts 2 and 3 do
    // not move it, and verdict 1 then takes one circle back, leaving 1.
    Verdict(kLocalId, 0, "EV");
    Verdict(kLocalId, 0, "EVE");
    Verdict(2, 0, "EVİ");
    Verdict(kLocalId, 2, "EV");
    Verdict(kLocalId, 3, "EV");
    EXPECT_EQ(emeralds->Index, 2);
    Verdict(kLocalId, 1, "EVX");
    EXPECT_EQ(emeralds->Index, 1);
    harness.Run(0.6);
    EXPECT_FLOAT_EQ(emeralds->emeraldViews[0]->_fillImage->FillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(emeralds->emeraldViews[1]->_fillImage->FillAmount(), 0.0f);
    // Five more words take the index from 1 to 6 and complete the row, after which the index
    // starts again at 0 and the circles empty.
    for (int i = 0; i < 5; ++i) {
        Verdict(kLocalId, 0, "EVLER");
    }
    harness.Run(1.2);
    EXPECT_EQ(emeralds->Index, 0);
    EXPECT_FLOAT_EQ(emeralds->emeraldViews[5]->_fillImage->FillAmount(), 0.0f);
}

} // namespace
} // namespace Tazmerin::Testing
