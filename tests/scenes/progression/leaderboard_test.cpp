// The leaderboard against a recorded connection: the request under the loader and its throttle
// across openings, the first place and the rows with their medals, names shown literally, an
// empty ranking, a refusal, and leaving the panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/headless/ui_driver.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "progression/leaderboard/leaderboard_layout.h"
#include "protocol/requests.h"
#include "protocol/utf8.h"
#include "panel_fixture.h"

namespace Tazmerin::Testing {
namespace {

namespace Requests = TazmerinServer::Common::Packets::Request;
namespace Responses = TazmerinServer::Common::Packets::Response;
using TazmerinServer::Common::LeaderboardData;

// Tests open the panel with OpenPanel, hand it a server reply with Answer, and then read the
// labels and images through panel.Parts() and panel.Rows(). What the panel sent is read from the
// recording channel. Answer decodes the reply inside the call, so most results can be checked
// without running another frame. The throttle on requests is static state shared between panels,
// which is why SetUp clears it.
class Leaderboard : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        // The throttle outlives a panel, so a request made by the previous test could otherwise
        // delay the first request of this one.
        LeaderboardController::ResetThrottle();
    }

    // The frame after Open lets the new panel start and send its request before the test looks.
    // The reference points into the node tree, so it must not be used once the panel has been
    // left.
    LeaderboardController& OpenPanel()
    {
        LeaderboardController& panel = Open<LeaderboardController>(LeaderboardLayout::Panel());
        harness.RunFrames(1);
        return panel;
    }
    // Counts from the start of the test, because nothing clears the channel: a second request
    // reads as 2. Before `::` the compiler looks up only namespaces and types, so this method does
    // not hide the namespace alias of the same name.
    std::size_t Requests() const { return channel.Sent<Requests::LeaderboardRequest>().size(); }
    // Calls OnBack directly instead of clicking, since the loader still covers the back control
    // when no answer has come.
    void Close(LeaderboardController& panel)
    {
        panel.OnBack();
        harness.RunFrames(1);
    }

    // Builds a ranking in descending order. Entry 0 is "Player 1" with 40 wins, 5000 coins and
    // avatar 0; entry 3 is "Player 4" with 37 wins, 4700 coins and avatar 3. Keep count at 40 or
    // below, or WinCount falls to zero and then negative.
    static Responses::LeaderboardResponse Ranking(std::size_t count)
    {
        Responses::LeaderboardResponse response;
        for (std::size_t i = 0; i < count; ++i) {
            response.LeaderboardData.push_back(LeaderboardData{.DisplayName = "Player " + std::to_string(i + 1),
                                                               .WinCount = static_cast<std::int16_t>(40 - i),
                                                               .CoinCount = static_cast<std::int32_t>(5000 - 100 * i),
                                                               .AvatarID = static_cast<std::int16_t>(i)});
        }
        return response;
    }
    template <class Label> static std::string TextOf(const Label& text) { return text->GetText(); }
};

TEST_F(Leaderboard, TheFirstOpeningAsksAtOnceUnderTheLoader)
{
    OpenPanel();
    EXPECT_EQ(Requests(), 1u);
    EXPECT_TRUE(CanvasUtilities::Instance()->LoaderVisible());
    EXPECT_EQ(CanvasUtilities::Instance()->LoaderText(), Language::Get("LOADING"));
    // The loader goes while the answer is being decoded; no frame runs before the next check.
    Answer(Ranking(2));
    EXPECT_FALSE(CanvasUtilities::Instance()->LoaderVisible());
}

// ClosedFor is the time in seconds between closing and reopening. Waits tells whether the second
// request is then held back.
struct ReopenCase {
    const char* Name;
    double ClosedFor;
    bool Waits;
};

class LeaderboardThrottle : public Leaderboard, public ::testing::WithParamInterface<ReopenCase> {};

TEST_P(LeaderboardThrottle, ReopeningWithinTwoSecondsOfTheLastRequestWaitsTwoSeconds)
{
    // This opening sends the first request and closes unanswered, so the throttle has to count
    // from the request and not from a reply.
    Close(OpenPanel());
    harness.Run(GetParam().ClosedFor);
    OpenPanel();
    if (!GetParam().Waits) {
        EXPECT_EQ(Requests(), 2u);
        return;
    }
    EXPECT_EQ(Requests(), 1u);
    // The wait is a full two seconds from the reopening, not the remainder. With ClosedFor at 1.0
    // the first request is already 2.9 seconds old after this run, and still no second one has
    // gone out. The next 0.2 seconds cross the limit.
    harness.Run(1.9);
    EXPECT_EQ(Requests(), 1u);
    harness.Run(0.2);
    EXPECT_EQ(Requests(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Openings, LeaderboardThrottle,
                         ::testing::Values(ReopenCase{"AtOnce", 0.0, true}, ReopenCase{"AfterOneSecond", 1.0, true},
                                           ReopenCase{"AfterThreeSeconds", 3.0, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Leaderboard, OneEntryFillsOnlyTheFirstPlace)
{
    LeaderboardController& panel = OpenPanel();
    Answer(Ranking(1));
    EXPECT_TRUE(panel.Parts().FirstPlaceArea->ActiveSelf());
    EXPECT_EQ(TextOf(panel.Parts().FirstPlaceNameLabel), "Player 1");
    EXPECT_EQ(TextOf(panel.Parts().FirstPlaceScoreLabel), "5000");
    EXPECT_EQ(TextOf(panel.Parts().FirstPlaceWinCountLabel), "40");
    EXPECT_EQ(panel.Parts().FirstPlaceAvatarImage->Sprite(), AvatarManager::GetAvatar(0));
    // The first entry goes to the separate first-place area, so the number of rows is one less
    // than the number of entries.
    EXPECT_TRUE(panel.Rows().empty());
    EXPECT_FALSE(panel.Parts().EmptyText->GetNode().ActiveSelf());
}

TEST_F(Leaderboard, FourEntriesGiveRowsForPlacesTwoToFourWithMedalsForTwoAndThree)
{
    LeaderboardController& panel = OpenPanel();
    Answer(Ranking(4));
    const auto rows = panel.Rows();
    // Stops the test here on a wrong count, because the checks below index rows 0 to 2.
    ASSERT_EQ(rows.size(), 3u);
    // Row i shows entry i + 1, which is place i + 2. For i = 0 that is place 2, "Player 2", 4900
    // coins, 39 wins and avatar 1.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(TextOf(rows[i]->PlaceText), std::to_string(i + 2));
        EXPECT_EQ(TextOf(rows[i]->DisplayNameLabel), "Player " + std::to_string(i + 2));
        EXPECT_EQ(TextOf(rows[i]->CoinCountLabel), std::to_string(5000 - 100 * (i + 1)));
        EXPECT_EQ(TextOf(rows[i]->WinCountLabel), std::to_string(40 - (i + 1)));
        EXPECT_EQ(rows[i]->AvatarImage->Sprite(), AvatarManager::GetAvatar(static_cast<int>(i + 1)));
    }
    EXPECT_TRUE(rows[0]->PlaceImage->GetNode().ActiveSelf());
    EXPECT_EQ(rows[0]->PlaceImage->Sprite(), panel.Parts().SecondPlaceSprite);
    EXPECT_TRUE(rows[1]->PlaceImage->GetNode().ActiveSelf());
    EXPECT_EQ(rows[1]->PlaceImage->Sprite(), panel.Parts().ThirdPlaceSprite);
    // Without these two checks the sprite comparisons above would also pass if both medals were
    // null or the same picture.
    EXPECT_NE(panel.Parts().SecondPlaceSprite, nullptr);
    EXPECT_NE(panel.Parts().SecondPlaceSprite, panel.Parts().ThirdPlaceSprite);
    EXPECT_FALSE(rows[2]->PlaceImage->GetNode().ActiveSelf());
}

TEST_F(Leaderboard, TheColumnHeadingsEndWhereTheirColumnsEnd)
{
    LeaderboardController& panel = OpenPanel();
    Answer(Ranking(3));
    // The rows are created by the answer, so they get a frame to be laid out before their world
    // rectangles are read.
    harness.RunFrames(1);
    const auto rows = panel.Rows();
    ASSERT_FALSE(rows.empty());
    const auto rightEdge = [](const Engine::Node& node) { return node.WorldRect().x + node.WorldRect().width; };
    const Engine::Node* headings = panel.GetNode().FindDescendant("Headings");
    ASSERT_NE(headings, nullptr);
    const Engine::Node* coins = headings->Find("CoinsHeading");
    const Engine::Node* wins = headings->Find("WinsHeading");
    ASSERT_NE(coins, nullptr);
    ASSERT_NE(wins, nullptr);
    // Right edges are compared, with half a unit of tolerance, and the first row stands for the
    // column.
    EXPECT_NEAR(rightEdge(*coins), rightEdge(rows[0]->CoinCountLabel->GetNode()), 0.5f);
    EXPECT_NEAR(rightEdge(*wins), rightEdge(rows[0]->WinCountLabel->GetNode()), 0.5f);
}

TEST_F(Leaderboard, AnEmptyRankingSaysSo)
{
    LeaderboardController& panel = OpenPanel();
    Answer(Ranking(0));
    EXPECT_FALSE(CanvasUtilities::Instance()->LoaderVisible());
    EXPECT_FALSE(panel.Parts().FirstPlaceArea->ActiveSelf());
    EXPECT_TRUE(panel.Parts().EmptyText->GetNode().ActiveSelf());
    EXPECT_EQ(TextOf(panel.Parts().EmptyText), Language::Get("LEADERBOARD_EMPTY"));
    EXPECT_TRUE(panel.Rows().empty());
}

class LeaderboardNames : public Leaderboard, public ::testing::WithParamInterface<std::string> {};

TEST_P(LeaderboardNames, AreShownLiterally)
{
    LeaderboardController& panel = OpenPanel();
    auto ranking = Ranking(2);
    // The same name goes to both entries because the first place and the rows use different
    // labels, and each needs rich text switched off.
    ranking.LeaderboardData[0].DisplayName = GetParam();
    ranking.LeaderboardData[1].DisplayName = GetParam();
    Answer(ranking);
    // Literally, cut only to the name limit (20 UTF-16 units) as every server-sent name is.
    const std::string shown(TazmerinServer::Common::TruncateToUtf16Units(GetParam(), 20));
    EXPECT_EQ(TextOf(panel.Parts().FirstPlaceNameLabel), shown);
    EXPECT_FALSE(panel.Parts().FirstPlaceNameLabel->RichText());
    ASSERT_EQ(panel.Rows().size(), 1u);
    EXPECT_EQ(TextOf(panel.Rows()[0]->DisplayNameLabel), shown);
    EXPECT_FALSE(panel.Rows()[0]->DisplayNameLabel->RichText());
}

// The markup sample is cut to exactly `<b>bold</b><size=90>`, so complete tags remain to be
// misread. The format sample has 16 characters and stays whole. The Turkish sample shows that the
// limit counts UTF-16 units and not bytes: its first 20 units take 27 bytes in UTF-8.
INSTANTIATE_TEST_SUITE_P(Names, LeaderboardNames,
                         ::testing::Values("<b>bold</b><size=90>big</size>", "{0} %s %n \\n {1}", "",
                                           "Ölmez Çağrı Şükrü Bayraktaroğlu İğdeli", std::string(200, 'W')));

TEST_F(Leaderboard, AnAvatarIdOutsideTheCatalogueShowsNoPicture)
{
    LeaderboardController& panel = OpenPanel();
    auto ranking = Ranking(2);
    // One id lies above the catalogue and one below zero, and they land in the first place and in
    // a row, so both display paths meet a bad id.
    ranking.LeaderboardData[0].AvatarID = 999;
    ranking.LeaderboardData[1].AvatarID = -3;
    Answer(ranking);
    EXPECT_FALSE(panel.Parts().FirstPlaceAvatarImage->GetNode().ActiveSelf());
    EXPECT_FALSE(panel.Rows()[0]->AvatarImage->GetNode().ActiveSelf());
}

TEST_F(Leaderboard, ARefusalTakesTheLoaderAway)
{
    OpenPanel();
    Answer(Responses::FailedOperationResponse{.Error = "NOT_SIGNED_IN"});
    EXPECT_FALSE(CanvasUtilities::Instance()->LoaderVisible());
    // A refusal ends the wait but leaves the panel open.
    EXPECT_NE(harness.App().FindNode("LeaderboardController"), nullptr);
}

enum class Leave { BackButton, Escape };

class LeaderboardLeaving : public Leaderboard, public ::testing::WithParamInterface<Leave> {};

TEST_P(LeaderboardLeaving, RemovesThePanelAndALaterAnswerFindsNothing)
{
    OpenPanel();
    // The answer comes first because the loader would otherwise cover the back button and swallow
    // the click.
    Answer(Ranking(1));
    if (GetParam() == Leave::BackButton) {
        harness.Extension<Engine::Headless::UiDriver>().Click("BackButton");
    } else {
        harness.PressKey(Engine::Key::Escape);
    }
    harness.RunFrames(3);
    EXPECT_EQ(harness.App().FindNode("LeaderboardController"), nullptr);
    // Decoding another ranking after the panel is gone checks that no handler still reaches for
    // it. Three entries would produce two rows if something were still building them.
    Answer(Ranking(3));
    harness.RunFrames(1);
    EXPECT_EQ(harness.App().FindNode("LeaderboardPlayerView 2"), nullptr);
    EXPECT_FALSE(CanvasUtilities::Instance()->LoaderVisible());
}

// The loader covers the back control while the answer is awaited; Escape still leaves, and
// takes the loader with it.
TEST_F(Leaderboard, EscapeBeforeTheAnswerLeavesNoLoaderBehind)
{
    OpenPanel();
    // Without a visible loader at this point, the last check would prove nothing.
    ASSERT_TRUE(CanvasUtilities::Instance()->LoaderVisible());
    harness.PressKey(Engine::Key::Escape);
    harness.RunFrames(3);
    EXPECT_EQ(harness.App().FindNode("LeaderboardController"), nullptr);
    EXPECT_FALSE(CanvasUtilities::Instance()->LoaderVisible());
}

INSTANTIATE_TEST_SUITE_P(Controls, LeaderboardLeaving, ::testing::Values(Leave::BackButton, Leave::Escape));

} // namespace
} // namespace Tazmerin::Testing
