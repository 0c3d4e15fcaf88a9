/*
 * Checks how styled text is broken into lines, aligned, truncated and cut with an ellipsis, and
 * how a Text component reports its preferred size. Most tests follow one path: PlainText or
 * ParseRichText fills a StyledText, LayOutText turns it into lines and pieces under the given
 * settings, and the test compares byte ranges or positions. Fixed metrics make the expected
 * numbers plain arithmetic: widths go by code points, not bytes, and both widths and heights grow
 * in step with the font size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"
#include "ui_fixture.h"

namespace Tazmerin::Engine {
namespace {

// At size 20 the fixed metrics give 11 units per code point and 24 per line.
constexpr int kSize = 20;

// Gives back the text of each laid out line. Begin and End are byte offsets into the visible text
// with End exclusive, so spaces dropped at a break fall between two lines and appear in neither.
// The height is ample, which leaves the width as the one limit.
std::vector<std::string> LinesOf(const std::string& text, float width, bool wrap = true)
{
    StyledText styled;
    PlainText(text, kSize, styled);
    TextLayoutSettings settings;
    settings.Width = width;
    settings.Height = 500.0f;
    settings.Wrap = wrap;
    settings.BaseFontSize = kSize;
    TextLayout layout;
    LayOutText(styled, FixedFontMetrics(), settings, layout);
    std::vector<std::string> lines;
    for (const TextLine& line : layout.Lines) {
        lines.push_back(styled.Visible.substr(line.Begin, line.End - line.Begin));
    }
    return lines;
}

struct WrapCase {
    std::string name;
    std::string text;
    float width;
    std::vector<std::string> lines;
};

class TextWrapping : public ::testing::TestWithParam<WrapCase> {};

TEST_P(TextWrapping, BreaksLines)
{
    EXPECT_EQ(LinesOf(GetParam().text, GetParam().width), GetParam().lines);
}

// The widths follow from 11 units a letter: "hello world" needs exactly 121, 60 holds five
// letters, and "one two" takes 77 of 80. The Turkish word has four letters of two bytes each, 44
// units, and would break at 50 if bytes were counted. At a width of 5 not even one letter fits,
// yet each line takes one, since otherwise the layout could not advance. A width of 0 means no
// limit.
INSTANTIATE_TEST_SUITE_P(
    Widths, TextWrapping,
    ::testing::Values(
        WrapCase{"FitsOnOneLine", "hello world", 200, {"hello world"}},
        WrapCase{"ExactFit", "hello world", 121, {"hello world"}},
        WrapCase{"BreaksBetweenWords", "hello world", 60, {"hello", "world"}},
        WrapCase{"SpacesAtTheBreakVanish", "one two   three", 80, {"one two", "three"}},
        WrapCase{"LongWordBreaksBetweenLetters", "abcdefghij", 33, {"abc", "def", "ghi", "j"}},
        WrapCase{"TurkishLettersCountOnce", "\xC3\xA7\xC4\x9F\xC4\xB1\xC5\x9F \xC3\xB6\xC3\xBC", 50,
                 {"\xC3\xA7\xC4\x9F\xC4\xB1\xC5\x9F", "\xC3\xB6\xC3\xBC"}},
        WrapCase{"LineBreaksKeepEmptyLines", "a\n\nb", 200, {"a", "", "b"}},
        WrapCase{"EmptyTextHasOneEmptyLine", "", 200, {""}},
        WrapCase{"NarrowerThanALetterStillProgresses", "ab", 5, {"a", "b"}},
        WrapCase{"NoWidthNeverWraps", "hello world", 0, {"hello world"}}),
    [](const auto& info) { return info.param.name; });

// A rect as wide as the widest word never breaks a word between its letters, whatever words
// share its lines; a hair narrower, it must.
class WidestWord : public ::testing::TestWithParam<std::string> {};

// Flattens lines into words, so it no longer matters which words share a line. A word broken
// between its letters still shows, because it comes out as two entries.
std::vector<std::string> WordsOf(const std::vector<std::string>& lines)
{
    std::vector<std::string> words;
    for (const std::string& line : lines) {
        std::size_t position = 0;
        while ((position = line.find_first_not_of(' ', position)) != std::string::npos) {
            // For the last word on a line find returns npos, which the minimum turns into the
            // line's end.
            const std::size_t end = std::min(line.find(' ', position), line.size());
            words.push_back(line.substr(position, end - position));
            position = end;
        }
    }
    return words;
}

TEST_P(WidestWord, IsTheNarrowestWidthThatKeepsEveryWordWhole)
{
    StyledText styled;
    PlainText(GetParam(), kSize, styled);
    const float widest = MeasureWidestWord(styled, FixedFontMetrics());
    std::vector<std::string> expected;
    // Splits the source at its line breaks by hand. Stepping to end + 1 skips the break, and after
    // the last line, where end equals the size, begin passes the size and the loop stops.
    for (std::size_t begin = 0, end = 0; begin <= GetParam().size(); begin = end + 1) {
        end = std::min(GetParam().find('\n', begin), GetParam().size());
        expected.push_back(GetParam().substr(begin, end - begin));
    }
    EXPECT_EQ(WordsOf(LinesOf(GetParam(), widest)), WordsOf(expected));
    // One unit less and the widest word must split: "Continuous" needs 110, so at 109 nine letters
    // fit and the tenth becomes a word of its own.
    EXPECT_NE(WordsOf(LinesOf(GetParam(), widest - 1.0f)), WordsOf(expected));
}

INSTANTIATE_TEST_SUITE_P(Texts, WidestWord,
                         ::testing::Values("Random Letters", "Continuous", "Fixed Length", "a Continuous b",
                                           "ab  abcdefg abc", "\xC3\x87ok g\xC3\xBCzel\nS\xC3\xBCrekli", " lead trail "));

TEST(WidestWordWidth, FollowsTheSizeOfEachRunAndIgnoresSpacesAndBreaks)
{
    StyledText styled;
    ParseRichText("abc <size=40>de</size>\n  ", kSize, styled);
    EXPECT_FLOAT_EQ(MeasureWidestWord(styled, FixedFontMetrics()), 44.0f); // "de" at 40 beats "abc" at 20
    // The same StyledText is filled again, so PlainText has to replace the old text and runs; a
    // leftover "de" would still measure 44.
    PlainText("   \n ", kSize, styled);
    EXPECT_FLOAT_EQ(MeasureWidestWord(styled, FixedFontMetrics()), 0.0f);
}

TEST(TextWrappingOff, LinesRunPastTheRect) { EXPECT_EQ(LinesOf("hello world", 20, false), (std::vector<std::string>{"hello world"})); }

// Positions are relative to the rect: x from its left edge, bottom from its lower edge upwards.
struct AlignCase {
    std::string name;
    TextAnchor anchor;
    float x;
    float bottom;
};

class TextAlignment : public ::testing::TestWithParam<AlignCase> {};

TEST_P(TextAlignment, PlacesTheLineInTheRect)
{
    StyledText styled;
    PlainText("abc", kSize, styled); // 33 wide, 24 high
    TextLayoutSettings settings;
    settings.Width = 100.0f;
    settings.Height = 100.0f;
    settings.Alignment = GetParam().anchor;
    TextLayout layout;
    LayOutText(styled, FixedFontMetrics(), settings, layout);
    ASSERT_EQ(layout.Lines.size(), 1u);
    EXPECT_FLOAT_EQ(layout.Lines[0].X, GetParam().x);
    EXPECT_FLOAT_EQ(layout.Lines[0].Bottom, GetParam().bottom);
}

// The line leaves 100 - 33 = 67 units free across and 100 - 24 = 76 free upwards. Left and lower
// anchors use none of that, centre and middle ones half (33.5 and 38), right and upper ones all of
// it.
INSTANTIATE_TEST_SUITE_P(Anchors, TextAlignment,
                         ::testing::Values(AlignCase{"UpperLeft", TextAnchor::UpperLeft, 0.0f, 76.0f},
                                           AlignCase{"UpperRight", TextAnchor::UpperRight, 67.0f, 76.0f},
                                           AlignCase{"MiddleCenter", TextAnchor::MiddleCenter, 33.5f, 38.0f},
                                           AlignCase{"LowerLeft", TextAnchor::LowerLeft, 0.0f, 0.0f},
                                           AlignCase{"LowerCenter", TextAnchor::LowerCenter, 33.5f, 0.0f},
                                           AlignCase{"MiddleRight", TextAnchor::MiddleRight, 67.0f, 38.0f}),
                         [](const auto& info) { return info.param.name; });

TEST(TextLayoutLines, TruncateKeepsOnlyTheLinesThatFit)
{
    StyledText styled;
    PlainText("a\nb\nc", kSize, styled);
    TextLayoutSettings settings;
    settings.Width = 100.0f;
    settings.Height = 50.0f; // two lines of 24
    settings.Truncate = true;
    TextLayout layout;
    LayOutText(styled, FixedFontMetrics(), settings, layout);
    EXPECT_EQ(layout.Lines.size(), 2u);
    // The height covers the lines kept, 2 x 24, and neither the rect's 50 nor the 72 that all
    // three lines would need.
    EXPECT_FLOAT_EQ(layout.Height, 48.0f);
}

TEST(TextLayoutLines, MixedSizesTakeTheTallestLineHeight)
{
    StyledText styled;
    ParseRichText("ab<size=40>C", kSize, styled);
    TextLayoutSettings settings;
    settings.Width = 300.0f;
    settings.Height = 100.0f;
    TextLayout layout;
    LayOutText(styled, FixedFontMetrics(), settings, layout);
    ASSERT_EQ(layout.Lines.size(), 1u);
    // Size 40 doubles the metrics to 22 a letter and 48 a line. The two small letters take 22
    // units, so the large one starts at 22 and is itself 22 wide.
    EXPECT_FLOAT_EQ(layout.Lines[0].Height, 48.0f);
    ASSERT_EQ(layout.Pieces.size(), 2u);
    EXPECT_FLOAT_EQ(layout.Pieces[1].X, 22.0f);
    EXPECT_FLOAT_EQ(layout.Pieces[1].Width, 22.0f);
    // Both runs stand on the line's bottom.
    EXPECT_FLOAT_EQ(layout.Pieces[0].Bottom, layout.Pieces[1].Bottom);
}

class TextPreferredSize : public Testing::UiTest {};

TEST_F(TextPreferredSize, IsTheUnwrappedWidthAndTheWrappedHeight)
{
    Node& node = Testing::AddRect(Root(), "Label", {0, 0, 60, 10});
    Text& label = node.AddComponent<Text>();
    label.SetFontSize(kSize);
    label.SetText("hello world");
    // The preferred width ignores the rect, which is 60 wide here, while the preferred height
    // depends on it because the text wraps to the current width.
    EXPECT_FLOAT_EQ(label.PreferredWidth(), 121.0f);
    EXPECT_FLOAT_EQ(label.PreferredHeight(), 48.0f); // two lines at a width of 60

    // Nothing but the rect changes, so the height has to be worked out again for the new width
    // rather than kept from the call before.
    node.SetSizeDelta({200.0f, 10.0f});
    EXPECT_FLOAT_EQ(label.PreferredHeight(), 24.0f);
}

TEST_F(TextPreferredSize, FollowsTheBackendsMetrics)
{
    // Counts bytes at the full font size, so "abc" at size 10 is 30 wide, well apart from the 16.5
    // of the fixed metrics.
    class WideMetrics final : public FontMetrics {
    public:
        float LineWidth(std::string_view utf8, int fontSize) const override
        {
            return static_cast<float>(utf8.size() * static_cast<std::size_t>(fontSize));
        }
        float LineHeight(int fontSize) const override { return static_cast<float>(fontSize); }
    };
    Node& node = Testing::AddRect(Root(), "Label", {0, 0, 500, 100});
    Text& label = node.AddComponent<Text>();
    label.SetFontSize(10);
    label.SetText("abc");
    EXPECT_FLOAT_EQ(label.PreferredWidth(), 16.5f);

    const WideMetrics wide;
    // The label has been measured once already, so this also checks that the earlier width is not
    // reused after the metrics change.
    Context().SetFontMetrics(&wide);
    EXPECT_FLOAT_EQ(label.PreferredWidth(), 30.0f);
    // The context was handed a pointer to a local object, so it must let go of it before the test
    // body ends and the fixture is torn down.
    Context().SetFontMetrics(nullptr);
}

} // namespace
} // namespace Tazmerin::Engine

namespace Tazmerin::Engine {
namespace {

// The lines as shown, an ellipsis included, and whether each stays inside the rect's width.
struct Shown {
    std::vector<std::string> Lines;
    bool InsideWidth = true;
};

// Lays text out with truncation and ellipsis on, then puts each line back together from its
// pieces, since the line's own byte range can't show an ellipsis.
Shown ShownWithEllipsis(const std::string& text, float width, float height, bool wrap)
{
    StyledText styled;
    PlainText(text, kSize, styled);
    TextLayoutSettings settings;
    settings.Width = width;
    settings.Height = height;
    settings.Wrap = wrap;
    settings.Truncate = true;
    settings.Ellipsis = true;
    settings.BaseFontSize = kSize;
    TextLayout layout;
    LayOutText(styled, FixedFontMetrics(), settings, layout);
    Shown shown;
    for (const TextLine& line : layout.Lines) {
        std::string drawn;
        for (const TextPiece& piece : layout.Pieces) {
            // A piece belongs to the line whose Bottom equals its own. The exact comparison works
            // as long as the layout gives both the same value, and different lines different ones.
            if (piece.Bottom == line.Bottom) {
                // An ellipsis piece has no text of its own in the visible string, so the mark is
                // added by hand.
                drawn += piece.Ellipsis ? std::string(kEllipsis) : styled.Visible.substr(piece.Begin, piece.Length);
            }
            // Once false, the flag stays false. The margin of 0.01 absorbs rounding, as a cut line
            // may fill the width exactly.
            shown.InsideWidth = shown.InsideWidth && piece.X >= -0.01f && piece.X + piece.Width <= width + 0.01f;
        }
        shown.Lines.push_back(drawn);
    }
    return shown;
}

struct EllipsisCase {
    std::string name;
    std::string text;
    float width;
    float height;
    bool wrap;
    std::vector<std::string> lines;
};

class EllipsisLayout : public ::testing::TestWithParam<EllipsisCase> {};

// "abcdef" needs 66 units, so it is cut to four letters, and the ellipsis makes 55 again. A joined
// emoji of five code points takes 55 by itself, doesn't fit after "ab", and goes whole. In the
// wrapped case a height of 48 holds two lines; "fghij" would fit, but with the ellipsis it would
// need 66, so it gives up its last letter.
TEST_P(EllipsisLayout, CutsWholeCharactersAndStaysInside)
{
    const EllipsisCase& c = GetParam();
    const Shown shown = ShownWithEllipsis(c.text, c.width, c.height, c.wrap);
    EXPECT_EQ(shown.Lines, c.lines);
    EXPECT_TRUE(shown.InsideWidth);
}

// 11 units a code point, 24 a line: 55 units hold five code points, or four and the ellipsis.
INSTANTIATE_TEST_SUITE_P(
    Cases, EllipsisLayout,
    ::testing::Values(EllipsisCase{"Fits", "abcde", 55, 24, false, {"abcde"}},
                      EllipsisCase{"OneTooMany", "abcdef", 55, 24, false, {"abcd\u2026"}},
                      EllipsisCase{"SpacesBeforeTheCutGo", "abc   defgh", 55, 24, false, {"abc\u2026"}},
                      // A combining tilde stays with its W: the pair goes whole or not at all.
                      EllipsisCase{"CombiningMarkStaysWithItsLetter", "aW\u0303W\u0303W\u0303", 55, 24, false,
                                   {"aW\u0303\u2026"}},
                      // Emoji joined by a joiner (five code points) are one character.
                      EllipsisCase{"JoinedEmojiStayWhole", "ab\U0001F469\u200D\U0001F467\u200D\U0001F466cd", 55, 24, false,
                                   {"ab\u2026"}},
                      EllipsisCase{"SkinToneStaysWithItsEmoji", "abc\U0001F44B\U0001F3FDx", 55, 24, false, {"abc\u2026"}},
                      EllipsisCase{"NothingFitsButTheEllipsis", "abcdef", 15, 24, false, {"\u2026"}},
                      // Wrapped: the last line kept ends in the ellipsis when lines below it go.
                      EllipsisCase{"LastLineKeptWhenTruncated", "abcde fghij klmno", 55, 48, true, {"abcde", "fghi\u2026"}},
                      EllipsisCase{"AllLinesFit", "abcde fghij", 55, 48, true, {"abcde", "fghij"}}),
    [](const ::testing::TestParamInfo<EllipsisCase>& info) { return info.param.name; });

TEST(EllipsisLayout, OffLeavesTheLineAsItIs)
{
    StyledText styled;
    PlainText("abcdefgh", kSize, styled);
    TextLayoutSettings settings;
    settings.Width = 55;
    settings.Wrap = false;
    settings.BaseFontSize = kSize;
    TextLayout layout;
    LayOutText(styled, FixedFontMetrics(), settings, layout);
    ASSERT_EQ(layout.Pieces.size(), 1u);
    EXPECT_FALSE(layout.Pieces[0].Ellipsis);
    // Eight letters take 88 units and run past the 55 of the rect uncut, in a single piece.
    EXPECT_FLOAT_EQ(layout.Pieces[0].Width, 88.0f);
}

} // namespace
} // namespace Tazmerin::Engine
