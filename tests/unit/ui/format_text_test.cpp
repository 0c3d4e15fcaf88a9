/*
 * Checks how FormatText replaces numbered items such as {0} in a pattern with the arguments at
 * those positions. Each case pairs a pattern and its arguments with the exact result. Many of them
 * concern text that only resembles an item and has to come through unchanged.
 */
#include "session/localization/format_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct FormatCase {
    std::string label;
    std::string pattern;
    // Text, integers and floating-point values can be mixed, since each converts to a
    // FormatArgument.
    std::vector<FormatArgument> arguments;
    std::string expected;
};

void PrintTo(const FormatCase& value, std::ostream* out) { *out << value.label; }

class Formatting : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Formatting, FillsNumberedItems)
{
    EXPECT_EQ(FormatText(GetParam().pattern, GetParam().arguments), GetParam().expected);
}

// An item without a matching argument stays as written, so "{0}/{1}" with only 5 gives "5/{1}".
// Inserted text is not scanned again: an argument "{1}" appears literally even though a second
// argument exists. A byte prints as a number, not as a character.
INSTANTIATE_TEST_SUITE_P(Cases, Formatting, ::testing::Values(
    FormatCase{"no items", "Your turn!", {"unused"}, "Your turn!"},
    FormatCase{"text argument", "Welcome back, {0}!", {"Ada"}, "Welcome back, Ada!"},
    FormatCase{"integer argument", "Level {0}", {7}, "Level 7"},
    FormatCase{"negative integer", "{0}", {-12}, "-12"},
    FormatCase{"byte is a number", "{0}", {std::uint8_t{200}}, "200"},
    FormatCase{"large integer", "{0}", {std::int64_t{1234567890123}}, "1234567890123"},
    FormatCase{"floating point", "{0} s", {0.5}, "0.5 s"},
    FormatCase{"two items in any order", "{1} of {0}", {3, 4}, "4 of 3"},
    FormatCase{"repeated item", "{0}{0}", {"ab"}, "abab"},
    FormatCase{"missing argument stays", "{0}/{1}", {5}, "5/{1}"},
    FormatCase{"no arguments", "Round {0}", {}, "Round {0}"},
    FormatCase{"doubled braces are literal", "{{0}} is {0}", {1}, "{0} is 1"},
    FormatCase{"lone braces stay", "a } b { c", {}, "a } b { c"},
    FormatCase{"not a number stays", "{name} {0}", {"x"}, "{name} x"},
    FormatCase{"signed index stays", "{-1} {+0}", {"x"}, "{-1} {+0}"},
    FormatCase{"unclosed item stays", "{0", {"x"}, "{0"},
    FormatCase{"empty braces stay", "{}", {"x"}, "{}"},
    FormatCase{"huge index stays", "{99999999999999999999999}", {"x"}, "{99999999999999999999999}"},
    FormatCase{"argument text is not expanded again", "{0}", {"{1}", "no"}, "{1}"},
    FormatCase{"utf-8 around items", "Sıra: {0}", {"Ümit"}, "Sıra: Ümit"},
    FormatCase{"two counts", "Waiting for players... ({0}/{1})", {3, 4}, "Waiting for players... (3/4)"}));

} // namespace
