// The window keys of the whole run on the headless harness: F11 switches fullscreen and stores
// it, F12 writes a screenshot into the pictures folder and a banner says where (or that it
// failed), and a changed UI scale reaches the window once, a fullscreen switch leaving its size.
#include <gtest/gtest.h>

#include <regex>

#include "engine/script/frame_capture.h"
#include "engine/services/credential_store.h"
#include "engine/services/display.h"
#include "engine/services/preferences.h"
#include "engine/ui/text.h"
#include "scenes/ui/ui_scene.h"
#include "session/user_data.h"
#include "support/temp_dir.h"
#include "ui/overlay/display_controls.h"

namespace Tazmerin::Testing {
namespace {

using Engine::Key;

// Stands in for the window. The flag keeps only the last state, while the counter and the list
// keep every call, so a test can tell two switches from none and one scale from a repeated one.
class RecordingDisplay final : public Engine::Display {
public:
    bool Fullscreen() const override { return fullscreen; }
    void SetFullscreen(bool on) override
    {
        fullscreen = on;
        ++fullscreenSwitches;
    }
    void SetWindowScale(float scale) override { scales.push_back(scale); }

    bool fullscreen = false;
    int fullscreenSwitches = 0;
    std::vector<float> scales;
};

// Writes no file: it holds each request until the test calls its done by hand, with an empty
// string for success or an error text for failure.
class RecordingCapture final : public Engine::FrameCapture {
public:
    void CaptureNextFrame(std::filesystem::path file, Done done) override { requests.push_back({std::move(file), std::move(done)}); }

    struct Request {
        std::filesystem::path file;
        Done done;
    };
    std::vector<Request> requests;
};

class DisplayControlsScene : public UiScene {
protected:
    void SetUp() override
    {
        UiScene::SetUp();
        // Has to follow UiScene::SetUp, which installs a table without the screenshot keys and
        // would replace this one.
        Language::Use(LocalizationTable::Parse("key,en,tr\n"
                                               "SCREENSHOT_SAVED,Screenshot saved: {0},Ekran görüntüsü kaydedildi: {0}\n"
                                               "SCREENSHOT_FAILED,The screenshot could not be saved: {0},Kaydedilemedi: {0}\n"));
        Language::SelectLocale(0);
        UserData::Reset();
        UserData::Configure(std::make_shared<Engine::Preferences>(folder / "preferences.json"),
                            std::make_shared<Engine::MemoryCredentialStore>(), "en-US");
        harness.Build([](Engine::Node& root) { root.AddChild("Overlay").AddComponent<CanvasUtilities>(); });
        // Built last because it takes the stored UI scale as its starting value, so the user data
        // must be configured by then. That starting value is not sent to the window: the F11 test
        // expects no scale at all.
        controls.emplace(harness.App(), display, capture, folder / "Pictures" / "Tazmerin", UserData::UIScale());
    }
    void TearDown() override
    {
        // Destroyed by hand while the user data and client statics are still set up; left to the
        // fixture's destructor, it would outlive both resets.
        controls.reset();
        UserData::Reset();
        UiScene::TearDown();
    }

    // Gathers the banners currently under the overlay, so comparing the whole list also proves
    // that no extra banner appeared.
    std::vector<std::string> BannerTexts() const
    {
        std::vector<std::string> texts;
        for (NotificationPopup* banner : CanvasUtilities::Instance()->GetNode().GetComponentsInChildren<NotificationPopup>()) {
            texts.push_back(banner->Text->GetText());
        }
        return texts;
    }

    TempDir folder;
    RecordingDisplay display;
    RecordingCapture capture;
    // Optional because it can only be built in SetUp, once the overlay and user data exist.
    std::optional<DisplayControls> controls;
};

TEST_F(DisplayControlsScene, F11SwitchesFullscreenBackAndForthAndStoresIt)
{
    harness.PressKey(Key::F11);
    harness.RunFrames(2);
    EXPECT_TRUE(display.fullscreen);
    EXPECT_TRUE(UserData::Fullscreen());
    harness.PressKey(Key::F11);
    harness.RunFrames(2);
    EXPECT_FALSE(display.fullscreen);
    EXPECT_FALSE(UserData::Fullscreen());
    // The flag ends where it began, so the count is what shows that each press switched exactly
    // once.
    EXPECT_EQ(display.fullscreenSwitches, 2);
    EXPECT_TRUE(display.scales.empty()) << "switching fullscreen leaves the window's size alone";
}

TEST_F(DisplayControlsScene, F12SavesIntoThePicturesFolderAndABannerSaysWhere)
{
    harness.PressKey(Key::F12);
    harness.RunFrames(2);
    ASSERT_EQ(capture.requests.size(), 1u);
    const std::filesystem::path file = capture.requests[0].file;
    EXPECT_EQ(file.parent_path(), folder / "Pictures" / "Tazmerin");
    EXPECT_TRUE(std::filesystem::is_directory(file.parent_path())) << "the folder is made first";
    // The time comes from the real clock, so only the shape of the name is checked. The match
    // covers the whole name and would reject a "-2" suffix, which a fresh folder never needs.
    EXPECT_TRUE(std::regex_match(file.filename().string(),
                                 std::regex(R"(tazmerin-\d{4}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2}\.png)")))
        << file;

    capture.requests[0].done("");
    harness.RunFrames(2);
    EXPECT_EQ(BannerTexts(), (std::vector<std::string>{"Screenshot saved: " + file.string()}));
}

TEST_F(DisplayControlsScene, AScreenshotThatCannotBeWrittenSaysSo)
{
    harness.PressKey(Key::F12);
    harness.RunFrames(2);
    ASSERT_EQ(capture.requests.size(), 1u);
    capture.requests[0].done("No space left on device");
    harness.RunFrames(2);
    // The banner names the file, not the error text passed to done.
    EXPECT_EQ(BannerTexts(), (std::vector<std::string>{"The screenshot could not be saved: " +
                                                       capture.requests[0].file.string()}));
}

TEST_F(DisplayControlsScene, APicturesFolderThatCannotBeMadeIsReportedAndNothingIsCaptured)
{
    // A regular file already named Pictures makes creating Pictures/Tazmerin fail, because its
    // parent is not a directory.
    TempDir::Write(folder / "Pictures", "a file where the folder should be");
    harness.PressKey(Key::F12);
    harness.RunFrames(2);
    EXPECT_TRUE(capture.requests.empty());
    ASSERT_EQ(BannerTexts().size(), 1u);
    EXPECT_NE(BannerTexts()[0].find("could not be saved"), std::string::npos);
}

TEST_F(DisplayControlsScene, AChangedScaleReachesTheWindowOnce)
{
    UserData::SetUIScale(130);
    EventBus::OnDisplayChanged.Raise();
    EventBus::OnDisplayChanged.Raise(); // nothing new the second time
    ASSERT_EQ(display.scales.size(), 1u);
    // The stored scale is a percentage and the window takes a factor: 130 becomes 1.3.
    EXPECT_FLOAT_EQ(display.scales[0], 1.3f);
    EXPECT_EQ(display.fullscreenSwitches, 0);
}

TEST(DisplayControlsFiles, AScreenshotNeverOverwritesAnother)
{
    TempDir folder;
    // Both calls get the same second, so only the file already on disk can make the names differ.
    const std::time_t now = 1'800'000'000;
    const std::filesystem::path first = DisplayControls::ScreenshotFile(folder.Path(), now);
    TempDir::Write(first, "png");
    const std::filesystem::path second = DisplayControls::ScreenshotFile(folder.Path(), now);
    EXPECT_NE(first, second);
    // The suffix goes before the extension: name.png is followed by name-2.png.
    EXPECT_EQ(second.stem().string(), first.stem().string() + "-2");
}

} // namespace
} // namespace Tazmerin::Testing
