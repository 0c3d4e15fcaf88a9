// Lines cut into runs of one direction in drawing order, and runs cut into pieces of one font.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/text_runs.h"

namespace Tazmerin::Engine {
namespace {

constexpr auto L = TextDirection::LeftToRight;
constexpr auto R = TextDirection::RightToLeft;

// "shalom" in Hebrew and "salam" in Arabic: four letters of two bytes each.
const std::string kShalom = "\u05E9\u05DC\u05D5\u05DD";
const std::string kSalam = "\u0633\u0644\u0627\u0645";

struct RunCase {
    std::string name;
    std::string text;
    std::vector<DirectedRun> runs; // from left to right
    bool reorders;
};

class VisualOrder : public ::testing::TestWithParam<RunCase> {};

TEST_P(VisualOrder, PlacesRunsAsTheyAreRead)
{
    const RunCase& c = GetParam();
    std::vector<DirectedRun> runs{{99, 1, R, "Arab"}}; // written over
    VisualRuns(c.text, runs);
    EXPECT_EQ(runs, c.runs);
    EXPECT_EQ(NeedsReordering(c.text), c.reorders);
    std::size_t bytes = 0;
    for (const DirectedRun& run : runs) {
        bytes += run.Length;
    }
    EXPECT_EQ(bytes, c.text.size()) << "every byte in exactly one run";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, VisualOrder,
    ::testing::Values(
        RunCase{"Empty", "", {}, false},
        RunCase{"Latin", "Hello world", {{0, 11, L, ""}}, false},
        RunCase{"Turkish", "\u00C7\u0131\u011F \u0130\u015F", {{0, 11, L, ""}}, false},
        RunCase{"Cyrillic", "\u041F\u0440\u0438", {{0, 6, L, ""}}, false},
        RunCase{"Cjk", "\u6F22\u5B57\u304B\uD55C", {{0, 12, L, ""}}, false},
        RunCase{"Emoji", "\U0001F600\U0001F355", {{0, 8, L, ""}}, false},
        RunCase{"Hebrew", kShalom, {{0, 8, R, "Hebr"}}, true},
        RunCase{"Arabic", kSalam, {{0, 8, R, "Arab"}}, true},
        // Numbers read left to right inside right-to-left text and stand on its left.
        RunCase{"HebrewThenDigits", kShalom + " 123", {{9, 3, L, ""}, {0, 9, R, "Hebr"}}, true},
        RunCase{"ArabicThenDigits", kSalam + " 123", {{9, 3, L, ""}, {0, 9, R, "Arab"}}, true},
        RunCase{"DigitsThenHebrew", "12 " + kShalom, {{2, 9, R, "Hebr"}, {0, 2, L, ""}}, true},
        // A line that starts in Latin keeps its order; the Hebrew word alone turns around.
        RunCase{"LatinAroundHebrew", "ab " + kShalom + " cd", {{0, 3, L, ""}, {3, 8, R, "Hebr"}, {11, 3, L, ""}}, true},
        // A line that starts in Hebrew is read from the right: the Latin word goes to the left.
        RunCase{"HebrewThenLatin", kShalom + " ab", {{9, 2, L, ""}, {0, 9, R, "Hebr"}}, true},
        // An emoji between Hebrew letters takes their direction.
        RunCase{"EmojiInsideHebrew", "\u05E9\U0001F600\u05E9", {{0, 8, R, "Hebr"}}, true},
        // Arabic next to Hebrew: one direction, but each word shaped by its own script.
        RunCase{"ArabicThenHebrew", kSalam + " " + kShalom, {{9, 8, R, "Hebr"}, {0, 9, R, "Arab"}}, true},
        // A right-to-left mark is enough to look closer.
        RunCase{"RightToLeftMarkOnly", "a\u200Fb", {{0, 1, L, ""}, {1, 3, R, ""}, {4, 1, L, ""}}, true},
        // A lead byte of the Hebrew block cut off at the end is one malformed byte, nothing more.
        RunCase{"CutHebrewLead", "ab\xD7", {{0, 3, L, ""}}, false},
        RunCase{"MalformedInsideHebrew", "\u05E9\xFF\u05E9", {{0, 5, R, "Hebr"}}, true}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return info.param.name; });

struct DirectionCase {
    std::string name;
    std::string text;
    TextDirection direction;
};

class Paragraphs : public ::testing::TestWithParam<DirectionCase> {};

TEST_P(Paragraphs, TakeTheDirectionOfTheirFirstLetter)
{
    EXPECT_EQ(ParagraphDirection(GetParam().text), GetParam().direction);
}

INSTANTIATE_TEST_SUITE_P(Cases, Paragraphs,
                         ::testing::Values(DirectionCase{"Empty", "", L}, DirectionCase{"DigitsOnly", "123 !", L},
                                           DirectionCase{"Latin", "abc " + kShalom, L},
                                           DirectionCase{"HebrewAfterDigits", "123 " + kShalom + " abc", R},
                                           DirectionCase{"ArabicAfterEmoji", "\U0001F600 " + kSalam, R},
                                           DirectionCase{"Cjk", "\u6F22 " + kSalam, L}),
                         [](const ::testing::TestParamInfo<DirectionCase>& info) { return info.param.name; });

// Three made-up fonts: 0 has ASCII and a variation selector, 1 emoji, 2 CJK ideographs.
bool Has(int font, char32_t c)
{
    switch (font) {
    case 0:
        return c < 0x80 || c == 0xFE0F;
    case 1:
        return c >= 0x1F000 && c <= 0x1FFFF;
    default:
        return c >= 0x4E00 && c <= 0x9FFF;
    }
}

struct FontCase {
    std::string name;
    std::string text;
    std::vector<FontRun> runs;
};

class FontChain : public ::testing::TestWithParam<FontCase> {};

TEST_P(FontChain, GivesEachCharacterTheFirstFontThatHasIt)
{
    const FontCase& c = GetParam();
    // The line in the middle of a longer text: offsets stay those of the whole text.
    const std::string text = "<" + c.text + ">";
    std::vector<FontRun> runs;
    SplitByFont(text, 1, c.text.size(), 3, Has, runs);
    std::vector<FontRun> expected = c.runs;
    for (FontRun& run : expected) {
        run.Begin += 1;
    }
    EXPECT_EQ(runs, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FontChain,
    ::testing::Values(FontCase{"Empty", "", {}}, FontCase{"AsciiOnly", "abc", {{0, 3, 0}}},
                      FontCase{"EmojiBetweenLetters", "ab\U0001F355cd", {{0, 2, 0}, {2, 4, 1}, {6, 2, 0}}},
                      FontCase{"CjkThenLatin", "\u6F22\u5B57a", {{0, 6, 2}, {6, 1, 0}}},
                      FontCase{"EmojiThenCjk", "\U0001F600\u6F22", {{0, 4, 1}, {4, 3, 2}}},
                      // The selector belongs to the emoji, though the first font has it too.
                      FontCase{"SelectorStaysWithItsEmoji", "\U0001F600\uFE0Fa", {{0, 7, 1}, {7, 1, 0}}},
                      // No font has a private-use character: it shows the box of the font around it.
                      FontCase{"MissingAtTheStartIsTheFirstFonts", "\uE000a", {{0, 4, 0}}},
                      FontCase{"MissingAfterCjkStaysInIt", "\u6F22\uE000\u6F22", {{0, 9, 2}}}),
    [](const ::testing::TestParamInfo<FontCase>& info) { return info.param.name; });

} // namespace
} // namespace Tazmerin::Engine
