// Input: per-frame key and pointer transitions, touches, key names and the fake on-screen keyboard.
#include <gtest/gtest.h>

#include "engine/headless/harness.h"

namespace Tazmerin::Engine {
namespace {

using Headless::Harness;

// The three answers Input gives about one key in one frame. The defaulted comparison lets a test
// check them together.
struct KeyFrame {
    bool down, held, up;
    bool operator==(const KeyFrame&) const = default;
};

KeyFrame StateOf(const Input& input, Key key) { return {input.KeyDown(key), input.KeyHeld(key), input.KeyUp(key)}; }

TEST(InputTest, PressedKeyGoesDownThenUpOnTheNextFrame)
{
    Harness harness;
    const Input& input = harness.App().Input();
    // PressKey is a whole tap: the press lands in the next frame and the release in the one after,
    // without a call to ReleaseKey.
    harness.PressKey(Key::Return);
    harness.RunFrames(1);
    EXPECT_EQ(StateOf(input, Key::Return), (KeyFrame{true, true, false}));
    EXPECT_TRUE(input.AnyKeyHeld());
    harness.RunFrames(1);
    EXPECT_EQ(StateOf(input, Key::Return), (KeyFrame{false, false, true}));
    EXPECT_FALSE(input.AnyKeyHeld());
    harness.RunFrames(1);
    EXPECT_EQ(StateOf(input, Key::Return), (KeyFrame{false, false, false}));
}

TEST(InputTest, HeldKeyStaysHeldAndRepeatsDoNotGoDownAgain)
{
    Harness harness;
    Input& input = harness.App().Input();
    harness.HoldKey(Key::Backspace);
    harness.RunFrames(1);
    harness.HoldKey(Key::Backspace); // an auto-repeat press
    harness.RunFrames(1);
    // A second press of a key that is already held is no new transition, so held stays true while
    // down is false.
    EXPECT_EQ(StateOf(input, Key::Backspace), (KeyFrame{false, true, false}));
    harness.ReleaseKey(Key::Backspace);
    harness.RunFrames(1);
    EXPECT_EQ(StateOf(input, Key::Backspace), (KeyFrame{false, false, true}));
}

TEST(InputTest, TextAndPointerLastOneFrame)
{
    Harness harness;
    const Input& input = harness.App().Input();
    harness.TypeText("kedİ");
    harness.MovePointer({100, 200});
    harness.PressPointer();
    harness.RunFrames(1);
    // The İ takes two bytes in UTF-8, so this also shows that multi-byte characters arrive whole.
    EXPECT_EQ(input.TextTyped(), "kedİ");
    EXPECT_TRUE(input.PointerDown());
    EXPECT_EQ(input.PointerPosition(), (Vector2{100, 200}));
    harness.MovePointer({110, 200});
    harness.RunFrames(1);
    EXPECT_EQ(input.TextTyped(), "");
    EXPECT_FALSE(input.PointerDown());
    EXPECT_TRUE(input.PointerHeld());
    // The pointer went from (100, 200) to (110, 200) between the two frames, hence a delta of (10,
    // 0).
    EXPECT_EQ(input.PointerDelta(), (Vector2{10, 0}));
    harness.ReleasePointer();
    harness.RunFrames(1);
    EXPECT_TRUE(input.PointerUp());
    EXPECT_FALSE(input.PointerHeld());
}

TEST(InputTest, TouchesMoveThroughTheirPhases)
{
    Harness harness;
    const Input& input = harness.App().Input();
    harness.BeginTouch(3, {10, 10});
    harness.RunFrames(1);
    // GetTouch takes a position in the list of current touches, not the identifier: touch 3 is the
    // only one, so it is found at 0.
    ASSERT_EQ(input.TouchCount(), 1u);
    EXPECT_EQ(input.GetTouch(0).Phase, TouchPhase::Began);
    harness.RunFrames(1);
    // A touch without a new event goes from Began to Stationary by itself in the next frame.
    EXPECT_EQ(input.GetTouch(0).Phase, TouchPhase::Stationary);
    harness.MoveTouch(3, {20, 10});
    harness.RunFrames(1);
    EXPECT_EQ(input.GetTouch(0).Phase, TouchPhase::Moved);
    EXPECT_EQ(input.GetTouch(0).Position, (Vector2{20, 10}));
    harness.EndTouch(3);
    harness.RunFrames(1);
    // An ended touch stays listed for one frame so that readers can see the Ended phase, and is
    // removed in the next.
    EXPECT_EQ(input.GetTouch(0).Phase, TouchPhase::Ended);
    harness.RunFrames(1);
    EXPECT_EQ(input.TouchCount(), 0u);
}

TEST(InputTest, EveryKeyNameParsesBack)
{
    for (int i = 0; i < static_cast<int>(Key::Count); ++i) {
        const Key key = static_cast<Key>(i);
        // Count is not a real key, so a parse that reports success without writing its result
        // fails the comparison below.
        Key parsed = Key::Count;
        ASSERT_TRUE(ParseKey(KeyName(key), parsed)) << KeyName(key);
        EXPECT_EQ(parsed, key);
    }
    Key unused;
    EXPECT_FALSE(ParseKey("Hyper", unused));
}

TEST(InputTest, FakeKeyboardIsDrivenByTheTestAndClosesWhenDropped)
{
    Harness harness;
    KeyboardService& keyboards = harness.App().Input().Keyboards();
    keyboards.SetInputLineHidden(true);
    EXPECT_TRUE(keyboards.InputLineHidden());
    EXPECT_EQ(harness.Keyboard(), nullptr);

    std::unique_ptr<OnScreenKeyboard> keyboard = keyboards.OpenKeyboard("", KeyboardType::Default);
    // The harness sees the very keyboard the caller owns, so what the test sets through one
    // pointer is read through the other.
    ASSERT_EQ(harness.Keyboard(), keyboard.get());
    EXPECT_EQ(keyboard->Status(), KeyboardStatus::Visible);
    // The trailing space must survive, as the text is handed over untrimmed.
    harness.Keyboard()->SetText("kedi1 ");
    harness.Keyboard()->SetStatus(KeyboardStatus::Done);
    EXPECT_EQ(keyboard->Text(), "kedi1 ");
    EXPECT_EQ(keyboard->Status(), KeyboardStatus::Done);

    keyboard->Close();
    // Closing is enough for the harness to forget the keyboard, even though the caller still owns
    // the object.
    EXPECT_EQ(harness.Keyboard(), nullptr);
    keyboard = keyboards.OpenKeyboard("again", KeyboardType::Default);
    // Dropping a keyboard that is still open must close it too, without an explicit Close.
    keyboard.reset();
    EXPECT_EQ(harness.Keyboard(), nullptr);
}

} // namespace
} // namespace Tazmerin::Engine
