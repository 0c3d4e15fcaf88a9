// The letter wheel driven like a player's pointer: letters on the circle, a press and a drag
// over letters spelling a word, going back one letter, a letter never used twice, a release
// handing the word over, another player's word lit up, and the wheel ignoring the pointer while
// the local player is not on turn.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "audio/sound_manager.h"
#include "engine/core/node.h"
#include "engine/headless/harness.h"
#include "engine/headless/recording_audio_device.h"
#include "engine/headless/ui_driver.h"
#include "engine/services/resources.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "match/radial_input_layout.h"
#include "match/radial_view.h"
#include "session/localization/language.h"

namespace Tazmerin::Testing {
namespace {

using Engine::Vector2;

// The wheel is built around this point. Its connections store line ends relative to the centre, so
// the tests subtract kCentre from a screen position before comparing.
constexpr Vector2 kCentre{640.0f, 360.0f};

// Wheel coordinates go through shares of the screen, so they agree to a rounding error.
void ExpectNear(Vector2 actual, Vector2 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 0.01f);
    EXPECT_NEAR(actual.y, expected.y, 0.01f);
}

// Holds a lone wheel with no match around it. Each test calls Turn to lay out letters, drives the
// pointer or touches through the harness one frame at a time, then reads both the wheel's own
// state and the nodes in the scene.
class RadialWheel : public ::testing::Test {
protected:
    // The strings and sounds are in place before the wheel is instantiated, and one frame runs so
    // that a test starts from a wheel that has already been updated.
    void SetUp() override
    {
        Language::Use(LocalizationTable::Parse("key,en,tr\nRADIAL_SHUFFLE,Shuffle,Karıştır\n"));
        Language::SelectLocale(0);
        SoundManager::Configure(harness.App(), device, resources);
        SoundManager::LoadSounds();
        harness.Build([this](Engine::Node& root) { wheel = RadialInputLayout::Wheel(kCentre).Instantiate(root); });
        harness.RunFrames(1);
    }
    // TouchInput, SoundManager and Language are static and outlive the fixture. Without this a
    // phone test would leave later tests reading touches, and SoundManager would stay configured
    // with an app and a device that are gone.
    void TearDown() override
    {
        RadialInputController::TouchInput = false;
        SoundManager::Reset();
        Language::Reset();
    }

    // A turn: the letters placed and grown to full size.
    void Turn(const char* letters, bool myTurn)
    {
        wheel->ShowLetters(letters);
        wheel->SetInteractable(myTurn);
        // Long enough for the letters to reach full scale; the quarter-turn test relies on this
        // when it expects a scale of exactly 1.
        harness.Run(0.4);
    }

    // The n-th wheel letter (in creation order) showing this character.
    RadialLetterView& Letter(const std::string& character, int nth = 0)
    {
        for (const auto& letter : wheel->Letters()) {
            // The count drops only on a matching character, because && skips the right side
            // otherwise. For "ANNE" with nth 1, A leaves it alone, the first N lowers it to 0 and
            // the second N is returned.
            if (letter->Letter == character && nth-- == 0) {
                return *letter.Get();
            }
        }
        throw std::runtime_error("no letter " + character);
    }
    static Vector2 Centre(const RadialLetterView& view) { return view.GetNode().WorldCenter(); }

    void Press(const RadialLetterView& view)
    {
        // The pointer moves before the button goes down, so the press lands on the letter and not
        // where the pointer last stood.
        harness.MovePointer(Centre(view));
        harness.PressPointer();
        harness.RunFrames(1);
    }
    void MoveTo(Vector2 point)
    {
        harness.MovePointer(point);
        harness.RunFrames(1);
    }
    void MoveTo(const RadialLetterView& view) { MoveTo(Centre(view)); }
    void Release()
    {
        harness.ReleasePointer();
        harness.RunFrames(1);
    }
    // Press on the first character of `path` and drag over the rest (each the first such letter
    // not yet passed in the path), without releasing.
    void Spell(const std::vector<RadialLetterView*>& path)
    {
        // The path needs at least one letter, since front() on an empty vector is undefined. Every
        // further letter gets a frame of its own, so the wheel sees the pointer stop on each.
        Press(*path.front());
        for (std::size_t i = 1; i < path.size(); ++i) {
            MoveTo(*path[i]);
        }
    }

    int VisibleIndicators() const
    {
        int visible = 0;
        for (const auto& part : wheel->Parts().FillObjects) {
            visible += part->ActiveSelf() ? 1 : 0;
        }
        return visible;
    }
    int Lines() const
    {
        // Counts the active line nodes in the scene, which is separate from Connections(), the
        // wheel's own list. The release test checks both.
        int lines = 0;
        for (Engine::Node& line : harness.Get("RadialLines").Children()) {
            lines += line.ActiveSelf() ? 1 : 0;
        }
        return lines;
    }
    bool Chosen(const RadialLetterView& view) const
    {
        // Both colours must match, so a letter with only its background or only its text changed
        // does not count as chosen.
        return view.Background->Color() == view.BackgroundPointerEnterColor && view.Text->Color() == view.TextPointerEnterColor;
    }
    std::vector<float> BlupPitches() const
    {
        // Pitches come back in the order played, with other sounds such as the button click left
        // out.
        std::vector<float> pitches;
        for (const auto& play : device.Plays()) {
            if (play.ClipName.find("blup") != std::string::npos) {
                pitches.push_back(play.Pitch);
            }
        }
        return pitches;
    }

    // Declared first because ui is initialised from it and the device reads its clock through the
    // lambda. Members are destroyed in reverse order, so the harness also outlives them both.
    Engine::Headless::Harness harness;
    Engine::Headless::UiDriver& ui = harness.Extension<Engine::Headless::UiDriver>();
    Engine::Headless::RecordingAudioDevice device{[this] { return harness.Backend().ManualTime().Now(); }};
    Engine::Resources resources;
    RadialInputController* wheel = nullptr;
};

TEST_F(RadialWheel, FourLettersStandAQuarterTurnApartTheFirstOnTheHorizontalAxis)
{
    Turn("KEDİ", true);

    Engine::Node& content = harness.Get("RadialLetters");
    // İ takes two bytes in UTF-8, so four children show that the word is split by character and
    // not by byte.
    ASSERT_EQ(content.ChildCount(), 4u);
    // A sorted collection, because the test fixes where the places are but not which letter stands
    // in which.
    std::multiset<std::string> shown;
    for (std::size_t i = 0; i < content.ChildCount(); ++i) {
        Engine::Node& child = content.Child(i);
        const Vector2 at = child.AnchoredPosition();
        EXPECT_NEAR(at.Length(), content.GetComponent<RadialView>()->Radius, 0.01f);
        const float degrees = std::atan2(at.y, at.x) / Engine::kDegreesToRadians;
        // atan2 gives -180 to 180 degrees, so a full turn is added and the remainder taken. The
        // fourth letter, for example, comes out at -90 and becomes 270, which is 90 times 3.
        EXPECT_NEAR(std::fmod(degrees + 360.0f, 360.0f), 90.0f * static_cast<float>(i), 0.01f) << "letter " << i;
        const auto& view = *child.GetComponent<RadialLetterView>();
        EXPECT_EQ(view.Index, static_cast<int>(i));
        EXPECT_EQ(view.Text->GetText(), view.Letter);
        EXPECT_FLOAT_EQ(child.LocalScale().x, 1.0f);
        shown.insert(view.Letter);
    }
    EXPECT_EQ(shown, (std::multiset<std::string>{"D", "E", "K", "İ"}));
}

TEST_F(RadialWheel, ANewTurnReplacesTheLettersAtOnce)
{
    Turn("ABCDE", true);
    Turn("XYZ", true);

    // The list and the scene are checked apart: old letter nodes left under RadialLetters would
    // show only in the second count.
    EXPECT_EQ(wheel->Letters().size(), 3u);
    EXPECT_EQ(harness.Get("RadialLetters").ChildCount(), 3u);
}

TEST_F(RadialWheel, DraggingOverLettersSpellsAWordWithALineBetweenEachAndOneToThePointer)
{
    Turn("CAT", true);
    RadialLetterView& c = Letter("C");
    RadialLetterView& a = Letter("A");
    Spell({&c, &a});
    const Vector2 pointer = kCentre + Vector2{5.0f, -7.0f};
    MoveTo(pointer);

    EXPECT_EQ(wheel->Output(), "CA");
    EXPECT_EQ(wheel->Parts().OutputText->GetText(), "CA");
    EXPECT_FALSE(wheel->Sent());
    EXPECT_EQ(VisibleIndicators(), 2);
    // While dragging there is one connection per chosen letter: C's line is fixed to A, and A's
    // line is still open and ends at the pointer, here (5, -7) from the centre.
    ASSERT_EQ(wheel->Connections().size(), 2u);
    const LineConnection& first = wheel->Connections()[0];
    const LineConnection& last = wheel->Connections()[1];
    ExpectNear(first.BeginPos, Centre(c) - kCentre);
    ExpectNear(first.EndPos, Centre(a) - kCentre);
    ExpectNear(last.BeginPos, Centre(a) - kCentre);
    ExpectNear(last.EndPos, pointer - kCentre);
    EXPECT_EQ(first.LineRenderer->startPoint, first.BeginPos);
    EXPECT_EQ(last.LineRenderer->endPoint, last.EndPos);
    EXPECT_EQ(Lines(), 2);
    EXPECT_TRUE(Chosen(c));
    EXPECT_TRUE(Chosen(a));
    EXPECT_FALSE(Chosen(Letter("T")));
    // Each chosen letter sounds once, the second at a higher pitch than the first.
    EXPECT_EQ(BlupPitches(), (std::vector<float>{0.5f, 1.0f}));
}

TEST_F(RadialWheel, GoingBackOneLetterLetsTheLastOneGo)
{
    Turn("ABC", true);
    RadialLetterView& a = Letter("A");
    RadialLetterView& b = Letter("B");
    RadialLetterView& c = Letter("C");
    Spell({&a, &b, &c});
    ASSERT_EQ(wheel->Output(), "ABC");

    // B is the letter before the last, so reaching it again takes C back: three letters,
    // indicators and lines become two.
    MoveTo(b);

    EXPECT_EQ(wheel->Output(), "AB");
    EXPECT_EQ(VisibleIndicators(), 2);
    EXPECT_EQ(Lines(), 2);
    EXPECT_FALSE(Chosen(c));
    EXPECT_TRUE(Chosen(b));
    // The line of B follows the pointer again.
    MoveTo(kCentre);
    // The pointer is at the centre, so the open end relative to it is zero.
    ExpectNear(wheel->Connections().back().EndPos, Vector2{});
}

TEST_F(RadialWheel, ALetterFurtherBackIsNeverChosenAgain)
{
    Turn("ABC", true);
    RadialLetterView& a = Letter("A");
    Spell({&a, &Letter("B"), &Letter("C")});

    // Going by way of the centre keeps the pointer off B, where it would take C back. A is two
    // letters behind the end, so reaching it changes nothing.
    MoveTo(kCentre);
    MoveTo(a);

    EXPECT_EQ(wheel->Output(), "ABC");
    EXPECT_EQ(wheel->Connections().size(), 3u);
    EXPECT_EQ(VisibleIndicators(), 3);
}

TEST_F(RadialWheel, AWordWithALetterTwiceTakesBothWheelLettersOnceEach)
{
    Turn("ANNE", true);
    // The two Ns are separate wheel letters. A wheel that compared characters would refuse the
    // second as already used and stop at "AN".
    RadialLetterView& firstN = Letter("N", 0);
    RadialLetterView& secondN = Letter("N", 1);
    Spell({&Letter("A"), &firstN, &secondN, &Letter("E")});
    ASSERT_EQ(wheel->Output(), "ANNE");

    // Over the first N again, which is neither new nor the one before the last.
    MoveTo(kCentre);
    MoveTo(firstN);

    EXPECT_EQ(wheel->Output(), "ANNE");
    EXPECT_EQ(wheel->Connections().size(), 4u);
}

TEST_F(RadialWheel, ReleasingHandsTheWordOverAndClearsTheWheel)
{
    Turn("DOG", true);
    Spell({&Letter("D"), &Letter("O"), &Letter("G")});

    Release();

    EXPECT_TRUE(wheel->Sent());
    // The word stays readable after the release, while the connections and highlights are cleared.
    EXPECT_EQ(wheel->Output(), "DOG");
    EXPECT_TRUE(wheel->Connections().empty());
    EXPECT_EQ(VisibleIndicators(), 0);
    EXPECT_FALSE(Chosen(Letter("G")));
    // The connections are already empty; the line nodes get one more frame before they are
    // counted.
    harness.RunFrames(1);
    EXPECT_EQ(Lines(), 0);
}

TEST_F(RadialWheel, APressReleasedWithoutMovingSendsAOneLetterWord)
{
    Turn("DOG", true);
    // No move follows, so the press itself has to choose the letter.
    Press(Letter("O"));
    Release();

    // The word entry submits only words of two letters or more.
    EXPECT_TRUE(wheel->Sent());
    EXPECT_EQ(wheel->Output(), "O");
    EXPECT_TRUE(wheel->Connections().empty());
}

TEST_F(RadialWheel, OnAPhoneTheFirstTouchSpellsAndItsEndReleases)
{
    RadialInputController::TouchInput = true;
    Turn("SUN", true);
    harness.BeginTouch(0, Centre(Letter("S")));
    harness.RunFrames(1);
    harness.MoveTouch(0, Centre(Letter("U")));
    harness.RunFrames(1);
    harness.MoveTouch(0, Centre(Letter("N")));
    harness.RunFrames(1);
    ASSERT_EQ(wheel->Output(), "SUN");
    EXPECT_FALSE(wheel->Sent());

    harness.EndTouch(0);
    harness.RunFrames(1);

    EXPECT_TRUE(wheel->Sent());
    EXPECT_EQ(wheel->Output(), "SUN");
}

TEST_F(RadialWheel, InPhoneModeTheMouseStandsInForAMissingTouch)
{
    RadialInputController::TouchInput = true;
    Turn("SUN", true);
    // These helpers drive only the mouse and no touch is ever begun, so the wheel has to fall back
    // to the pointer even with TouchInput set.
    Spell({&Letter("S"), &Letter("U")});
    Release();

    EXPECT_TRUE(wheel->Sent());
    EXPECT_EQ(wheel->Output(), "SU");
}

TEST_F(RadialWheel, WhileWatchingTheLettersIgnoreThePointerAndTheWheelIsDimmed)
{
    Turn("DOG", false);
    Press(Letter("D"));
    MoveTo(Letter("O"));
    Release();

    EXPECT_TRUE(wheel->Connections().empty());
    EXPECT_FALSE(wheel->Sent());
    EXPECT_EQ(wheel->Output(), "");
    EXPECT_FLOAT_EQ(wheel->Parts().Group->Alpha(), 0.75f);
    EXPECT_FALSE(wheel->Parts().Group->Interactable());
    EXPECT_FALSE(wheel->Parts().Background->GetNode().ActiveSelf());
    EXPECT_EQ(wheel->Parts().Border->Color(), RadialInputController::kIdleBorder);

    // Checked without running a frame: the look must change within the call itself.
    wheel->SetInteractable(true);
    EXPECT_FLOAT_EQ(wheel->Parts().Group->Alpha(), 1.0f);
    EXPECT_TRUE(wheel->Parts().Background->GetNode().ActiveSelf());
    EXPECT_EQ(wheel->Parts().Border->Color(), (Engine::Color{0.9f, 0.0f, 1.0f, 1.0f}));
}

TEST_F(RadialWheel, AnotherPlayersWordLightsUpTheFirstMatchingLetters)
{
    Turn("KEKS", false);
    wheel->SetText("KEK");
    // Lets the shakes finish before the scale is read below; the first K is lit twice by "KEK", so
    // its shakes can overlap.
    harness.Run(0.6);

    EXPECT_TRUE(Chosen(Letter("K", 0)));
    EXPECT_TRUE(Chosen(Letter("E")));
    // The repeated K lights the same first K.
    EXPECT_FALSE(Chosen(Letter("K", 1)));
    EXPECT_FALSE(Chosen(Letter("S")));
    EXPECT_EQ(wheel->Output(), "KEK");
    EXPECT_EQ(wheel->Parts().OutputText->GetText(), "KEK");
    // Shakes end where they began, however they overlapped.
    EXPECT_FLOAT_EQ(Letter("K", 0).Background->GetNode().LocalScale().x, 1.0f);

    // A new text replaces the old highlights and does not add to them, so K goes dark as S lights
    // up.
    wheel->SetText("S");
    EXPECT_FALSE(Chosen(Letter("K", 0)));
    EXPECT_TRUE(Chosen(Letter("S")));
}

TEST_F(RadialWheel, AWatchedWordIsShownLiterally)
{
    Turn("AB", false);
    wheel->SetText("<b>AB</b>");

    EXPECT_EQ(wheel->Parts().OutputText->GetText(), "<b>AB</b>");
    // The text is stored unchanged, so it is this flag that keeps the tags from being read as
    // formatting.
    EXPECT_FALSE(wheel->Parts().OutputText->RichText());
}

TEST_F(RadialWheel, TheShuffleButtonMovesTheLettersButKeepsWhoTheyAre)
{
    Turn("ABCDEFGH", true);
    std::vector<int> indices;
    for (const auto& letter : wheel->Letters()) {
        indices.push_back(letter->Index);
    }

    ui.Click("RefreshButton");
    harness.RunFrames(1);

    Engine::Node& content = harness.Get("RadialLetters");
    for (std::size_t i = 0; i < content.ChildCount(); ++i) {
        const float degrees = std::atan2(content.Child(i).AnchoredPosition().y, content.Child(i).AnchoredPosition().x) /
                              Engine::kDegreesToRadians;
        // Eight letters stand 360 / 8 = 45 degrees apart. The angle follows the order of the child
        // nodes, while Letters() keeps its own order and indices through the shuffle.
        EXPECT_NEAR(std::fmod(degrees + 360.0f, 360.0f), 45.0f * static_cast<float>(i), 0.01f);
    }
    std::vector<int> after;
    for (const auto& letter : wheel->Letters()) {
        after.push_back(letter->Index);
    }
    EXPECT_EQ(after, indices);
    bool clicked = false;
    for (const auto& play : device.Plays()) {
        clicked = clicked || play.ClipName.find("click") != std::string::npos;
    }
    EXPECT_TRUE(clicked);
}

} // namespace
} // namespace Tazmerin::Testing
