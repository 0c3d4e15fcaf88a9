// The overlay above every scene: the loader (text, fade, one spin, hidden at once), notification
// banners on real time (stacked while several are up, each with its own life), the level-up notice, the End
// key's pause label, the icon and game-mode catalogues and the new-avatar notice.
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/time.h"
#include "engine/services/sprite.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/text.h"
#include "scenes/ui/ui_scene.h"

namespace Tazmerin::Testing {
namespace {

using Engine::Key;

// Puts the overlay component into the popup scene and checks what it shows as harness time passes.
// SetUp builds the overlay after the base scene has loaded and keeps the pointer from Instance(),
// on which the tests then work. A test acts through a call, a key press or a raised event, runs
// the harness for a chosen time, and reads back text, positions and active state. Raw banner
// pointers are used while a banner is up; weak references tell when it has been destroyed.
class OverlayScene : public UiScene {
protected:
    void SetUp() override
    {
        // The base goes first: it loads the language table and the scene that the overlay is added
        // to.
        UiScene::SetUp();
        harness.Build([](Engine::Node& root) { root.AddChild("Overlay").AddComponent<CanvasUtilities>(); });
        overlay = CanvasUtilities::Instance();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use overlay
        // without checking it.
        ASSERT_NE(overlay, nullptr);
    }

    // Searches the node tree on every call, so a destroyed banner drops out of the count.
    std::vector<NotificationPopup*> Banners() const { return overlay->GetNode().GetComponentsInChildren<NotificationPopup>(); }
    Engine::Node& Loader() const { return overlay->Loader.Group->GetNode(); }
    Engine::Node& Spinner() const { return *overlay->Loader.Spinner; }

    CanvasUtilities* overlay = nullptr;
};

TEST_F(OverlayScene, ALoaderShownTwiceHasTheNewTextAndOneSpin)
{
    EXPECT_FALSE(Loader().ActiveSelf());
    CanvasUtilities::Toggle(true, "Connecting...");
    CanvasUtilities::Toggle(true, "Signing in...");
    EXPECT_TRUE(Loader().ActiveSelf());
    EXPECT_EQ(overlay->Loader.Text->GetText(), "Signing in...");
    // The extra 0.05 s puts the check just past the end of the fade.
    harness.Run(overlay->Loader.FadeTime + 0.05);
    EXPECT_FLOAT_EQ(overlay->Loader.Group->Alpha(), 1.0f);

    // A turn every half second, relative to where it was, and only one spin at work.
    const float angle = Spinner().LocalEulerAngles().z;
    harness.Run(0.25);
    // Adding 360 before fmod keeps the result positive when the angle has wrapped: from 300 to 120
    // gives 120 - 300 + 360 = 180. Two spins at work would add up to a full turn and give about 0.
    EXPECT_NEAR(std::fmod(Spinner().LocalEulerAngles().z - angle + 360.0f, 360.0f), 180.0f, 1.0f);
    // DOKill returns how many tweens it stopped, so 1 shows that the second Toggle did not add
    // another spin.
    EXPECT_EQ(Engine::DOKill(Spinner()), 1);
}

TEST_F(OverlayScene, HidingTheLoaderIsImmediateWhateverTheFade)
{
    // With a fade this long, a hide that faded would still be active at the checks. No frame runs
    // in this test, so both calls must take effect before they return.
    overlay->Loader.FadeTime = 5.0f;
    CanvasUtilities::Toggle(true, "Loading", true);
    EXPECT_FLOAT_EQ(overlay->Loader.Group->Alpha(), 1.0f);
    CanvasUtilities::Toggle(false, "");
    EXPECT_FALSE(Loader().ActiveSelf());
    EXPECT_FALSE(overlay->LoaderVisible());
}

TEST_F(OverlayScene, TwoNotificationsStackAndEachLeavesAfterItsOwnTime)
{
    // Real time: a slowed or stopped game clock changes nothing.
    harness.Time().SetTimeScale(0.0f);
    NotificationPopup* first = overlay->ShowNotification("first", 2);
    harness.Run(1.0);
    NotificationPopup* second = overlay->ShowNotification("<b>second</b>", 2);
    // The banners destroy themselves during the runs below, so their end is checked through weak
    // references, not the raw pointers.
    const Engine::Weak<NotificationPopup> firstAlive = first;
    const Engine::Weak<NotificationPopup> secondAlive = second;
    EXPECT_EQ(first->Text->GetText(), "first");
    EXPECT_EQ(second->Text->GetText(), "<b>second</b>");
    // Rich text is off, so the tags in the message stay visible as typed.
    EXPECT_FALSE(second->Text->RichText());

    // Gives the second banner time to reach its resting place; the first is then 1.35 s old.
    harness.Run(0.35);
    ASSERT_EQ(Banners().size(), 2u);
    // The second stands below the first, a whole banner and a gap lower: neither covers the other.
    EXPECT_EQ(first->GetNode().AnchoredPosition(), NotificationPopup::kShownPosition);
    const float step = second->StackStep;
    EXPECT_GE(step, second->GetNode().Size().y);
    EXPECT_EQ(second->GetNode().AnchoredPosition(), (NotificationPopup::kShownPosition - Engine::Vector2{0.0f, step}));

    harness.Run(0.9); // 2.25 s after the first
    EXPECT_TRUE(firstAlive);
    // A two-second banner is up at 2.25 s and gone at 2.35 s, so its node outlives the requested
    // time by about 0.3 s.
    harness.Run(0.1); // 2.35 s
    EXPECT_FALSE(firstAlive);
    EXPECT_TRUE(secondAlive);
    harness.Run(0.9); // 2.25 s after the second
    EXPECT_TRUE(secondAlive);
    harness.Run(0.1);
    EXPECT_FALSE(secondAlive);
}

TEST_F(OverlayScene, ARowIsFreeAgainOnceItsBannerHasGone)
{
    const Engine::Weak<NotificationPopup> first = overlay->ShowNotification("first", 1);
    harness.Run(0.5);
    const Engine::Weak<NotificationPopup> second = overlay->ShowNotification("second", 3);
    harness.Run(1.0); // the first has gone, the second is still up in the row below
    ASSERT_FALSE(first);
    ASSERT_TRUE(second);
    // Rows count from 0 at the top, and the second was shown while the first held row 0.
    EXPECT_EQ(second->Row(), 1);
    NotificationPopup* third = overlay->ShowNotification("third", 1);
    EXPECT_EQ(third->Row(), 0);
    NotificationPopup* fourth = overlay->ShowNotification("fourth", 1);
    // Row 0 now belongs to the third and row 1 to the second, so the lowest free row is 2.
    EXPECT_EQ(fourth->Row(), 2);
    harness.Run(0.35);
    EXPECT_EQ(third->GetNode().AnchoredPosition(), NotificationPopup::kShownPosition);
    // The second keeps its row while the others come and go.
    harness.Run(1.0);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetNode().AnchoredPosition(), (NotificationPopup::kShownPosition - Engine::Vector2{0.0f, second->StackStep}));
    // The second was shown at 0.5 s and the clock is now at 3.85 s, so it is 3.35 s old, past its
    // three seconds and its exit.
    harness.Run(1.0);
    EXPECT_FALSE(second);
}

TEST_F(OverlayScene, ALevelChangeShowsTheLevelUpNoticeForThreeSeconds)
{
    // Nothing calls the overlay here: the banner must come from its own subscription to the event.
    // The expected text is the LEVEL_UP row of the test table with 7 in place of {0}.
    EventBus::OnLevelChanged.Raise(7);
    ASSERT_EQ(Banners().size(), 1u);
    const Engine::Weak<NotificationPopup> banner = Banners()[0];
    EXPECT_EQ(banner->Text->GetText(), "Level 7!");
    harness.Run(3.25);
    EXPECT_TRUE(banner);
    harness.Run(0.1);
    EXPECT_FALSE(banner);
}

TEST_F(OverlayScene, EndSwitchesTheCornerLabelAndNothingElse)
{
    // The loader is up so that its text can be seen to stay the same while the corner label
    // changes.
    CanvasUtilities::Toggle(true, "Waiting", true);
    harness.RunFrames(1);
    EXPECT_EQ(overlay->IdText->GetText(), "[0.99v]");
    harness.PressKey(Key::End);
    harness.RunFrames(1);
    EXPECT_EQ(overlay->IdText->GetText(), "PAUSED");
    // This flag is static and outlives the scene; the base TearDown clears it even when a check
    // stops the test early.
    EXPECT_TRUE(CanvasUtilities::SimulatePause);
    EXPECT_EQ(overlay->LoaderText(), "Waiting");
    harness.RunFrames(1);
    harness.PressKey(Key::End);
    harness.RunFrames(1);
    EXPECT_EQ(overlay->IdText->GetText(), "[0.99v]");
    EXPECT_FALSE(CanvasUtilities::SimulatePause);
}

TEST_F(OverlayScene, IconsAndGameModesComeFromTheCatalogues)
{
    for (SpriteTag tag : {SpriteTag::ENGLISHICON, SpriteTag::TURKISHICON, SpriteTag::FRENCHICON, SpriteTag::PORTUGUESEICON, SpriteTag::SPANISHICON}) {
        ASSERT_NE(overlay->GetSprite(tag), nullptr);
    }
    EXPECT_NE(overlay->GetSprite(SpriteTag::ENGLISHICON), overlay->GetSprite(SpriteTag::TURKISHICON));
    // The lookup reads the current list: with its entry erased, a tag gives null and not some
    // other icon.
    std::erase_if(overlay->GlobalSprites, [](const SpritePackage& package) { return package.Tag == SpriteTag::TURKISHICON; });
    EXPECT_EQ(overlay->GetSprite(SpriteTag::TURKISHICON), nullptr);

    ASSERT_EQ(overlay->GameModes.size(), 2u);
    EXPECT_EQ(overlay->GameMode(0)->Name, "GAMETYPE_WORDBOMB");
    EXPECT_EQ(overlay->GameMode(1)->Description, "GAMETYPE_WHEEL_INFO");
    EXPECT_NE(overlay->GameMode(1)->Image, nullptr);
    // An index equal to the size is answered with null, not with an out-of-range access.
    EXPECT_EQ(overlay->GameMode(2), nullptr);
}

// Keeps the sprite passed to Initialize so that the test can compare it with the one it handed to
// the overlay.
class RecordingNotice final : public NewAvatarNotice {
public:
    void Initialize(std::shared_ptr<Engine::Sprite> avatar) override { Avatar = std::move(avatar); }
    std::shared_ptr<Engine::Sprite> Avatar;
};

TEST_F(OverlayScene, TheNewAvatarNoticeIsBuiltFromTheScenesTemplate)
{
    auto picture = Engine::Sprite::FromPngFile("lang_en", TAZMERIN_ASSETS_DIR "/icons/lang_en.png");
    ASSERT_TRUE(picture);
    // Without a template there is nothing to build, and the call returns null.
    EXPECT_EQ(overlay->ShowNewAvatarUnlocked(picture.Value), nullptr);

    // The template is a factory: it gets the parent node and returns the new component as its base
    // type, hence the dynamic_cast below.
    overlay->NewAvatarUnlockedPopup = Engine::Template<NewAvatarNotice>(
        [](Engine::Node& parent) -> NewAvatarNotice& { return parent.AddChild("Notice").AddComponent<RecordingNotice>(); });
    auto* notice = dynamic_cast<RecordingNotice*>(overlay->ShowNewAvatarUnlocked(picture.Value));
    ASSERT_NE(notice, nullptr);
    // Comparing shared pointers checks that it is the same sprite object, not an equal copy.
    EXPECT_EQ(notice->Avatar, picture.Value);
    EXPECT_EQ(notice->GetNode().Parent(), &overlay->GetNode());
}

} // namespace
} // namespace Tazmerin::Testing
