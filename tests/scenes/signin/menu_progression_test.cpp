// The main menu's entries to the progression panels: the roulette box and the leaderboard
// buttons make their panels, and each panel's back control or Escape removes it.
#include <gtest/gtest.h>

#include "engine/core/node.h"
#include "engine/headless/harness.h"
#include "engine/headless/ui_driver.h"
#include "engine/services/resources.h"
#include "engine/services/url_opener.h"
#include "net/network_room_event_listener.h"
#include "progression/leaderboard/leaderboard_controller.h"
#include "protocol/requests.h"
#include "session/localization/language.h"
#include "session/user_data.h"
#include "signin/menu_controller.h"
#include "signin/signin_scenes.h"
#include "support/client_state.h"
#include "support/recording_channel.h"
#include "ui/overlay/canvas_utilities.h"

namespace Tazmerin::Testing {
namespace {

// Opens a progression panel from the main menu by clicking its button, then takes it away again by
// the panel's back button or with Escape. A case names the button node, the panel node and the way
// back. The fixture loads the menu for a user who is already signed in, with a recording channel
// behind it, and the test raises the leaderboard's answer on the same listener the scene was built
// with. Frames are run after an input before the tree is read, since panels are looked up by name
// in the live scene.
struct EntryCase {
    const char* Name;
    const char* Button;
    const char* Panel;
    bool Escape;
};

class MenuProgression : public ClientStateTest, public ::testing::WithParamInterface<EntryCase> {
protected:
    void SetUp() override
    {
        ClientStateTest::SetUp();
        // The returned value is empty when the table loaded. A failed ASSERT in SetUp also keeps
        // the test body from running.
        ASSERT_TRUE(Language::Initialize(Engine::Resources::DefaultRoot() / "localization" / "Localization.csv").empty());
        // The throttle belongs to the class, not to an instance, so without the reset the second
        // leaderboard case could start with what the first one left.
        LeaderboardController::ResetThrottle();
        harness.Build([](Engine::Node& root) { root.AddChild("Overlay").AddComponent<CanvasUtilities>(); });
        harness.RegisterScene("Menu", [this](Engine::Node& root) {
            BuildMenuScene(root, {"tazmerinadmin", "", &urls, &listener, &channel});
        });
        // Set before the scene loads, so that the menu already finds a signed-in user when it
        // starts.
        UserData::User().UserName = "ayse";
        UserData::LoggedIn = true;
        harness.LoadScene("Menu");
        harness.RunFrames(2);
    }

    Engine::Headless::Harness harness;
    RecordingChannel channel;
    // Takes the channel in its initialiser, so the channel has to be declared above it.
    NetworkRoomEventListener listener{channel};
    Engine::RecordingUrlOpener urls;
};

TEST_P(MenuProgression, TheButtonMakesThePanelAndItsBackControlRemovesIt)
{
    auto& ui = harness.Extension<Engine::Headless::UiDriver>();
    ui.Click(GetParam().Button);
    harness.RunFrames(3);
    Engine::Node* panel = harness.App().FindNode(GetParam().Panel);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Parent(), harness.App().FindNode("LeaderboardContent"));
    // The leaderboard's answer takes its loader away, so that its back control can be reached.
    const TazmerinServer::Common::Packets::Response::LeaderboardResponse ranking;
    listener.OnLeaderboard.Raise(ranking);
    if (GetParam().Escape) {
        harness.PressKey(Engine::Key::Escape);
    } else {
        ui.Click(std::string(GetParam().Panel) + "/Panel/BackButton");
    }
    harness.RunFrames(3);
    EXPECT_EQ(harness.App().FindNode(GetParam().Panel), nullptr);
    EXPECT_TRUE(harness.Get("MenuPanel").ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Entries, MenuProgression,
                         ::testing::Values(EntryCase{"RouletteBack", "RouletteButton", "RouletteBehaviour", false},
                                           EntryCase{"RouletteEscape", "RouletteButton", "RouletteBehaviour", true},
                                           EntryCase{"LeaderboardBack", "LeaderboardButton", "LeaderboardController", false},
                                           EntryCase{"LeaderboardEscape", "LeaderboardButton", "LeaderboardController", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace Tazmerin::Testing
