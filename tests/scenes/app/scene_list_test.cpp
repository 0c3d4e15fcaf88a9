// Every registered scene builds and runs on the headless backend without a logged error, and
// the gallery's controls answer a player's clicks and typing.
#include <gtest/gtest.h>

#include <memory>

#include "app/scene_list.h"
#include "net/client_session.h"
#include "engine/headless/harness.h"
#include "engine/headless/ui_driver.h"
#include "engine/services/credential_store.h"
#include "engine/services/log.h"
#include "engine/services/preferences.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "session/user_data.h"
#include "support/client_state.h"
#include "support/temp_dir.h"

namespace Tazmerin {
namespace {

using Engine::Headless::Harness;
using Engine::Headless::UiDriver;

// The parameterised suite loads each scene by name, lets it run for two seconds, then looks at
// what was drawn and what was logged. Its names come from a short-lived harness filled by the same
// RegisterScenes call the tests use, so list and tests agree. The gallery fixture loads one scene
// afresh for each test; clicks go through the UiDriver, keys and text through the harness, and
// results are read back by node path.
class EveryScene : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryScene, BuildsRunsAndDraws)
{
    // The stored settings as the client program gives them, in a folder of the test's own.
    Testing::TempDir stores;
    UserData::Configure(std::make_shared<Engine::Preferences>(stores.Path() / "preferences.json"),
                        std::make_shared<Engine::MemoryCredentialStore>(), "en-US");
    // Capturing starts before the harness exists, so errors logged while scenes are registered and
    // built count as well.
    Engine::ScopedLogCapture log;
    Harness harness;
    RegisterScenes(harness.App(), ClientSession::Current());
    harness.LoadScene(GetParam());
    harness.Run(2.0);
    EXPECT_FALSE(harness.Extension<UiDriver>().Draw().Commands().empty());
    for (const auto& line : log.Lines()) {
        EXPECT_NE(line.Level, Engine::LogLevel::Error) << line.Text;
    }
    Testing::ResetClientStatics();
}

std::vector<std::string> RegisteredScenes()
{
    // This harness serves only to read the names. They are returned by value, so they outlive it.
    Harness harness;
    RegisterScenes(harness.App(), ClientSession::Current());
    return harness.App().Scenes().Names();
}

// The list is evaluated while googletest registers its tests, before a test body runs. A scene
// added to RegisterScenes gets its own case with no change here.
INSTANTIATE_TEST_SUITE_P(Registered, EveryScene, ::testing::ValuesIn(RegisteredScenes()));

TEST(SceneList, HasTheGallery)
{
    const std::vector<std::string> names = RegisteredScenes();
    EXPECT_NE(std::find(names.begin(), names.end(), kGalleryScene), names.end());
}

class GalleryScene : public ::testing::Test {
protected:
    GalleryScene()
    {
        RegisterScenes(harness.App(), ClientSession::Current());
        harness.LoadScene(kGalleryScene);
        harness.RunFrames(2);
    }
    std::string TextOf(std::string_view path) { return harness.Get<Engine::Text>(path).GetText(); }

    Harness harness;
    // Must stay below harness: members are initialised in declaration order, and this reference is
    // taken from it.
    UiDriver& ui = harness.Extension<UiDriver>();
};

TEST_F(GalleryScene, ThePressButtonCountsAndTheDisabledOneDoesNothing)
{
    ui.Click("PressButton");
    ui.Click("PressButton");
    // Clicked last, so that a click getting through would turn the expected 2 into 3.
    ui.Click("DisabledButton");
    EXPECT_EQ(TextOf("PressCount"), "Pressed 2 times");
}

TEST_F(GalleryScene, TogglesAreExclusiveAndTheSliderShowsItsValue)
{
    EXPECT_TRUE(harness.Get<Engine::Toggle>("NormalToggle").IsOn());
    ui.Click("FastToggle");
    EXPECT_TRUE(harness.Get<Engine::Toggle>("FastToggle").IsOn());
    EXPECT_FALSE(harness.Get<Engine::Toggle>("NormalToggle").IsOn());
    EXPECT_EQ(TextOf("SliderValue"), "Volume 70%");
    // A single click, without a drag, moves the value from 70% to 50%.
    ui.Click("Slider");
    EXPECT_EQ(TextOf("SliderValue"), "Volume 50%");
}

TEST_F(GalleryScene, TheNameFieldTakesTurkishTextAndThePasswordIsMasked)
{
    ui.Click("NameField");
    harness.TypeText("Çığ İş");
    harness.RunFrames(1);
    // The last letter takes two bytes in UTF-8, so Backspace has to remove a whole code point to
    // leave "Çığ İ".
    harness.PressKey(Engine::Key::Backspace);
    harness.RunFrames(2);
    EXPECT_EQ(TextOf("NameField/Text"), "Çığ İ");
    EXPECT_EQ(TextOf("PasswordField/Text"), "***********");
}

} // namespace
} // namespace Tazmerin
