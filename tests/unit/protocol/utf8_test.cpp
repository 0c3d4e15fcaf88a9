/*
 * Checks the helpers that measure, shorten and repair UTF-8 text. Length is counted in UTF-16
 * units, not bytes or code points, and shortening uses the same unit but cuts only between code
 * points. Repair replaces malformed bytes one by one and leaves valid text as it is.
 */
#include "protocol/utf8.h"

#include <gtest/gtest.h>

namespace TazmerinServer::Common {
namespace {

// The expected count is in UTF-16 units: the Turkish name takes nine bytes but eight units, since
// its first letter is two bytes and one unit.
struct Utf8Case {
    std::string label;
    std::string text;
    std::size_t units;
};

void PrintTo(const Utf8Case& value, std::ostream* out) { *out << value.label; }

class Utf16LengthOf : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf16LengthOf, CountsCodeUnits) { EXPECT_EQ(Utf16Length(GetParam().text), GetParam().units); }

INSTANTIATE_TEST_SUITE_P(Texts, Utf16LengthOf, ::testing::Values(
    Utf8Case{"empty", "", 0}, Utf8Case{"ascii", "kelime", 6},
    Utf8Case{"turkish", "\xC4\xB0stanbul", 8},        // İstanbul
    Utf8Case{"euro sign", "\xE2\x82\xAC", 1},
    Utf8Case{"emoji is a surrogate pair", "\xF0\x9F\x98\x80", 2}));

TEST(TruncateToUtf16Units, NeverSplitsACodePoint)
{
    EXPECT_EQ(TruncateToUtf16Units("abc", 2), "ab");
    EXPECT_EQ(TruncateToUtf16Units("\xC4\xB0z", 1), "\xC4\xB0");
    // The letter takes one unit and the emoji two, so a limit of 2 has room for only half the pair
    // and the emoji is dropped whole; a limit of 3 fits both.
    EXPECT_EQ(TruncateToUtf16Units("a\xF0\x9F\x98\x80", 2), "a");
    EXPECT_EQ(TruncateToUtf16Units("a\xF0\x9F\x98\x80", 3), "a\xF0\x9F\x98\x80");
    EXPECT_EQ(TruncateToUtf16Units("short", 100), "short");
}

struct SanitizeCase {
    std::string label;
    std::string input;
    std::string output;
};

void PrintTo(const SanitizeCase& value, std::ostream* out) { *out << value.label; }

class SanitizedUtf8 : public ::testing::TestWithParam<SanitizeCase> {};

// Each bad byte gets its own U+FFFD, not one for the whole sequence: the three bytes of an encoded
// surrogate become three replacements, nine bytes in all.
TEST_P(SanitizedUtf8, ReplacesEveryMalformedByte) { EXPECT_EQ(SanitizeUtf8(GetParam().input), GetParam().output); }

INSTANTIATE_TEST_SUITE_P(Inputs, SanitizedUtf8, ::testing::Values(
    SanitizeCase{"valid text is kept", "\xC3\xA7" "ay \xF0\x9F\x98\x80", "\xC3\xA7" "ay \xF0\x9F\x98\x80"},
    SanitizeCase{"stray continuation", "a\x80" "b", "a\xEF\xBF\xBD" "b"},
    SanitizeCase{"cut sequence at the end", "a\xC3", "a\xEF\xBF\xBD"},
    SanitizeCase{"overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    SanitizeCase{"encoded surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    SanitizeCase{"above U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}));

} // namespace
} // namespace TazmerinServer::Common
