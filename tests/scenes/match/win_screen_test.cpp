// The win screen as the player sees it: the winner's and earnings' labels, the listed players
// with their place badges, the highlights, the entrance's timings, the bar that fills until the
// return, a second result, and animations stopped when the screen is hidden.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/headless/harness.h"
#include "engine/headless/ui_driver.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "match/win_screen_layout.h"
#include "match/win_screen_results.h"
#include "session/localization/language.h"

namespace Tazmerin::Testing {
namespace {

using Engine::Vector2;
using WinScreenResults::Player;

// Locale 1, which SetUp selects, is the tr column, so SCORE reads "Puan". The rows a test leans on
// must stay in step with it, and the last test counts on WIN_NO_WINNER not being listed here.
constexpr const char* kTable = "key,en,tr\n"
                               "SCORE,Score,Puan\n"
                               "GAME_LONGESTWORD,Longest word,En uzun kelime\n"
                               "GAME_HIGHEST_SCORE,Highest score,En yüksek puan\n"
                               "GAME_HIGHEST_COMBO,Highest combo,En yüksek kombo\n";

Player Listed(const char* name, int order, int score)
{
    Player player;
    player.UserName = name;
    player.EliminationOrder = order;
    player.Score = score;
    return player;
}

// Only the winner's name and the list are filled. Score and earnings keep their defaults, so a
// test that reads those sets them itself.
WinScreenDetails Details(const char* winner, std::vector<Player> players = {})
{
    WinScreenDetails details;
    details.FirstPlaceOwner = winner;
    details.Players = std::move(players);
    return details;
}

class WinScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The language is set through static calls, so it holds beyond this fixture's objects. It
        // is chosen before the scene is built, and TearDown resets it so that the table does not
        // reach the next test.
        Language::Use(LocalizationTable::Parse(kTable));
        Language::SelectLocale(1);
        harness.Build([this](Engine::Node& root) { screen = WinScreenLayout::Screen().Instantiate(root); });
        harness.RunFrames(1);
        // The resting positions are taken after one frame but before a test calls Show, which
        // moves the panels off to their starting offsets. Taken later, they would record the
        // offsets instead.
        home = {{"FirstPlayerPanel", Position("FirstPlayerPanel")},
                {"EarningsPanel", Position("EarningsPanel")},
                {"StatsPanel", Position("StatsPanel")}};
    }
    void TearDown() override { Language::Reset(); }

    // Fills in the data first, then starts the entrance. The duration is in seconds and is the
    // time the bar takes to fill.
    void Show(const WinScreenDetails& details, int duration = 10)
    {
        screen->SetStats(details);
        screen->ShowWinScreen(duration);
    }

    std::string TextOf(std::string_view node) const { return harness.Get<Engine::Text>(node).GetText(); }
    float Scale(std::string_view node) const { return harness.Get(node).LocalScale().x; }
    Vector2 Position(std::string_view node) const { return harness.Get(node).AnchoredPosition(); }
    // Knows just the three panels recorded in SetUp. Another name gives a zero vector instead of a
    // failure, so a new panel has to be added to the list in SetUp before a test compares against
    // it.
    Vector2 Home(const std::string& node) const
    {
        for (const auto& [name, at] : home) {
            if (name == node) {
                return at;
            }
        }
        return {};
    }
    // Gives one entry per child of PlayerContent in child order, so rows[0] is the first listed
    // player and the size counts the children, whatever components they carry.
    std::vector<WinScreenPlayerView*> Rows() const
    {
        std::vector<WinScreenPlayerView*> rows;
        for (Engine::Node& row : harness.Get("PlayerContent").Children()) {
            rows.push_back(row.GetComponent<WinScreenPlayerView>());
        }
        return rows;
    }
    float Fill() const { return screen->DurationBar->FillAmount(); }

    // Has to stay above the ui member, whose initialiser reads it: members are initialised in the
    // order they are declared.
    Engine::Headless::Harness harness;
    Engine::Headless::UiDriver& ui = harness.Extension<Engine::Headless::UiDriver>();
    // Null until the build callback in SetUp assigns it. It points at a component inside the scene
    // that the harness built.
    WinScreenUIController* screen = nullptr;
    std::vector<std::pair<std::string, Vector2>> home;
};

struct EarningsCase {
    int xp;
    int coins;
    int emeralds;
    const char* xpText;
    const char* coinText;
    const char* emeraldText;
};

// Joining the fixture with the parameter interface lets the parameterised test run on the same
// scene, language and helpers as the plain ones.
class WinScreenEarnings : public WinScreen, public ::testing::WithParamInterface<EarningsCase> {};

TEST_P(WinScreenEarnings, ShowTheAmountsOfTheMatch)
{
    const EarningsCase& c = GetParam();
    WinScreenDetails details = Details("Ayşe");
    details.FirstPlaceScore = "412";
    details.EarnedXP = c.xp;
    details.EarnedCoin = c.coins;
    details.EarnedEmerald = c.emeralds;
    Show(details);

    // Experience is written as the number followed by " XP", without a sign. Coins and emeralds
    // carry a plus even at zero, so 0 coins read "+0" and 48 read "+48".
    EXPECT_EQ(TextOf("EarnedXPText"), c.xpText);
    EXPECT_EQ(TextOf("EarnedCoinText"), c.coinText);
    EXPECT_EQ(TextOf("EarnedEmeraldText"), c.emeraldText);
    EXPECT_EQ(TextOf("FirstPlaceName"), "Ayşe");
    EXPECT_EQ(TextOf("FirstPlaceScore"), "412");
}

INSTANTIATE_TEST_SUITE_P(Amounts, WinScreenEarnings,
                         ::testing::Values(EarningsCase{25, 0, 0, "25 XP", "+0", "+0"},
                                           EarningsCase{0, 48, 2, "0 XP", "+48", "+2"},
                                           EarningsCase{1200, 7, 11, "1200 XP", "+7", "+11"}));

TEST_F(WinScreen, ListedPlayersShowTheirPlaceBadgeNameAndScoreLiterally)
{
    // The first name holds markup on purpose. A player's name has to appear character for
    // character, so both the text and the switched-off rich-text flag are checked.
    Show(Details("Ayşe", {Listed("<b>Zoë</b>", 2, 388), Listed("Mehmet", 3, 301)}));

    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->_playerNameText->GetText(), "<b>Zoë</b>");
    EXPECT_FALSE(rows[0]->_playerNameText->RichText());
    EXPECT_EQ(rows[0]->_playerScoreTitleText->GetText(), "Puan");
    EXPECT_EQ(rows[0]->_playerScoreValueText->GetText(), "388");
    // Order 2 wears the badge at index 1, the second place.
    EXPECT_EQ(rows[0]->_highScoreplaceIcon->Sprite(), rows[0]->_highScorePlaceSprites.at(1));
    // The comparison above would also hold if the icon and the list entry were both null, so this
    // makes sure that a picture is really there.
    EXPECT_NE(rows[0]->_highScoreplaceIcon->Sprite(), nullptr);
    // Badge and number exclude each other: a row with a badge hides its place text, and the next
    // test checks the opposite case.
    EXPECT_FALSE(rows[0]->PlaceText->GetNode().ActiveSelf());
    // The index is the order less one, so order 3 takes the entry at index 2.
    EXPECT_EQ(rows[1]->_highScoreplaceIcon->Sprite(), rows[1]->_highScorePlaceSprites.at(2));
    EXPECT_EQ(rows[1]->_playerNameText->GetText(), "Mehmet");
}

TEST_F(WinScreen, APlaceWithoutABadgeShowsItsNumberInstead)
{
    // Order 7 would be index 6 by the same rule. No badge is expected for it, so the icon's node
    // is switched off and the place is written as "7." with a full stop.
    Show(Details("Ayşe", {Listed("Jonas", 7, 90)}));

    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows[0]->_highScoreplaceIcon->GetNode().ActiveSelf());
    EXPECT_TRUE(rows[0]->PlaceText->GetNode().ActiveSelf());
    EXPECT_EQ(rows[0]->PlaceText->GetText(), "7.");
}

TEST_F(WinScreen, HighlightsAppearInTheOrderAdded)
{
    Show(Details("Ayşe"));
    screen->AddStat({"Zoë", "En uzun kelime", "ÇEKİRDEK"});
    // Owner and value are both empty while the label is given, as for a highlight that nobody
    // earned.
    screen->AddStat({"", "En yüksek puan", ""});

    Engine::Node& content = harness.Get("StatContent");
    ASSERT_EQ(content.ChildCount(), 2u);
    const auto& first = *content.Child(0).GetComponent<WinScreenStatUIView>();
    EXPECT_EQ(first.StatLabel->GetText(), "En uzun kelime");
    EXPECT_EQ(first.ValueLabel->GetText(), "ÇEKİRDEK");
    EXPECT_EQ(first.StatOwnerLabel->GetText(), "Zoë");
    // Nobody holds it: a dash rather than an empty row.
    const auto& second = *content.Child(1).GetComponent<WinScreenStatUIView>();
    EXPECT_EQ(second.ValueLabel->GetText(), "–");
    EXPECT_EQ(second.StatOwnerLabel->GetText(), "–");
}

TEST_F(WinScreen, TheFirstPlayerPanelGrowsAt0_4AndSlidesInFromTheRightAfter0_8)
{
    Show(Details("Ayşe"));
    // The times below add up: each Run goes on from where the last one stopped, so the second
    // marks in the comments are counted from Show.
    harness.RunFrames(1);
    EXPECT_FLOAT_EQ(Scale("FirstPlayerPanel"), 0.0f);
    EXPECT_EQ(Position("FirstPlayerPanel"), (Home("FirstPlayerPanel") + Vector2{900.0f, 0.0f}));

    // Stops just short of 0.4 s, when the panel must still have no size. An entrance that began
    // too early would fail here.
    harness.Run(0.35);
    EXPECT_FLOAT_EQ(Scale("FirstPlayerPanel"), 0.0f);
    harness.Run(0.2); // 0.55 s: grown within 0.1 s
    EXPECT_FLOAT_EQ(Scale("FirstPlayerPanel"), 1.0f);
    harness.Run(0.2); // 0.75 s: the slide has not begun
    EXPECT_EQ(Position("FirstPlayerPanel"), (Home("FirstPlayerPanel") + Vector2{900.0f, 0.0f}));
    harness.Run(0.5); // 1.25 s: on its way
    // Checked strictly on both sides, so a panel that jumped straight to its place or had not yet
    // left its start would fail.
    EXPECT_LT(Position("FirstPlayerPanel").x, Home("FirstPlayerPanel").x + 900.0f);
    EXPECT_GT(Position("FirstPlayerPanel").x, Home("FirstPlayerPanel").x);
    harness.Run(0.4); // 1.65 s
    EXPECT_EQ(Position("FirstPlayerPanel"), Home("FirstPlayerPanel"));
}

TEST_F(WinScreen, ThePanelsComeInWithTheirOwnDelays)
{
    // An empty list: the other panels still animate.
    Show(Details("Ayşe"));
    // Read before a frame has run, so ShowWinScreen itself must make the screen transparent.
    // Otherwise the finished screen could flash up before the fade.
    EXPECT_FLOAT_EQ(screen->ScreenGroup->Alpha(), 0.0f);
    harness.RunFrames(1);
    EXPECT_LT(screen->ScreenGroup->Alpha(), 1.0f);
    // The earnings start 300 units below their place and the statistics 300 above theirs, so the
    // two move in opposite directions.
    EXPECT_EQ(Position("EarningsPanel"), (Home("EarningsPanel") - Vector2{0.0f, 300.0f}));
    EXPECT_EQ(Position("StatsPanel"), (Home("StatsPanel") + Vector2{0.0f, 300.0f}));
    EXPECT_FLOAT_EQ(Scale("StatsPanel"), 0.0f);
    EXPECT_FLOAT_EQ(Scale("PlayersPanel"), 0.0f);
    EXPECT_TRUE(Rows().empty());

    // By now the fade must be over while the players' panel has not started to grow, which
    // separates the fade's timing from the panel's delay.
    harness.Run(0.45);
    EXPECT_FLOAT_EQ(screen->ScreenGroup->Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(Scale("PlayersPanel"), 0.0f);
    EXPECT_EQ(Position("EarningsPanel"), (Home("EarningsPanel") - Vector2{0.0f, 300.0f}));
    harness.Run(0.3); // 0.75 s
    EXPECT_FLOAT_EQ(Scale("PlayersPanel"), 1.0f);
    EXPECT_FLOAT_EQ(Scale("StatsPanel"), 1.0f);
    harness.Run(0.4); // 1.15 s: the statistics have dropped in (0.3 + 0.8)
    EXPECT_EQ(Position("StatsPanel"), Home("StatsPanel"));
    // The earnings start 0.2 s after the statistics and take as long, so at 1.15 s they must still
    // be short of home. This tells the two delays apart.
    EXPECT_NE(Position("EarningsPanel"), Home("EarningsPanel"));
    harness.Run(0.2); // 1.35 s: the earnings have risen (0.5 + 0.8)
    EXPECT_EQ(Position("EarningsPanel"), Home("EarningsPanel"));
}

TEST_F(WinScreen, TheLightTurnsAHundredDegreesASecondWithoutEnd)
{
    Show(Details("Ayşe"));
    harness.Run(1.0);
    const float first = harness.Get("EffectPanel").LocalEulerAngles().z;
    harness.Run(1.0);
    const float second = harness.Get("EffectPanel").LocalEulerAngles().z;

    // The margin of two degrees leaves room for the length of a frame. The readings lie near 100
    // and 200 degrees, below a full turn, so the difference needs no correction for wrapping.
    EXPECT_NEAR(first, 100.0f, 2.0f);
    EXPECT_NEAR(second - first, 100.0f, 2.0f);
}

TEST_F(WinScreen, TheBarIsFullExactlyWhenTheDurationHasPassed)
{
    Show(Details("Ayşe"), 3);
    // The two runs straddle the end: 2.95 s is just before it and 2.95 + 0.06 = 3.01 s just after.
    harness.Run(2.95);
    EXPECT_LT(Fill(), 1.0f);
    EXPECT_GT(Fill(), 0.0f);

    harness.Run(0.06);
    EXPECT_FLOAT_EQ(Fill(), 1.0f);
}

TEST_F(WinScreen, ASecondResultChangesNothing)
{
    const std::vector<WinScreenOwnedStat> stats{{"Ayşe", "En yüksek puan", "412"}};
    ASSERT_TRUE(screen->ShowResult(Details("Ayşe", {Listed("Mehmet", 2, 388)}), stats, 10));
    // One second is enough for the panel to have grown and the fade to have ended. If the entrance
    // started again, both values checked at the end would fall back to zero.
    harness.Run(1.0);

    // Winner and listed player are swapped so that anything taken over from this call would show
    // in the name. The same highlight is passed again, so adding it twice would make two rows.
    EXPECT_FALSE(screen->ShowResult(Details("Mehmet", {Listed("Ayşe", 2, 1)}), stats, 10));

    EXPECT_EQ(TextOf("FirstPlaceName"), "Ayşe");
    EXPECT_EQ(Rows().size(), 1u);
    EXPECT_EQ(harness.Get("StatContent").ChildCount(), 1u);
    // The entrance does not start again.
    EXPECT_FLOAT_EQ(Scale("FirstPlayerPanel"), 1.0f);
    EXPECT_FLOAT_EQ(screen->ScreenGroup->Alpha(), 1.0f);
}

TEST_F(WinScreen, HidingTheScreenStopsItsAnimations)
{
    Show(Details("Ayşe"), 5);
    // At 0.2 s the winner's panel has not begun to grow, which it does at 0.4 s. Its size must
    // therefore still be zero at the end, though far more time has passed by then.
    harness.Run(0.2);
    harness.Get("WinScreen").SetActive(false);
    harness.Run(2.0);
    harness.Get("WinScreen").SetActive(true);
    // Read after the screen is back. The bar of 5 s would not have been full yet, so a surviving
    // animation would move it during the next second; showing the screen again must not resume it
    // either.
    const float fill = Fill();
    harness.Run(1.0);

    EXPECT_FLOAT_EQ(Fill(), fill);
    EXPECT_FLOAT_EQ(Scale("FirstPlayerPanel"), 0.0f);
}

TEST_F(WinScreen, AnUnknownWinnerShowsNoPicture)
{
    Lobby::PlayerList players;
    // The player list is empty, so the id 42 matches nobody and the result is composed without a
    // winner.
    const auto result = WinScreenResults::Compose(players, 42, {});
    screen->ShowResult(result.Details, result.Stats, 10);

    EXPECT_FALSE(screen->FirstPlaceAvatar->GetNode().ActiveSelf());
    EXPECT_EQ(TextOf("FirstPlaceName"), "WIN_NO_WINNER"); // the key shows: this table has no text for it
}

} // namespace
} // namespace Tazmerin::Testing
