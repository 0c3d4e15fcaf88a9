// The daily bonus after a sign-in: which answers show a panel and which tiles they mark, the
// entrance, and what claiming does with and without an avatar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/headless/ui_driver.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "progression/daily_bonus/daily_bonus_layout.h"
#include "progression/daily_bonus/player_stats_manager.h"
#include "session/event_bus.h"
#include "session/user_data.h"
#include "panel_fixture.h"

namespace Tazmerin::Testing {
namespace {

namespace Responses = TazmerinServer::Common::Packets::Response;

// Raises sign-in answers on the event bus and checks the daily bonus panels that the
// PlayerStatsManager shows for them. SignIn is the way in for every test, and Reached reads the
// look of one day tile. The parameterised suite covers the claim day and its limits, and the
// remaining tests follow the entrance and the claim button. What a claim leaves behind is read
// from the user data, the notice and the recorded channel.
constexpr Engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr Engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

class DailyBonus : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        harness.Build([this](Engine::Node&) { manager = &DailyBonusLayout::AddTo(*content); });
    }

    // Raises the login event directly, without a connection, and returns the newest panel, or null
    // when none is open. If an earlier panel is still open and this answer shows none, the earlier
    // one is returned.
    DailyBonusView* SignIn(std::int16_t claimDay, std::string avatar = {})
    {
        Responses::LoginResponse answer;
        answer.ClaimDay = claimDay;
        answer.UnlockAvatar = std::move(avatar);
        EventBus::OnLogin.Raise(answer);
        harness.RunFrames(1);
        const auto panels = manager->Panels();
        return panels.empty() ? nullptr : panels.back();
    }

    // Tells whether a day tile looks claimed. The check mark is taken to be the tile's last child,
    // so anything added after it in the layout would be read in its place.
    static bool Reached(DailyBonusView& panel, std::size_t day)
    {
        Engine::Image* tile = panel.Days[day].Get();
        Engine::Node& node = tile->GetNode();
        const auto* check = node.Child(node.ChildCount() - 1).GetComponent<Engine::Image>();
        const bool checked = check->GetNode().ActiveInHierarchy();
        const bool marked = tile->Color() == kWhite && checked && check->Color() == kGreen &&
                            node.GetComponent<Engine::CanvasGroup>()->Alpha() == 1.0f;
        // A tile not reached keeps the look it was built with and carries no check at all, so
        // that it cannot be read as claimed.
        const bool waiting = tile->Color() == DailyBonusLayout::kWaitingTint && !checked &&
                             node.GetComponent<Engine::CanvasGroup>()->Alpha() == DailyBonusLayout::kWaitingOpacity;
        // The two looks can't both hold, since one needs the check and the other its absence. What
        // fails here is a mixture, such as a white tile without a check.
        EXPECT_NE(marked, waiting) << "tile " << day + 1 << " is neither marked nor as built";
        return marked;
    }

    PlayerStatsManager* manager = nullptr;
};

struct DayCase {
    const char* Name;
    std::int16_t ClaimDay;
    bool Shown;
    // Number of tiles marked, counted from the first day.
    std::size_t Marked;
};

class DailyBonusDays : public DailyBonus, public ::testing::WithParamInterface<DayCase> {};

TEST_P(DailyBonusDays, MarksTheDaysReached)
{
    DailyBonusView* panel = SignIn(GetParam().ClaimDay);
    // Compares presence with expectation in both directions, so an unwanted panel fails as well as
    // a missing one. The early return below covers the cases where none is expected.
    ASSERT_EQ(panel != nullptr, GetParam().Shown);
    if (panel == nullptr) {
        return;
    }
    ASSERT_EQ(panel->Days.size(), 7u);
    for (std::size_t day = 0; day < panel->Days.size(); ++day) {
        // Days count from 1 and tiles from 0: for claim day 3 the tiles 0, 1 and 2 are marked and
        // tile 3 is not.
        EXPECT_EQ(Reached(*panel, day), day < GetParam().Marked) << "day " << day + 1;
    }
}

// Days 0 and -2 lie below the first day and show nothing. Days 9 and 32767, the largest 16-bit
// value, lie past the seven tiles and must mark all seven without reaching beyond them.
INSTANTIATE_TEST_SUITE_P(Answers, DailyBonusDays,
                         ::testing::Values(DayCase{"Nothing", 0, false, 0}, DayCase{"Negative", -2, false, 0},
                                           DayCase{"FirstDay", 1, true, 1}, DayCase{"ThirdDay", 3, true, 3},
                                           DayCase{"LastTile", 7, true, 7}, DayCase{"PastTheTiles", 9, true, 7},
                                           DayCase{"FarPast", 32767, true, 7}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(DailyBonus, FadesInWithTheTurnSoundAndATurningLight)
{
    DailyBonusView* panel = SignIn(2);
    ASSERT_NE(panel, nullptr);
    // Only the one frame inside SignIn has run, so the fade has barely begun.
    EXPECT_LT(panel->CanvasGroup->Alpha(), 0.1f);
    const auto plays = device.Plays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_TRUE(plays[0].ClipName.starts_with("your_turn_"));
    const float before = panel->BackgroundEffect->LocalEulerAngles().z;
    harness.Run(0.6);
    EXPECT_NEAR(panel->CanvasGroup->Alpha(), 1.0f, 1e-4f);
    // The light turns 100 degrees a second, so 0.6 s gives 60; the tolerance of 3 allows for frame
    // steps.
    EXPECT_NEAR(panel->BackgroundEffect->LocalEulerAngles().z - before, 60.0f, 3.0f);
}

TEST_F(DailyBonus, ClaimingWithoutAnAvatarOnlyClosesThePanel)
{
    DailyBonusView* panel = SignIn(3);
    ASSERT_NE(panel, nullptr);
    harness.Run(0.6);
    harness.Extension<Engine::Headless::UiDriver>().Click("ClaimButton");
    // The panel fades out first and is removed afterwards. At 0.35 s it is invisible but still
    // listed, so its alpha can be read; after the next Run the pointer must not be used.
    harness.Run(0.35);
    ASSERT_EQ(manager->Panels().size(), 1u);
    EXPECT_LT(panel->CanvasGroup->Alpha(), 0.01f);
    harness.Run(0.3);
    EXPECT_TRUE(manager->Panels().empty());
    EXPECT_FALSE(NoticeShown());
    EXPECT_TRUE(UserData::User().UnlockedAvatars.empty());
    // Claiming is local: no message goes out to the server.
    EXPECT_EQ(channel.MessageCount(), 0u);
}

TEST_F(DailyBonus, ClaimingWithAnAvatarCelebratesItOnceAndMakesItSelectable)
{
    DailyBonusView* panel = SignIn(7, "unicorn");
    ASSERT_NE(panel, nullptr);
    panel->OnClaimButtonClicked();
    // The second click comes before any frame has run, while the panel still exists. The list
    // below must hold the name once, not twice.
    panel->OnClaimButtonClicked();
    harness.RunFrames(1);
    EXPECT_TRUE(NoticeShown());
    EXPECT_EQ(UserData::User().UnlockedAvatars, std::vector<std::string>{"unicorn"});
    // Storing the name is enough to make the avatar selectable, because availability is worked out
    // from the user data.
    const auto available = AvatarManager::AvailableAvatars(UserData::User());
    EXPECT_TRUE(std::any_of(available.begin(), available.end(), [](const Avatar* avatar) { return avatar->Name == "unicorn"; }));
    EXPECT_EQ(channel.MessageCount(), 0u);
}

TEST_F(DailyBonus, AnAvatarThisClientDoesNotKnowShowsNoNoticeButIsKept)
{
    DailyBonusView* panel = SignIn(7, "griffin");
    ASSERT_NE(panel, nullptr);
    panel->OnClaimButtonClicked();
    harness.Run(0.6);
    EXPECT_FALSE(NoticeShown());
    EXPECT_TRUE(manager->Panels().empty());
    // The name is kept even though no avatar matches it, so a claim does not depend on the local
    // catalogue.
    EXPECT_EQ(UserData::User().UnlockedAvatars, std::vector<std::string>{"griffin"});
}

TEST_F(DailyBonus, EverySignInWithADayShowsAPanelOfItsOwn)
{
    SignIn(1);
    // The first panel has not been claimed, and a second answer neither replaces nor closes it.
    SignIn(2);
    EXPECT_EQ(manager->Panels().size(), 2u);
}

} // namespace
} // namespace Tazmerin::Testing
