/*
 * Exercises a single-line text field from the outside: typed text, keys, clicks and clipboard go
 * in, and the field's text, its label, its placeholder and the reported events come out. The
 * fixture builds the field on an image with two child texts and records the change, submit and
 * end-edit callbacks in three lists. Typing reaches the field while it has the focus, so tests
 * call `Focus` or click it first, and the helpers run frames so that the input is processed.
 * Letters of two bytes are used where counting bytes and counting letters would give different
 * answers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/clipboard.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace Tazmerin::Engine {
namespace {

// Turkish letters, two bytes each in UTF-8.
const std::string kCedilla = "\xC3\xA7";  // ç
const std::string kBreve = "\xC4\x9F";    // ğ
const std::string kDotted = "\xC4\xB0";   // İ

// The members build the scene in declaration order: the image, the field on its node, then the two
// texts as its children. Reordering them would use `background` before it is bound.
class InputFieldTest : public Testing::UiTest {
protected:
    Image& background = AddImage(Root(), "NameField", {100, 100, 300, 40});
    InputField& field = background.GetNode().AddComponent<InputField>();
    Text& label = Testing::AddRect(background.GetNode(), "Text", {10, 0, 280, 40}).AddComponent<Text>();
    Text& placeholder = Testing::AddRect(background.GetNode(), "Placeholder", {10, 0, 280, 40}).AddComponent<Text>();
    std::vector<std::string> changes;
    std::vector<std::string> submits;
    std::vector<std::string> ends;
    SubscriptionSet subscriptions;

    // The texts are connected before the callbacks are subscribed, so the lists start with nothing
    // from the setup.
    void SetUp() override
    {
        placeholder.SetText("Name");
        field.SetTextComponent(&label);
        field.SetPlaceholder(&placeholder);
        subscriptions += field.OnValueChanged.Subscribe([this](const std::string& t) { changes.push_back(t); });
        subscriptions += field.OnSubmit.Subscribe([this](const std::string& t) { submits.push_back(t); });
        subscriptions += field.OnEndEdit.Subscribe([this](const std::string& t) { ends.push_back(t); });
    }

    // Takes the focus without a pointer, so tests using it do not depend on hit testing.
    void Focus()
    {
        field.ActivateInputField();
        harness.RunFrames(1);
    }
    void Type(const std::string& text)
    {
        harness.TypeText(text);
        harness.RunFrames(1);
    }
    // Unlike `HoldKey`, this needs no release. Two frames run afterwards, so a repeated Press of
    // the same key counts as a new one.
    void Press(Key key)
    {
        harness.PressKey(key);
        harness.RunFrames(2);
    }
};

// Text typed without the focus is dropped, not kept for later: the field ends up with "Ece", not
// "lostEce". The three letters arrive in one frame and are reported as one change.
TEST_F(InputFieldTest, TypingNeedsTheFocus)
{
    Type("lost");
    EXPECT_EQ(field.GetText(), "");

    ui.Click("NameField");
    EXPECT_TRUE(field.IsFocused());
    EXPECT_TRUE(harness.App().Input().TextInputActive());
    Type("Ece");
    EXPECT_EQ(field.GetText(), "Ece");
    EXPECT_EQ(label.GetText(), "Ece");
    EXPECT_EQ(changes, (std::vector<std::string>{"Ece"}));
}

TEST_F(InputFieldTest, ClickingElsewhereEndsTheEdit)
{
    // This image has no handler and lies clear of the field, which ends at x 400. Clicking it must
    // still take the focus away.
    AddImage(Root(), "Elsewhere", {600, 100, 50, 50});
    ui.Click("NameField");
    Type("Ada");
    ui.Click("Elsewhere");
    EXPECT_FALSE(field.IsFocused());
    EXPECT_FALSE(harness.App().Input().TextInputActive());
    EXPECT_EQ(ends, (std::vector<std::string>{"Ada"}));
}

TEST_F(InputFieldTest, BackspaceDeletesOneCodePoint)
{
    Focus();
    // Three letters but five bytes; deleting by byte would leave half a letter behind.
    Type("a" + kCedilla + kBreve);
    Press(Key::Backspace);
    EXPECT_EQ(field.GetText(), "a" + kCedilla);
    Press(Key::Backspace);
    EXPECT_EQ(field.GetText(), "a");
    Press(Key::Backspace);
    Press(Key::Backspace); // nothing left: no change reported
    EXPECT_EQ(field.GetText(), "");
    // One change for the typed text and three for the deletions; the fourth backspace adds none.
    EXPECT_EQ(changes.size(), 4u);
}

// The first letter goes at once, then nothing until the pause is over. At about 0.65 s some
// repeats must have happened; the test leaves their number open, so the repeat rate may change
// without breaking it.
TEST_F(InputFieldTest, HeldBackspaceRepeatsAfterAPause)
{
    Focus();
    Type("abcdefghij");
    harness.HoldKey(Key::Backspace);
    harness.RunFrames(1);
    EXPECT_EQ(field.GetText(), "abcdefghi");
    harness.Run(0.4); // still within the first pause
    EXPECT_EQ(field.GetText(), "abcdefghi");
    harness.Run(0.25);
    EXPECT_LT(field.GetText().size(), 9u);
    harness.ReleaseKey(Key::Backspace);
}

TEST_F(InputFieldTest, CaretKeysEditInTheMiddle)
{
    Focus();
    Type("ac");
    Press(Key::Left);
    Type(kBreve);
    EXPECT_EQ(field.GetText(), "a" + kBreve + "c");
    // The caret counts code points: it stands after two letters, which take three bytes.
    EXPECT_EQ(field.CaretPosition(), 2u);
    Press(Key::Home);
    Press(Key::Delete);
    EXPECT_EQ(field.GetText(), kBreve + "c");
    Press(Key::End);
    EXPECT_EQ(field.CaretPosition(), 2u);
}

// The three letters take four bytes, so masking by byte would show four stars. The mask concerns
// the label alone; `GetText` keeps returning the real text, and changing the content type
// refreshes the label without a frame.
TEST_F(InputFieldTest, PasswordsAreMaskedOneStarPerLetter)
{
    field.SetContentType(ContentType::Password);
    field.SetText("p" + kDotted + "n");
    EXPECT_EQ(label.GetText(), "***");
    EXPECT_EQ(field.GetText(), "p" + kDotted + "n");

    // Showing the password again, as the sign-in form's eye button does.
    field.SetContentType(ContentType::Standard);
    EXPECT_EQ(label.GetText(), "p" + kDotted + "n");
}

// Four letters are typed and the first three, six bytes in total, are kept. A full field ignores
// further typing, and text set from code is cut to the limit as well.
TEST_F(InputFieldTest, TheCharacterLimitCountsCodePoints)
{
    field.SetCharacterLimit(3);
    Focus();
    Type(kCedilla + kBreve + kDotted + "x");
    EXPECT_EQ(field.GetText(), kCedilla + kBreve + kDotted);
    Type("y");
    EXPECT_EQ(field.GetText(), kCedilla + kBreve + kDotted);

    field.SetText("abcdef");
    EXPECT_EQ(field.GetText(), "abc");
}

TEST_F(InputFieldTest, ThePlaceholderShowsOnlyWhileEmpty)
{
    EXPECT_TRUE(placeholder.Enabled());
    field.SetText("x");
    EXPECT_FALSE(placeholder.Enabled());
    // The silent setter skips the callback but must still update what is shown.
    field.SetTextWithoutNotify("");
    EXPECT_TRUE(placeholder.Enabled());
}

// Three calls give one report: the first is silent, and the third sets the text that is already
// there.
TEST_F(InputFieldTest, SilentSetterReportsNothing)
{
    field.SetTextWithoutNotify("quiet");
    field.SetText("loud");
    field.SetText("loud");
    EXPECT_EQ(changes, (std::vector<std::string>{"loud"}));
    EXPECT_EQ(label.GetText(), "loud");
}

TEST_F(InputFieldTest, ReturnSubmitsAndKeepsTheFocus)
{
    Focus();
    Type("merhaba");
    Press(Key::Return);
    // Submitting does not clear the text, so the second key reports the same string.
    Press(Key::KeypadEnter);
    EXPECT_EQ(submits, (std::vector<std::string>{"merhaba", "merhaba"}));
    EXPECT_TRUE(field.IsFocused());
}

TEST_F(InputFieldTest, MarkupIsTypedNotInterpreted)
{
    // With rich text on, the typed tag would be taken as formatting and vanish from the visible
    // text.
    label.SetRichText(true); // the field makes its label literal again
    field.SetTextComponent(&label);
    Focus();
    Type("<size=80>big");
    EXPECT_EQ(label.Styled().Visible, "<size=80>big");
}

TEST_F(InputFieldTest, ControlCharactersAndBadBytesAreNotTyped)
{
    Focus();
    // 0xFF cannot occur in valid UTF-8. The "d" is a separate literal because a hex escape takes
    // in as many hex digits as follow, and "\xFFd" would read as one larger number.
    Type(std::string("a\tb\nc\x01") + "\xFF" + "d");
    EXPECT_EQ(field.GetText(), "abcd");
}

TEST_F(InputFieldTest, ControlVPastesOneLine)
{
    MemoryClipboard clipboard;
    // The newline is dropped and the rest joined, not cut off at the first line.
    clipboard.SetText("d3f0-41\nrest");
    Context().SetClipboard(&clipboard);
    Focus();
    harness.HoldKey(Key::LeftControl);
    Press(Key::V);
    harness.ReleaseKey(Key::LeftControl);
    harness.RunFrames(1);
    EXPECT_EQ(field.GetText(), "d3f0-41rest");
    // The context holds a pointer to a local object and the app outlives this function, so the
    // pointer is cleared before the clipboard goes out of scope.
    Context().SetClipboard(nullptr);
}

// Deactivating the node ends the edit at once, with one report. The platform's text input is
// checked a frame later, and showing the field again does not bring the focus back, so the "x" is
// lost.
TEST_F(InputFieldTest, HidingTheFieldEndsTheEdit)
{
    Focus();
    Type("yarım");
    background.GetNode().SetActive(false);
    EXPECT_FALSE(field.IsFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"yarım"}));
    harness.RunFrames(1);
    EXPECT_FALSE(harness.App().Input().TextInputActive());
    background.GetNode().SetActive(true);
    Type("x");
    EXPECT_EQ(field.GetText(), "yarım");
}

TEST_F(InputFieldTest, ANonInteractableFieldTakesNoFocus)
{
    field.SetInteractable(false);
    ui.Click("NameField");
    EXPECT_FALSE(field.IsFocused());
    EXPECT_FALSE(harness.App().Input().TextInputActive());
}

TEST_F(InputFieldTest, TheCaretBlinksAtTheEndOfTheText)
{
    Focus();
    Type("abc");
    // The caret is a child of the label, so its position is measured in the label's space and can
    // be compared with the width of the text before it.
    Node* caret = label.GetNode().Find("Caret");
    ASSERT_NE(caret, nullptr);
    EXPECT_TRUE(caret->ActiveSelf());
    const FixedFontMetrics metrics;
    EXPECT_FLOAT_EQ(caret->AnchoredPosition().x, metrics.LineWidth("abc", label.FontSize()));
    const float alpha = caret->GetComponent<Image>()->Color().a;
    harness.Run(0.5);
    // The test asks for a different alpha after half a second, not a particular one, which leaves
    // the blink's shape open.
    EXPECT_NE(caret->GetComponent<Image>()->Color().a, alpha);

    field.DeactivateInputField();
    EXPECT_FALSE(caret->ActiveSelf());
}

TEST_F(InputFieldTest, ALongTextScrollsToKeepTheCaretInside)
{
    Focus();
    Type(std::string(60, 'w')); // far wider than the 280-wide label
    // A negative offset moves the text left, which brings its end and the caret back into the
    // label. Home returns the view to the start.
    EXPECT_LT(label.ContentOffset().x, 0.0f);
    const Node& caret = *label.GetNode().Find("Caret");
    EXPECT_LE(caret.AnchoredPosition().x, 280.0f);
    Press(Key::Home);
    EXPECT_FLOAT_EQ(label.ContentOffset().x, 0.0f);
}

// `name` becomes part of the generated test's name, so GoogleTest requires it to be unique,
// non-empty and made of letters and digits.
struct FilterCase {
    std::string name;
    ContentType type;
    std::string typed;
    std::string kept;
};

class InputFieldContent : public InputFieldTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(InputFieldContent, FiltersWhatIsTyped)
{
    field.SetContentType(GetParam().type);
    Focus();
    Type(GetParam().typed);
    EXPECT_EQ(field.GetText(), GetParam().kept);
}

// In "-12a-3" the leading minus stays, while the letter and the second minus go, leaving "-123".
// The alphanumeric type drops the space, underscore and exclamation mark but keeps ç, so letters
// are not limited to ASCII.
INSTANTIATE_TEST_SUITE_P(
    Types, InputFieldContent,
    ::testing::Values(FilterCase{"Standard", ContentType::Standard, "a b-1!", "a b-1!"},
                      FilterCase{"Integer", ContentType::IntegerNumber, "-12a-3", "-123"},
                      FilterCase{"Alphanumeric", ContentType::Alphanumeric, "Ab 1_" + kCedilla + "!", "Ab1" + kCedilla},
                      FilterCase{"Password", ContentType::Password, "p@ss word", "p@ss word"}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace Tazmerin::Engine
