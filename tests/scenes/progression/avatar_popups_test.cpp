// The avatar popups driven like a player: the selection dialog with clicks and keys, and the
// new-avatar notice's timings on the manual clock.
#include <gtest/gtest.h>

#include <optional>

#include "engine/headless/ui_driver.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_context.h"
#include "progression/avatars/avatar_manager.h"
#include "progression/avatars/avatar_popup_templates.h"
#include "progression/avatars/popup_avatar_selection.h"
#include "progression/avatars/select_avatar_popup.h"
#include "ui/popups/popup_manager.h"
#include "unit/audio/sound_fixture.h"

namespace Tazmerin::Testing {
namespace {

// Drives the avatar selection dialog and the new-avatar notice in a headless scene and checks what
// they show after given spans of simulated time. SelectAvatar shows its dialog through a
// PopupManager and records the outcome of the two callbacks in the fixture. NewAvatarNotice starts
// its popup in SetUp, so the clock of each test begins there and successive Run calls add up. Both
// fixtures reset the static AvatarManager in TearDown, so nothing loaded by one test reaches the
// next.
constexpr Engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr Engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

class SelectAvatar : public SoundTest {
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        // The catalogue is static and outlives a test, so it is cleared before loading as well as
        // in TearDown.
        AvatarManager::Reset();
        AvatarManager::LoadAvatars();
        harness.Build([this](Engine::Node& root) {
            manager = &root.AddChild("PopupManager").AddComponent<PopupManager>();
            AvatarPopupTemplates::AddTo(*manager);
        });
        ui = &harness.Extension<Engine::Headless::UiDriver>();
    }
    void TearDown() override
    {
        AvatarManager::Reset();
        SoundTest::TearDown();
    }

    // Shows the dialog, waits until its entrance is over and returns the selection view inside it.
    // Users and unlocked avatars have to be set before this call.
    PopupAvatarSelection& Open()
    {
        auto popup = std::make_shared<SelectAvatarPopup>();
        popup->OnSubmit = [this](int id) { submitted = id; };
        popup->OnCancel = [this] { ++cancels; };
        manager->Show(popup);
        // The bounce test finds the items at full size after two frames and 0.45 s, so 0.6 s
        // leaves them at rest.
        harness.Run(0.6);
        return *popup->Selection();
    }

    static Engine::Color FrameOf(PopupAvatarSelectionItem& item) { return item.Outline->Color(); }

    PopupManager* manager = nullptr;
    Engine::Headless::UiDriver* ui = nullptr;
    // Stays empty until OnSubmit runs, which keeps a submitted id 0 apart from no submission.
    std::optional<int> submitted;
    int cancels = 0;
};

TEST_F(SelectAvatar, ShowsTheAvailableAvatarsWithTheCurrentOneSelected)
{
    UserData::User().AvatarId = 3;
    // Unlocks are stored by name, not by id. Entry 9 is unlocked here, so seven items are
    // expected: ids 0 to 5 and then 9.
    UserData::User().UnlockedAvatars = {AvatarManager::Avatars()[9].Name};
    PopupAvatarSelection& selection = Open();
    const auto items = selection.Items();
    ASSERT_EQ(items.size(), 7u);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int id = items[i]->AvatarId;
        // Position and id agree only for the first six items; position 6 holds id 9. The checks
        // below therefore compare against the id.
        EXPECT_EQ(id, i < 6 ? static_cast<int>(i) : 9);
        EXPECT_EQ(items[i]->Avatar->Sprite(), AvatarManager::GetAvatar(id));
        EXPECT_EQ(FrameOf(*items[i]), id == 3 ? kGreen : kWhite);
        EXPECT_NEAR(items[i]->GetNode().LocalScale().x, id == 3 ? 1.0f : 0.9f, 1e-4f);
    }
    EXPECT_EQ(selection.SelectedAvatarView(), items[3]);
    EXPECT_EQ(selection.SelectedIndex, 3);
}

TEST_F(SelectAvatar, ItemsGrowFromNothingWithABounce)
{
    // Shown without Open, whose 0.6 s would already have passed the entrance this test looks at.
    auto popup = std::make_shared<SelectAvatarPopup>();
    manager->Show(popup);
    harness.RunFrames(2);
    const auto items = popup->Selection()->Items();
    ASSERT_FALSE(items.empty());
    EXPECT_LT(items[0]->GetNode().LocalScale().x, 0.5f);
    harness.Run(0.45);
    // Item 0 settles at 1.0, the size of the selected item, not at the 0.9 of the others.
    EXPECT_NEAR(items[0]->GetNode().LocalScale().x, 1.0f, 1e-4f);
}

TEST_F(SelectAvatar, AClickMovesTheSelectionAndOkReportsIt)
{
    PopupAvatarSelection& selection = Open();
    const auto items = selection.Items();
    ui->Click("Avatar_4");
    // Both items change size after the click, one up to 1.0 and one down to 0.9, so the scales are
    // read once they have settled.
    harness.Run(0.5);
    EXPECT_EQ(selection.SelectedIndex, 4);
    EXPECT_EQ(FrameOf(*items[4]), kGreen);
    EXPECT_EQ(FrameOf(*items[0]), kWhite);
    EXPECT_NEAR(items[4]->GetNode().LocalScale().x, 1.0f, 1e-4f);
    EXPECT_NEAR(items[0]->GetNode().LocalScale().x, 0.9f, 1e-4f);

    harness.PressKey(Engine::Key::Return);
    harness.RunFrames(2);
    EXPECT_EQ(submitted, 4);
    // The submission arrives within two frames, but the dialog needs longer to leave the manager's
    // list.
    harness.Run(1.0);
    EXPECT_TRUE(manager->ShownPopups().empty());
}

TEST_F(SelectAvatar, EscapeCancelsAndReportsNoAvatar)
{
    UserData::User().AvatarId = 2;
    PopupAvatarSelection& selection = Open();
    ASSERT_EQ(selection.Items()[5]->GetNode().Name(), "Avatar_5");
    // Another avatar than the current one is picked first. If Escape submitted the pending choice,
    // submitted would hold 5 instead of staying empty.
    ui->Click("Avatar_5");
    harness.PressKey(Engine::Key::Escape);
    harness.RunFrames(3);
    EXPECT_EQ(submitted, std::nullopt);
    EXPECT_EQ(cancels, 1);
    harness.Run(1.0);
    EXPECT_TRUE(manager->ShownPopups().empty());
}

// Holds one notice for avatar 7, already initialised when the test body starts. The popup pointer
// refers into the scene and must not be used once the notice has been closed.
class NewAvatarNotice : public SoundTest {
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        // Every Run length in these tests is a multiple of this step, so 0.25 s is five frames and
        // 0.55 s is eleven.
        harness.SetStep(0.05);
        harness.Extension<Engine::Headless::UiDriver>();
        harness.Build([this](Engine::Node& root) { popup = AvatarPopupTemplates::NewAvatarUnlocked().Instantiate(root); });
        popup->Init(AvatarManager::GetAvatar(7));
    }
    void TearDown() override
    {
        AvatarManager::Reset();
        SoundTest::TearDown();
    }

    Engine::Node& Close() const { return popup->CloseButton->GetNode(); }
    Engine::Node& Avatar() const { return popup->AvatarImage->GetNode(); }

    NewAvatarUnlockedPopup* popup = nullptr;
};

TEST_F(NewAvatarNotice, PlaysItsSoundAndShowsTheAvatar)
{
    // No time has run yet, so this one play was started during SetUp. The clip name is compared by
    // its beginning only, which leaves the rest of the name free.
    const auto plays = device.Plays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_TRUE(plays[0].ClipName.starts_with("new_avatar_unlocked_"));
    EXPECT_NEAR(plays[0].Volume, 0.25f, 1e-6f);
    EXPECT_EQ(popup->AvatarImage->Sprite(), AvatarManager::GetAvatar(7));
}

TEST_F(NewAvatarNotice, FadesInThenDropsTheTitleThenGrowsTheCloseButton)
{
    harness.Run(0.25);
    // A bound on each side proves the fade is under way at 0.25 s; a popup that appears at once
    // would fail the upper one.
    EXPECT_GT(popup->CanvasGroup->Alpha(), 0.2f);
    EXPECT_LT(popup->CanvasGroup->Alpha(), 0.8f);
    harness.Run(0.3);
    EXPECT_FLOAT_EQ(popup->CanvasGroup->Alpha(), 1.0f);
    harness.Run(0.9); // 1.45 s: the title still moving, the close button not yet visible
    EXPECT_GT(popup->Title->GetNode().AnchoredPosition().y, -80.0f);
    EXPECT_EQ(Close().LocalScale().x, 0.0f);
    // At 1.75 s the title has landed at -80 while the button is between 0 and 1, so the button is
    // caught in the middle of its growth.
    harness.Run(0.3);
    EXPECT_FLOAT_EQ(popup->Title->GetNode().AnchoredPosition().y, -80.0f);
    EXPECT_GT(Close().LocalScale().x, 0.0f);
    EXPECT_LT(Close().LocalScale().x, 1.0f);
    harness.Run(0.3); // 2.05 s
    EXPECT_FLOAT_EQ(Close().LocalScale().x, 1.0f);
}

TEST_F(NewAvatarNotice, TheChestSlidesInAndTheAvatarRisesOutOfIt)
{
    harness.Run(0.55);
    EXPECT_FLOAT_EQ(popup->ChestRect->AnchoredPosition().x, 0.0f);
    // The resting place inside the chest is read from the scene, so the test depends on the
    // movement and not on a layout number.
    const float hidden = Avatar().AnchoredPosition().y;
    harness.Run(0.9); // 1.45 s: still waiting
    EXPECT_FLOAT_EQ(Avatar().AnchoredPosition().y, hidden);
    harness.Run(0.6); // 2.05 s: rising
    EXPECT_GT(Avatar().AnchoredPosition().y, hidden);
    EXPECT_TRUE(popup->rectMask->Enabled());
    harness.Run(0.5); // 2.55 s: risen, the mask off, settling
    EXPECT_FALSE(popup->rectMask->Enabled());
    // The mask goes off while the avatar is still its child; the change of parent comes later. It
    // has to happen before the chest shrinks, or the avatar would shrink along with it.
    EXPECT_EQ(Avatar().Parent(), &popup->rectMask->GetNode());
    harness.Run(0.4); // 2.95 s: settled and out of the chest, which shrinks
    EXPECT_EQ(Avatar().Parent(), &popup->GetNode());
    EXPECT_GT(popup->ChestRect->LocalScale().x, 0.0f);
    // Brings the clock to 3.3 s, when the chest has shrunk away completely.
    harness.Run(0.35);
    EXPECT_FLOAT_EQ(popup->ChestRect->LocalScale().x, 0.0f);
}

TEST_F(NewAvatarNotice, TheOverlayShowsItThroughItsTemplate)
{
    CanvasUtilities* overlay = nullptr;
    harness.Build([&overlay](Engine::Node& root) {
        overlay = &root.AddChild("Overlay").AddComponent<CanvasUtilities>();
        overlay->NewAvatarUnlockedPopup = AvatarPopupTemplates::NewAvatarNotice();
    });
    // The notice from SetUp has already played its sound. Without clearing, the count below would
    // be 2.
    device.ClearEvents();
    // Avatar 8 differs from the 7 of the fixture's notice, so the picture checked below can't have
    // come from that one.
    auto* shown = dynamic_cast<NewAvatarUnlockedPopup*>(overlay->ShowNewAvatarUnlocked(AvatarManager::GetAvatar(8)));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->AvatarImage->Sprite(), AvatarManager::GetAvatar(8));
    EXPECT_EQ(device.Plays().size(), 1u);
}

TEST_F(NewAvatarNotice, TheLightTurnsAHundredDegreesASecond)
{
    harness.Run(1.0);
    // Only the difference between two readings counts, so the starting angle doesn't matter. Two
    // seconds at 100 degrees make 200, and the tolerance of 1 is smaller than the 5 degrees of a
    // single 0.05 s step.
    const float first = popup->BackgroundEffect->LocalEulerAngles().z;
    harness.Run(2.0);
    EXPECT_NEAR(popup->BackgroundEffect->LocalEulerAngles().z - first, 200.0f, 1.0f);
}

TEST_F(NewAvatarNotice, TheCloseButtonStopsEverythingAndRemovesThePopup)
{
    // By 2.2 s the button is fully grown and can be clicked, while the avatar and the chest still
    // have movement ahead of them. Closing therefore interrupts a running sequence.
    harness.Run(2.2);
    auto& ui = harness.Extension<Engine::Headless::UiDriver>();
    ui.Click("NewAvatarUnlockedPopup/CloseButton");
    harness.RunFrames(1);
    EXPECT_EQ(harness.Find("NewAvatarUnlockedPopup"), nullptr);
    // A tween that survived the popup would go on working on nodes that have been removed.
    EXPECT_EQ(Engine::Tweens(harness.App()).Count(), 0u);
}

} // namespace
} // namespace Tazmerin::Testing
