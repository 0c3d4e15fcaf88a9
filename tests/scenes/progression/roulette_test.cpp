// The roulette box driven like a player against a recorded connection: the boxes growing in,
// the owned avatars in colour, the price check, the draw with its notice and the late colouring,
// the controls while a request is out, and leaving the panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/headless/ui_driver.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "progression/roulette/roulette_layout.h"
#include "protocol/requests.h"
#include "session/user_data.h"
#include "support/shown_popups.h"
#include "panel_fixture.h"

namespace Tazmerin::Testing {
namespace {

namespace Requests = TazmerinServer::Common::Packets::Request;
namespace Responses = TazmerinServer::Common::Packets::Response;

// Expected tints of the avatar pictures: black turns a picture into a silhouette, white leaves it
// in its own colours.
constexpr Engine::Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};
constexpr Engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// A box of catalogue avatars by name.
WheelOfFortuneBoxScriptable Box(std::int16_t id, std::int32_t price, const std::vector<std::string>& names)
{
    WheelOfFortuneBoxScriptable box;
    box.Id = id;
    box.Name = "Box " + std::to_string(id);
    box.Price = price;
    // Walking the names on the outside keeps the box in the order given here and not in catalogue
    // order, which the colour checks rely on. A name missing from the catalogue adds nothing and
    // raises no error, so a typing mistake yields a smaller box. The catalogue must already be
    // loaded, which PanelTest::SetUp does.
    for (const std::string& name : names) {
        for (const Avatar& avatar : AvatarManager::Avatars()) {
            if (avatar.Name == name) {
                box.BoxContainer.push_back(avatar);
            }
        }
    }
    return box;
}

// Where a test needs emeralds or owned avatars, it writes them to UserData before it opens the
// panel. A draw then starts by a click or by a direct call to RouletteSkin, and Answer supplies
// the server's reply.
class Roulette : public PanelTest {
protected:
    RouletteBehaviour& OpenWith(std::vector<WheelOfFortuneBoxScriptable> boxes)
    {
        RouletteBehaviour& panel = Open<RouletteBehaviour>(RouletteLayout::Panel(std::move(boxes)));
        harness.RunFrames(1);
        return panel;
    }
    // View index and box id differ by one: view 0 is box 1 at price 15, view 1 is box 2 at 25 and
    // view 2 is box 3 at 40. The first box holds three avatars and the others two, so the length
    // of the list shows which kind of box is on display.
    RouletteBehaviour& OpenThree()
    {
        return OpenWith({Box(1, 15, {"pig", "mouse", "dog"}), Box(2, 25, {"panda", "lion"}), Box(3, 40, {"robot", "ghost"})});
    }

    // Reads x alone and takes it for the whole scale.
    static float ScaleOf(WheelOfFortuneBoxView* view) { return view->GetNode().LocalScale().x; }
    static float OpacityOf(WheelOfFortuneBoxView* view) { return view->CanvasGroup->Alpha(); }
    static bool Marked(WheelOfFortuneBoxView* view) { return view->Selection->ActiveSelf(); }
    // The colours come in the order of the shown pictures, which is the order of the names passed
    // to Box.
    static std::vector<Engine::Color> Colours(const RouletteBehaviour& panel)
    {
        std::vector<Engine::Color> colours;
        for (Engine::Image* image : panel.ContentImages()) {
            colours.push_back(image->Color());
        }
        return colours;
    }
    std::string PriceLabel() { return harness.Get("PriceText").GetComponent<Engine::Text>()->GetText(); }
};

TEST_F(Roulette, BoxesGrowInATenthOfASecondApartWithTheFirstSelected)
{
    RouletteBehaviour& panel = OpenThree();
    const auto views = panel.Views();
    ASSERT_EQ(views.size(), 3u);
    // The checks fall at about 0.05, 0.15 and 0.75 seconds. Boxes start 0.1 seconds apart, so at
    // the first check one is growing, at the second two are, and by the last the growth has ended.
    harness.Run(0.05);
    EXPECT_GT(ScaleOf(views[0]), 0.0f);
    // Exact equality works here because a box that has not started still has scale zero. Finished
    // animations are compared with a tolerance.
    EXPECT_EQ(ScaleOf(views[1]), 0.0f);
    EXPECT_EQ(ScaleOf(views[2]), 0.0f);
    harness.Run(0.1);
    EXPECT_GT(ScaleOf(views[1]), 0.0f);
    EXPECT_EQ(ScaleOf(views[2]), 0.0f);
    harness.Run(0.6);
    EXPECT_NEAR(ScaleOf(views[0]), 1.0f, 1e-4f);
    EXPECT_NEAR(OpacityOf(views[0]), 1.0f, 1e-4f);
    EXPECT_TRUE(Marked(views[0]));
    // Boxes that are not selected settle at the panel's own resting values, so the test follows if
    // those constants change.
    for (WheelOfFortuneBoxView* other : {views[1], views[2]}) {
        EXPECT_NEAR(ScaleOf(other), RouletteBehaviour::kRestingScale, 1e-4f);
        EXPECT_NEAR(OpacityOf(other), RouletteBehaviour::kRestingOpacity, 1e-4f);
        EXPECT_FALSE(Marked(other));
    }
    EXPECT_EQ(panel.Selected(), views[0]);
    EXPECT_EQ(panel.SelectedId(), 1);
    EXPECT_EQ(PriceLabel(), "15");
    EXPECT_EQ(views[1]->Text->GetText(), "25");
    EXPECT_TRUE(panel.Parts().StartRouletteButton->GetNode().ActiveSelf());
}

TEST_F(Roulette, SelectingAnotherBoxLetsTheFirstGoAndShowsItsAvatars)
{
    RouletteBehaviour& panel = OpenThree();
    // Lets the opening animation end first, so that the scales read later come from the selection
    // alone.
    harness.Run(0.6);
    const auto views = panel.Views();
    // The number in the node name counts from zero, so this is the third box, with id 3 and price
    // 40.
    harness.Extension<Engine::Headless::UiDriver>().Click("WheelOfFortuneBoxView 2");
    harness.Run(0.5);
    EXPECT_EQ(panel.Selected(), views[2]);
    EXPECT_EQ(panel.SelectedId(), 3);
    EXPECT_EQ(PriceLabel(), "40");
    EXPECT_NEAR(ScaleOf(views[0]), RouletteBehaviour::kRestingScale, 1e-4f);
    EXPECT_NEAR(OpacityOf(views[0]), RouletteBehaviour::kRestingOpacity, 1e-4f);
    EXPECT_FALSE(Marked(views[0]));
    EXPECT_NEAR(ScaleOf(views[2]), 1.0f, 1e-4f);
    // The list is replaced and not extended: three pictures of the first box give way to two of
    // the third.
    ASSERT_EQ(panel.ContentImages().size(), 2u);
    EXPECT_EQ(panel.ContentImages()[0]->Sprite(), AvatarManager::GetAvatarByName("robot"));
}

// Expected follows the box order pig, mouse, dog, whatever the order of Unlocked.
struct OwnershipCase {
    const char* Name;
    std::vector<std::string> Unlocked;
    std::vector<Engine::Color> Expected;
};

class RouletteOwnership : public Roulette, public ::testing::WithParamInterface<OwnershipCase> {};

TEST_P(RouletteOwnership, OwnedAvatarsShowInColourAndTheOthersAsSilhouettes)
{
    // Set before opening, because the colours are read right after the panel's first frame.
    UserData::User().UnlockedAvatars = GetParam().Unlocked;
    RouletteBehaviour& panel = OpenWith({Box(1, 15, {"pig", "mouse", "dog"})});
    EXPECT_EQ(Colours(panel), GetParam().Expected);
}

// "AllOwned" lists the avatars in another order than the box, so matching has to go by name. In
// "OneOwned" the panda is not in this box and changes nothing, while the mouse colours the middle
// picture.
INSTANTIATE_TEST_SUITE_P(Boxes, RouletteOwnership,
                         ::testing::Values(OwnershipCase{"AllOwned", {"dog", "pig", "mouse"}, {kWhite, kWhite, kWhite}},
                                           OwnershipCase{"NoneOwned", {}, {kBlack, kBlack, kBlack}},
                                           OwnershipCase{"OneOwned", {"panda", "mouse"}, {kBlack, kWhite, kBlack}}),
                         [](const auto& info) { return std::string(info.param.Name); });

struct PriceCase {
    const char* Name;
    std::int32_t Emeralds;
    bool Sent;
};

class RoulettePrice : public Roulette, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(RoulettePrice, TheExactPriceIsEnoughAndOneLessIsRefusedWithTheMessage)
{
    UserData::User().EmeraldCount = GetParam().Emeralds;
    RouletteBehaviour& panel = OpenThree();
    // No box is clicked, so the draw applies to the first one, which is selected on opening and
    // costs 15.
    harness.Run(0.5);
    harness.Extension<Engine::Headless::UiDriver>().Click("StartRouletteButton");
    harness.RunFrames(3);
    const auto sent = channel.Sent<Requests::UnlockAvatarRequest>();
    if (GetParam().Sent) {
        ASSERT_EQ(sent.size(), 1u);
        // The request carries the id of the box, 1, and not its view index, 0.
        EXPECT_EQ(sent[0].Id, 1);
        EXPECT_TRUE(ShownMessages().empty());
        EXPECT_TRUE(panel.AwaitingAnswer());
    } else {
        // Too few emeralds are caught in the client: the message appears and no request is sent.
        EXPECT_TRUE(sent.empty());
        EXPECT_EQ(ShownMessages(), std::vector<std::string>{Language::Get("BOX_DONTHAVEENOUGHCOINS")});
        EXPECT_FALSE(panel.AwaitingAnswer());
    }
    // Nothing is deducted here: the server's answer carries the count.
    EXPECT_EQ(UserData::User().EmeraldCount, GetParam().Emeralds);
}

// The pair 15 and 14 pins the comparison at the price of 15: an equal amount passes and one less
// fails.
INSTANTIATE_TEST_SUITE_P(Emeralds, RoulettePrice,
                         ::testing::Values(PriceCase{"ExactPrice", 15, true}, PriceCase{"OneLess", 14, false},
                                           PriceCase{"Plenty", 200, true}, PriceCase{"None", 0, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Roulette, ADrawIsCelebratedAndColouredOnceItIsOutOfTheChestAndCanThenBeChosen)
{
    UserData::User().EmeraldCount = 20;
    RouletteBehaviour& panel = OpenThree();
    harness.Run(0.5);
    // The direct call takes effect at once, so the locked controls can be checked without running
    // a frame.
    panel.RouletteSkin();
    EXPECT_FALSE(panel.Parts().StartRouletteButton->Interactable());
    EXPECT_FALSE(panel.Parts().BackButton->GetNode().ActiveSelf());

    // The new count of 5, which is 20 less the price of 15, is taken from the reply.
    Answer(Responses::UnlockAvatarResponse{.EmeraldCount = 5, .UnlockedAvatar = "mouse"});
    EXPECT_TRUE(NoticeShown());
    EXPECT_EQ(UserData::User().EmeraldCount, 5);
    EXPECT_TRUE(panel.Parts().StartRouletteButton->Interactable());
    EXPECT_TRUE(panel.Parts().BackButton->GetNode().ActiveSelf());
    EXPECT_EQ(UserData::User().UnlockedAvatars, std::vector<std::string>{"mouse"});
    // The avatar already belongs to the user here, yet its picture must stay black, so the list is
    // not simply redrawn from the user's data.
    EXPECT_EQ(Colours(panel), (std::vector<Engine::Color>{kBlack, kBlack, kBlack}));
    // The chest stays shut until the avatar rises out of it; the list keeps the secret till then.
    const double out = NewAvatarUnlockedPopup::kRiseDelaySeconds + NewAvatarUnlockedPopup::kRiseSeconds;
    // The two runs bracket the moment of colouring: 0.1 seconds before it the mouse is still
    // black, and 0.05 seconds after it the mouse is white.
    harness.Run(out - 0.1);
    EXPECT_EQ(Colours(panel)[1], kBlack);
    harness.Run(0.15);
    EXPECT_EQ(Colours(panel), (std::vector<Engine::Color>{kBlack, kWhite, kBlack}));

    const auto available = AvatarManager::AvailableAvatars(UserData::User());
    EXPECT_TRUE(std::any_of(available.begin(), available.end(), [](const Avatar* avatar) { return avatar->Name == "mouse"; }));
}

TEST_F(Roulette, ACompleteBoxCannotBeOpenedAndSaysSo)
{
    UserData::User().EmeraldCount = 200;
    // These two are the whole content of box 2. With 200 emeralds in hand, the price cannot be the
    // reason for the refusal below.
    UserData::User().UnlockedAvatars = {"panda", "lion"};
    RouletteBehaviour& panel = OpenThree();
    harness.Run(0.5);
    auto& ui = harness.Extension<Engine::Headless::UiDriver>();
    EXPECT_TRUE(panel.Parts().StartRouletteButton->Interactable());
    EXPECT_FALSE(harness.Get("CompleteText").ActiveInHierarchy());

    ui.Click("WheelOfFortuneBoxView 1");
    harness.RunFrames(3);
    EXPECT_FALSE(panel.Parts().StartRouletteButton->Interactable());
    ASSERT_TRUE(harness.Get("CompleteText").ActiveInHierarchy());
    EXPECT_EQ(harness.Get<Engine::Text>("CompleteText").GetText(), Language::Get("AVATAR_BOX_COMPLETE"));
    // The click tries the disabled button and the direct call goes round it, so RouletteSkin
    // itself has to refuse a complete box.
    ui.Click("StartRouletteButton");
    panel.RouletteSkin();
    harness.RunFrames(3);
    EXPECT_TRUE(channel.Sent<Requests::UnlockAvatarRequest>().empty());

    // Another box that still has avatars to give can be opened again.
    ui.Click("WheelOfFortuneBoxView 2");
    harness.RunFrames(3);
    EXPECT_TRUE(panel.Parts().StartRouletteButton->Interactable());
    EXPECT_FALSE(harness.Get("CompleteText").ActiveInHierarchy());
}

TEST_F(Roulette, DrawingTheLastAvatarOfABoxCompletesIt)
{
    UserData::User().EmeraldCount = 50;
    // Only the mouse is missing from the first box, so the draw below finishes it. The price of 15
    // takes the count from 50 to 35.
    UserData::User().UnlockedAvatars = {"pig", "dog"};
    RouletteBehaviour& panel = OpenThree();
    harness.Run(0.5);
    panel.RouletteSkin();
    ASSERT_EQ(channel.Sent<Requests::UnlockAvatarRequest>().size(), 1u);
    Answer(Responses::UnlockAvatarResponse{.EmeraldCount = 35, .UnlockedAvatar = "mouse"});
    EXPECT_FALSE(panel.AwaitingAnswer());
    EXPECT_TRUE(panel.Parts().BackButton->GetNode().ActiveSelf());
    // The wait is over and the back button returns, but the start button stays disabled because
    // nothing is left to draw. This holds straight after the answer, without waiting for the late
    // colouring.
    EXPECT_FALSE(panel.Parts().StartRouletteButton->Interactable());
    EXPECT_TRUE(harness.Get("CompleteText").ActiveInHierarchy());
}

TEST_F(Roulette, ARefusalGivesTheControlsBack)
{
    UserData::User().EmeraldCount = 20;
    RouletteBehaviour& panel = OpenThree();
    harness.Run(0.5);
    panel.RouletteSkin();
    ASSERT_TRUE(panel.AwaitingAnswer());
    // The failure path must release the controls too. While a request is out the back button is
    // hidden and Escape does nothing, so a missed release would trap the player in the panel.
    Answer(Responses::FailedOperationResponse{.Error = "NOT_ENOUGH_EMERALDS"});
    EXPECT_FALSE(panel.AwaitingAnswer());
    EXPECT_TRUE(panel.Parts().StartRouletteButton->Interactable());
    EXPECT_TRUE(panel.Parts().BackButton->GetNode().ActiveSelf());
}

TEST_F(Roulette, AnAvatarThisClientDoesNotKnowIsRecordedWithoutANotice)
{
    UserData::User().EmeraldCount = 20;
    RouletteBehaviour& panel = OpenThree();
    harness.Run(0.5);
    panel.RouletteSkin();
    // The name is not in this client's catalogue. It is still stored with the user, so the
    // server's record is kept, but there is no picture to announce or to colour.
    Answer(Responses::UnlockAvatarResponse{.EmeraldCount = 5, .UnlockedAvatar = "griffin"});
    harness.Run(1.0);
    EXPECT_FALSE(NoticeShown());
    EXPECT_FALSE(panel.AwaitingAnswer());
    EXPECT_EQ(UserData::User().UnlockedAvatars, std::vector<std::string>{"griffin"});
    EXPECT_EQ(Colours(panel), (std::vector<Engine::Color>{kBlack, kBlack, kBlack}));
}

TEST_F(Roulette, AnAnswerAfterAnotherBoxWasSelectedColoursOnlyWhatIsShown)
{
    UserData::User().EmeraldCount = 20;
    RouletteBehaviour& panel = OpenThree();
    harness.Run(0.5);
    panel.RouletteSkin();
    // Selecting stays possible while a request is out, so the answer can arrive when another box
    // is on display.
    harness.Extension<Engine::Headless::UiDriver>().Click("WheelOfFortuneBoxView 1");
    harness.RunFrames(3);
    Answer(Responses::UnlockAvatarResponse{.EmeraldCount = 5, .UnlockedAvatar = "mouse"});
    // Runs past the colouring delay, so a late change would have happened by now. The mouse was
    // the second picture of box 1; colouring by remembered position would wrongly light up the
    // lion, the second picture of box 2.
    harness.Run(RouletteBehaviour::kColourDelaySeconds + 0.5);
    EXPECT_EQ(Colours(panel), (std::vector<Engine::Color>{kBlack, kBlack}));
    EXPECT_EQ(UserData::User().UnlockedAvatars, std::vector<std::string>{"mouse"});
}

enum class Leave { BackButton, Escape };

class RouletteLeaving : public Roulette, public ::testing::WithParamInterface<Leave> {};

TEST_P(RouletteLeaving, RemovesThePanel)
{
    OpenThree();
    // No request is out in this test, so both ways of leaving are open.
    harness.Run(0.5);
    if (GetParam() == Leave::BackButton) {
        harness.Extension<Engine::Headless::UiDriver>().Click("BackButton");
    } else {
        harness.PressKey(Engine::Key::Escape);
    }
    harness.RunFrames(3);
    EXPECT_EQ(harness.App().FindNode("RouletteBehaviour"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Controls, RouletteLeaving, ::testing::Values(Leave::BackButton, Leave::Escape));

TEST_F(Roulette, EscapeWaitsWhileARequestIsOut)
{
    UserData::User().EmeraldCount = 20;
    // The request goes out right after the first frame, while the boxes are still growing. Escape
    // then has to be ignored, just as the back button is hidden during the wait.
    OpenThree().RouletteSkin();
    harness.PressKey(Engine::Key::Escape);
    harness.RunFrames(3);
    EXPECT_NE(harness.App().FindNode("RouletteBehaviour"), nullptr);
}

} // namespace
} // namespace Tazmerin::Testing
