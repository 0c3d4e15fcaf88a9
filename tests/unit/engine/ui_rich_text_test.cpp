/*
 * Checks how size tags in a string become visible text plus runs of font size, first at the parser
 * and then through a Text component. The parameterised cases feed ParseRichText a string with 24
 * as the base size and compare both outputs; tags it can't accept stay in the text as typed. The
 * fixture tests go through the UI instead and read the draw commands, where markup is literal
 * until SetRichText(true) and each run becomes a command of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace Tazmerin::Engine {
namespace {

// A run is {begin, end, size} with end exclusive, and its offsets count bytes of visible, not of
// markup. So "A<size=18>B</size>C" puts B at {1, 2, 18}, although it stands much further along in
// the markup.
struct MarkupCase {
    std::string name;
    std::string markup;
    std::string visible;
    std::vector<TextRun> runs;
};

class RichTextParsing : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(RichTextParsing, ShowsTextAndSizes)
{
    StyledText styled;
    ParseRichText(GetParam().markup, 24, styled);
    EXPECT_EQ(styled.Visible, GetParam().visible);
    EXPECT_EQ(styled.Runs, GetParam().runs);
}

// A line break belongs to the run it is typed in: "Name\n" is five bytes, so the unclosed run
// begins at 5. A closing tag with nothing left to close counts as text, which is why "a</size>" is
// eight bytes with the tag back at the base size.
INSTANTIATE_TEST_SUITE_P(
    Markup, RichTextParsing,
    ::testing::Values(
        MarkupCase{"Plain", "Oda", "Oda", {{0, 3, 24}}},
        MarkupCase{"Closed", "A<size=18>B</size>C", "ABC", {{0, 1, 24}, {1, 2, 18}, {2, 3, 24}}},
        MarkupCase{"UnclosedReachesTheEnd", "Name\n<size=18>Random", "Name\nRandom", {{0, 5, 24}, {5, 11, 18}}},
        MarkupCase{"Nested", "<size=30>a<size=10>b</size>c</size>d", "abcd",
                   {{0, 1, 30}, {1, 2, 10}, {2, 3, 30}, {3, 4, 24}}},
        MarkupCase{"SameSizeMerges", "a<size=24>b</size>c", "abc", {{0, 3, 24}}},
        MarkupCase{"EmptyRun", "<size=18></size>", "", {}},
        MarkupCase{"NoNumber", "<size=>x", "<size=>x", {{0, 8, 24}}},
        MarkupCase{"NotANumber", "<size=big>x", "<size=big>x", {{0, 11, 24}}},
        MarkupCase{"Zero", "<size=0>x", "<size=0>x", {{0, 9, 24}}},
        MarkupCase{"TooLarge", "<size=1000>x", "<size=1000>x", {{0, 12, 24}}},
        MarkupCase{"NotClosedBracket", "<size=18 x", "<size=18 x", {{0, 10, 24}}},
        MarkupCase{"StrayClosingTag", "x</size>y", "x</size>y", {{0, 9, 24}}},
        MarkupCase{"OtherTag", "<b>bold</b>", "<b>bold</b>", {{0, 11, 24}}},
        MarkupCase{"LessThanSign", "3 < 4", "3 < 4", {{0, 5, 24}}},
        MarkupCase{"ExtraClosingTagAfterRun", "<size=18>a</size></size>", "a</size>", {{0, 1, 18}, {1, 8, 24}}}),
    [](const auto& info) { return info.param.name; });

class TextMarkupMode : public Testing::UiTest {};

TEST_F(TextMarkupMode, LiteralByDefaultShowsMarkupAsTyped)
{
    Node& node = Testing::AddRect(Root(), "Name", {0, 0, 400, 100});
    Text& label = node.AddComponent<Text>();
    label.SetText("<size=60>Big</size>");

    const DrawList& list = ui.Draw();
    ASSERT_EQ(list.Commands().size(), 1u);
    EXPECT_EQ(list.Commands()[0].text, "<size=60>Big</size>");
    EXPECT_EQ(list.Commands()[0].fontSize, 24);
}

TEST_F(TextMarkupMode, RichTextDrawsOneCommandPerRun)
{
    Node& node = Testing::AddRect(Root(), "Caption", {0, 0, 400, 100});
    Text& label = node.AddComponent<Text>();
    label.SetRichText(true);
    label.SetText("Mode <size=18>slow");

    const DrawList& list = ui.Draw();
    // The space before the tag is part of the first run but is missing from its command's text, so
    // the second run's position has to be checked separately.
    ASSERT_EQ(list.Commands().size(), 2u);
    EXPECT_EQ(list.Commands()[0].text, "Mode");
    EXPECT_EQ(list.Commands()[0].fontSize, 24);
    EXPECT_EQ(list.Commands()[1].text, "slow");
    EXPECT_EQ(list.Commands()[1].fontSize, 18);
    // The second run starts where the first one's text (and the space) ends.
    const FixedFontMetrics metrics;
    EXPECT_FLOAT_EQ(list.Commands()[1].corners[0].x, metrics.LineWidth("Mode ", 24));
}

TEST_F(TextMarkupMode, MalformedUtf8IsDroppedBeforeDrawing)
{
    Node& node = Testing::AddRect(Root(), "Name", {0, 0, 400, 100});
    Text& label = node.AddComponent<Text>();
    // The pieces are joined at run time because a hex escape would swallow the B after it as
    // another digit. The lone lead byte C3 and the byte FF go, while the complete pair C3 A7
    // stays; GetText already returns the cleaned string before anything is drawn.
    label.SetText(std::string("A\xC3") + "B\xFF" + "\xC3\xA7");
    EXPECT_EQ(label.GetText(), "AB\xC3\xA7");
}

} // namespace
} // namespace Tazmerin::Engine
