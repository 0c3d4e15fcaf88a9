// The headless harness drives a small screen the way a player would: keys, typed text, the
// on-screen keyboard, time; and later modules hang their own helpers on it.
#include <gtest/gtest.h>

#include "engine/headless/harness.h"

namespace Tazmerin::Engine {
namespace {

using Headless::Harness;

// A word entry in miniature: letter keys append, Backspace removes, Return submits, Escape
// hides the panel; submitting shows a banner for two real seconds.
class WordBox : public Behaviour {
public:
    Node* Banner = nullptr;
    std::string Word;
    Event<const std::string&> OnSubmit;

protected:
    void Update() override
    {
        const Input& input = App().Input();
        if (input.KeyDown(Key::Return) || input.KeyDown(Key::KeypadEnter)) {
            OnSubmit.Raise(Word);
            StartCoroutine(ShowBanner());
            Word.clear();
            return;
        }
        for (Key key : {Key::Q, Key::W, Key::E, Key::K, Key::D, Key::I}) {
            if (input.KeyDown(key)) {
                Word += KeyName(key);
            }
        }
        Word += input.TextTyped();
        if (input.KeyDown(Key::Backspace) && !Word.empty()) {
            Word.pop_back();
        }
        if (input.KeyDown(Key::Escape)) {
            GetNode().SetActive(false);
        }
    }

private:
    Coroutine ShowBanner()
    {
        Banner->SetActive(true);
        co_await WaitForSecondsRealtime(2.0);
        Banner->SetActive(false);
    }
};

void BuildWordScene(Node& root)
{
    Node& panel = root.AddChild("Panel");
    Node& banner = root.AddChild("Banner");
    banner.SetActive(false);
    panel.AddComponent<WordBox>().Banner = &banner;
}

class HarnessTest : public ::testing::Test {
protected:
    HarnessTest()
    {
        harness.RegisterScene("Words", BuildWordScene);
        harness.LoadScene("Words");
    }
    WordBox& box() { return harness.Get<WordBox>("Panel"); }

    Harness harness;
};

TEST_F(HarnessTest, KeysInOneFrameAndTypedTextBuildTheWord)
{
    harness.PressKey(Key::W);
    harness.PressKey(Key::Q);
    harness.RunFrames(1);
    EXPECT_EQ(box().Word, "QW"); // scanned in the box's order, not the order pressed
    harness.TypeText("ğü");
    harness.RunFrames(1);
    EXPECT_EQ(box().Word, "QWğü");
}

TEST_F(HarnessTest, SubmittingRaisesTheWordAndShowsTheBannerForTwoRealSeconds)
{
    std::vector<std::string> submitted;
    Subscription onSubmit = box().OnSubmit.Subscribe([&](const std::string& word) { submitted.push_back(word); });
    harness.PressKey(Key::K);
    harness.RunFrames(2);
    harness.Time().SetTimeScale(0.0f); // real-time waits ignore the scale
    harness.PressKey(Key::KeypadEnter);
    harness.RunFrames(1);
    EXPECT_EQ(submitted, std::vector<std::string>{"K"});
    EXPECT_TRUE(harness.Get("Banner").ActiveSelf());
    harness.Run(1.9);
    EXPECT_TRUE(harness.Get("Banner").ActiveSelf());
    harness.Run(0.2);
    EXPECT_FALSE(harness.Get("Banner").ActiveSelf());
}

TEST_F(HarnessTest, HeldKeyIsHeldUntilReleasedAndEscapeHidesThePanel)
{
    harness.HoldKey(Key::Backspace);
    harness.RunFrames(3);
    EXPECT_TRUE(harness.App().Input().KeyHeld(Key::Backspace));
    harness.ReleaseKey(Key::Backspace);
    harness.PressKey(Key::Escape);
    harness.RunFrames(1);
    EXPECT_FALSE(harness.Get("Panel").ActiveInHierarchy());
}

TEST_F(HarnessTest, ClickAndDragPressOnNodeCentres)
{
    Node& left = harness.SceneRoot().AddChild("Left");
    left.SetAnchoredPosition({-200, 0});
    Node& right = harness.SceneRoot().AddChild("Right");
    right.SetAnchoredPosition({200, 0});
    const Input& input = harness.App().Input();

    harness.Click("Left");
    harness.RunFrames(1);
    EXPECT_TRUE(input.PointerDown());
    EXPECT_EQ(input.PointerPosition(), (Vector2{440, 360}));
    harness.RunFrames(1);
    EXPECT_TRUE(input.PointerUp());

    harness.Drag("Left", "Right", 4);
    harness.RunFrames(3);
    EXPECT_TRUE(input.PointerHeld());
    EXPECT_EQ(input.PointerPosition(), (Vector2{640, 360}));
    harness.RunFrames(2);
    EXPECT_EQ(input.PointerPosition(), (Vector2{840, 360}));
    harness.RunFrames(1);
    EXPECT_TRUE(input.PointerUp());
    EXPECT_THROW(harness.Click("Nowhere"), std::runtime_error);
}

// What a later module adds: here, a counter of rendered frames kept by a frame hook.
struct FrameCounter {
    explicit FrameCounter(Harness& harness)
        : hook(harness.App().AddFrameHook(FramePhase::PreRender, [this] { ++frames; }))
    {
    }
    int frames = 0;
    Subscription hook;
};

TEST_F(HarnessTest, ExtensionsLiveOncePerHarness)
{
    harness.Extension<FrameCounter>();
    harness.RunFrames(3);
    EXPECT_EQ(harness.Extension<FrameCounter>().frames, 3);
    EXPECT_EQ(&harness.Extension<FrameCounter>(), &harness.Extension<FrameCounter>());
}

} // namespace
} // namespace Tazmerin::Engine
