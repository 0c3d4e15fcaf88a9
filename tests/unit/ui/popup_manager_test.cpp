// The popup manager with message popups, driven by keys on the headless harness: stacking,
// which popup receives the keys, OnSubmit before hiding, and the end-of-frame reset; and the
// overlay's loader, kept once for the whole run.
#include "ui/popups/popup_manager.h"

#include <gtest/gtest.h>

#include "engine/headless/harness.h"
#include "ui/localization/language.h"
#include "ui/overlay/canvas_utilities.h"
#include "ui/popups/message_popup.h"

namespace {

using Tazmerin::Engine::Key;

// Gives each test a fresh harness with one scene that holds a popup manager. The language table is
// static state outside the fixture, so SetUp installs it and TearDown resets it for the next test.
class PopupManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed before the scene loads, so that the button text comes from this small table
        // and not from a file.
        Language::Use(LocalizationTable::Parse("key,en,tr\nPOPUP_OK,OK,Tamam\n"));
        harness.RegisterScene("Scene", [this](Tazmerin::Engine::Node& root) {
            manager = &root.AddChild("PopupManager").AddComponent<PopupManager>();
        });
        harness.LoadScene("Scene");
    }
    void TearDown() override { Language::Reset(); }

    // The callback holds the list by reference, so the caller's vector must outlive the popup's
    // last submit.
    std::shared_ptr<MessagePopup> Message(const std::string& text, std::vector<std::string>& submitted)
    {
        auto popup = std::make_shared<MessagePopup>(text);
        // The callback captures a raw pointer on purpose: a shared_ptr stored in the popup's own
        // OnSubmit would make the popup own itself and never be freed.
        popup->OnSubmit = [&submitted, text, popup = popup.get()] {
            // Still shown while its callback runs.
            EXPECT_EQ(PopupManager::Instance()->ShownPopups().back().get(), popup);
            submitted.push_back(text);
        };
        return popup;
    }

    Tazmerin::Engine::Headless::Harness harness;
    PopupManager* manager = nullptr;
};

TEST_F(PopupManagerTest, TheLastPopupTakesTheKeysAndTheOneBelowWaitsForItsButton)
{
    std::vector<std::string> submitted;
    auto first = Message("first", submitted);
    auto second = Message("second", submitted);
    manager->Show(first);
    manager->Show(second);
    EXPECT_EQ(manager->ShownPopups().size(), 2u);
    EXPECT_EQ(first->OkMessage(), "OK");

    // Both popups are on show, but only the one shown last may react: "second" is submitted and
    // "first" stays in the list.
    harness.PressKey(Key::Return);
    harness.RunFrames(2);
    EXPECT_EQ(submitted, std::vector<std::string>{"second"});
    ASSERT_EQ(manager->ShownPopups().size(), 1u);
    // Active turns false although one popup is still listed. Closing the top popup does not hand
    // the keys to the one below.
    EXPECT_FALSE(PopupManager::Active());

    // With no popup active, the key must neither submit nor close the remaining one.
    harness.PressKey(Key::Escape);
    harness.RunFrames(2);
    EXPECT_EQ(submitted, std::vector<std::string>{"second"});
    EXPECT_EQ(manager->ShownPopups().size(), 1u);

    // Submitting directly runs the callback and takes the popup off the list within the call, with
    // no frame in between; only its container node lingers.
    first->Submit();
    EXPECT_EQ(submitted, (std::vector<std::string>{"second", "first"}));
    EXPECT_TRUE(manager->ShownPopups().empty());
    // Its container fades out and goes 0.3 seconds later.
    EXPECT_NE(harness.Find("PopupContainer"), nullptr);
    // Slightly longer than the 0.3 second fade, so that rounding in the frame times cannot leave
    // the container there.
    harness.Run(0.32);
    EXPECT_EQ(harness.Find("PopupContainer"), nullptr);
}

TEST_F(PopupManagerTest, TheMessageShorthandShowsOnTheSceneManager)
{
    PopupManager::Show("Sunucu bakımda");
    ASSERT_EQ(manager->ShownPopups().size(), 1u);
    // The cast is to a reference, so a popup of another type throws std::bad_cast and fails the
    // test.
    EXPECT_EQ(dynamic_cast<MessagePopup&>(*manager->ShownPopups()[0]).Message(), "Sunucu bakımda");
    EXPECT_TRUE(PopupManager::Active());
    harness.PressKey(Key::KeypadEnter);
    harness.RunFrames(2);
    EXPECT_TRUE(manager->ShownPopups().empty());
}

TEST_F(PopupManagerTest, TheOverlayStaysAcrossScenesAndACopyRemovesItself)
{
    // The first overlay registers itself as the instance; its pointer is kept to compare with
    // after the scene change.
    harness.Build([](Tazmerin::Engine::Node& root) { root.AddChild("Overlay").AddComponent<CanvasUtilities>(); });
    CanvasUtilities* overlay = CanvasUtilities::Instance();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->LoaderVisible());
    CanvasUtilities::Toggle(true, "Connecting");
    EXPECT_TRUE(overlay->LoaderVisible());
    EXPECT_EQ(overlay->LoaderText(), "Connecting");

    harness.LoadScene("Scene");
    // A second overlay in the reloaded scene must give way to the first, whose loader is still
    // showing "Connecting".
    harness.Build([](Tazmerin::Engine::Node& root) { root.AddChild("Overlay").AddComponent<CanvasUtilities>(); });
    // The copy's node is looked for only after a frame has run, which gives its removal time to
    // take effect.
    harness.RunFrames(1);
    EXPECT_EQ(CanvasUtilities::Instance(), overlay);
    EXPECT_EQ(overlay->LoaderText(), "Connecting");
    EXPECT_EQ(harness.SceneRoot().Find("Overlay"), nullptr);
    CanvasUtilities::Toggle(false, "");
    EXPECT_FALSE(overlay->LoaderVisible());
}

} // namespace
