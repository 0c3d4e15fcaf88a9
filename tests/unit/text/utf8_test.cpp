// Strict UTF-8: which sequences are well-formed, what malformed bytes become, and the UTF-16
// lengths and cuts the wire format counts in.
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Tazmerin::Utf8 {
namespace {

// Holds the UTF-8 functions to one shared view of a text: a well-formed sequence is one code
// point, and each byte that belongs to none stands for one replacement character. Tables of byte
// sequences go through decoding, encoding, length, cutting and stepping, and where two functions
// should agree the tests compare them with each other as well as with the table. Expected texts
// are written as byte escapes so that they do not depend on the source encoding. Positions within
// a text are byte offsets, while lengths and budgets may be in UTF-16 units.
constexpr char32_t R = kReplacement;

// Decoding is usable at compile time (type identifiers hash with it).
static_assert(Utf16Length("\xF0\x9F\x98\x80") == 2);
// The first two bytes are one letter and seven ASCII letters follow: nine bytes, eight code
// points.
static_assert(CodePointCount("\xC4\xB0stanbul") == 8);
// C0 AF would be a two-byte form of a character that fits in one byte. Such overlong forms are
// malformed.
static_assert(DecodeAt("\xC0\xAF", 0).CodePoint == kReplacement);

// Collects what the range-based iteration yields, so that a whole text can be compared in one
// expectation.
std::vector<char32_t> Decode(std::string_view text)
{
    std::vector<char32_t> points;
    for (const char32_t point : CodePoints(text)) {
        points.push_back(point);
    }
    return points;
}

// The label names the case in test output, where the bytes themselves may not be printable.
struct DecodeCase {
    std::string label;
    std::string bytes;
    std::vector<char32_t> points;
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay in the same
// namespace as the type.
void PrintTo(const DecodeCase& value, std::ostream* out) { *out << value.label; }

class Decoding : public ::testing::TestWithParam<DecodeCase> {};

// Decoding, counting, the well-formed check and replacement have to agree on the same bytes.
// ReplaceMalformed must leave a text unchanged exactly when the well-formed prefix covers the
// whole of it.
TEST_P(Decoding, GivesTheScalarsAndOneReplacementPerMalformedByte)
{
    EXPECT_EQ(Decode(GetParam().bytes), GetParam().points);
    EXPECT_EQ(CodePointCount(GetParam().bytes), GetParam().points.size());
    const bool wellFormed = WellFormedPrefix(GetParam().bytes) == GetParam().bytes.size();
    EXPECT_EQ(IsWellFormed(GetParam().bytes), wellFormed);
    EXPECT_EQ(wellFormed, ReplaceMalformed(GetParam().bytes) == GetParam().bytes);
}

// The expected text is built with Append from the decoded points, which ties encoder and replacer
// together. A malformed text grows: each bad byte turns into the three bytes EF BF BD.
TEST_P(Decoding, ReplacingMalformedBytesEncodesTheSameCodePoints)
{
    std::string expected;
    for (const char32_t point : GetParam().points) {
        Append(expected, point);
    }
    EXPECT_EQ(ReplaceMalformed(GetParam().bytes), expected);
}

// A failed sequence costs one byte at a time, so what follows it is not swallowed: E2 82 before
// "a" gives two replacements and the letter, and C3 C3 A7 gives one replacement and then U+00E7.
// The literals are split before letters such as "b" because a hex escape takes in every hex digit
// that follows it.
INSTANTIATE_TEST_SUITE_P(Sequences, Decoding, ::testing::Values(
    DecodeCase{"ascii", "ab", {'a', 'b'}},
    DecodeCase{"turkish letters", "\xC4\x9F\xC4\xB0\xC4\xB1\xC5\x9F\xC3\xA7", {0x11F, 0x130, 0x131, 0x15F, 0xE7}},
    DecodeCase{"three bytes", "\xE2\x82\xAC", {0x20AC}},
    DecodeCase{"four-byte letter", "\xF0\x9D\x90\x80", {0x1D400}},
    DecodeCase{"last code point", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
    DecodeCase{"last before surrogates", "\xED\x9F\xBF", {0xD7FF}},
    DecodeCase{"first after surrogates", "\xEE\x80\x80", {0xE000}},
    DecodeCase{"overlong two bytes", "\xC0\xAF", {R, R}},
    DecodeCase{"overlong two bytes, highest", "\xC1\xBF", {R, R}},
    DecodeCase{"overlong three bytes", "\xE0\x9F\xBF", {R, R, R}},
    DecodeCase{"overlong four bytes", "\xF0\x8F\xBF\xBF", {R, R, R, R}},
    DecodeCase{"encoded high surrogate", "\xED\xA0\x80", {R, R, R}},
    DecodeCase{"encoded low surrogate", "\xED\xBF\xBF", {R, R, R}},
    DecodeCase{"encoded surrogate pair", "\xED\xA0\xBD\xED\xB8\x80", {R, R, R, R, R, R}},
    DecodeCase{"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
    DecodeCase{"five-byte lead", "\xF8\x88\x80\x80\x80", {R, R, R, R, R}},
    DecodeCase{"byte FF", "a\xFF", {'a', R}},
    DecodeCase{"stray continuation", "a\x80" "b", {'a', R, 'b'}},
    DecodeCase{"two-byte sequence cut at the end", "a\xC3", {'a', R}},
    DecodeCase{"four-byte sequence cut at the end", "\xF0\x9F\x98", {R, R, R}},
    DecodeCase{"sequence cut before a letter", "\xE2\x82" "a", {R, R, 'a'}},
    DecodeCase{"lead before a lead", "\xC3\xC3\xA7", {R, 0xE7}}));

// The bytes are the expected encoding of the point, or of the replacement when the point is not a
// scalar value.
struct EncodeCase {
    char32_t point;
    std::string bytes;
};

class Encoding : public ::testing::TestWithParam<EncodeCase> {};

// The leading "x" shows that Append adds to the text and does not overwrite it. The return value
// is the number of bytes added, not the new size.
TEST_P(Encoding, WritesTheShortestFormOrTheReplacement)
{
    std::string text = "x";
    EXPECT_EQ(Append(text, GetParam().point), GetParam().bytes.size());
    EXPECT_EQ(text, "x" + GetParam().bytes);
}

// The pairs sit where the length changes: 0x7F takes one byte and 0x80 two, 0x800 takes three, and
// points above 0xFFFF take four. A point that cannot be encoded counts as the three bytes of the
// replacement.
INSTANTIATE_TEST_SUITE_P(CodePoints, Encoding, ::testing::Values(
    EncodeCase{'A', "A"}, EncodeCase{0x7F, "\x7F"}, EncodeCase{0x80, "\xC2\x80"}, EncodeCase{0x11F, "\xC4\x9F"},
    EncodeCase{0x800, "\xE0\xA0\x80"}, EncodeCase{0x20AC, "\xE2\x82\xAC"}, EncodeCase{0x1D400, "\xF0\x9D\x90\x80"},
    EncodeCase{0x10FFFF, "\xF4\x8F\xBF\xBF"},
    EncodeCase{0xD800, "\xEF\xBF\xBD"},    // a lone surrogate is no scalar value
    EncodeCase{0x110000, "\xEF\xBF\xBD"})); // past the last code point

struct LengthCase {
    std::string label;
    std::string text;
    std::size_t units;
};

void PrintTo(const LengthCase& value, std::ostream* out) { *out << value.label; }

class Utf16LengthOf : public ::testing::TestWithParam<LengthCase> {};

TEST_P(Utf16LengthOf, CountsCodeUnits) { EXPECT_EQ(Utf16Length(GetParam().text), GetParam().units); }

// Code points above U+FFFF need a surrogate pair, hence 2. Malformed bytes count as one unit each:
// "a" and three bytes of a cut sequence make 4.
INSTANTIATE_TEST_SUITE_P(Texts, Utf16LengthOf, ::testing::Values(
    LengthCase{"empty", "", 0},
    LengthCase{"turkish", "\xC4\xB0stanbul", 8},
    LengthCase{"four-byte letter is a pair", "\xF0\x9D\x90\x80", 2},
    LengthCase{"overlong form counts per byte", "\xF0\x80\x80\x80", 4},
    LengthCase{"cut sequence counts per byte", "a\xF0\x9F\x98", 4}));

// The budget is in UTF-16 units for the first suite that uses this type and in bytes for the
// second.
struct CutCase {
    std::string label;
    std::string text;
    std::size_t budget;
    std::string kept;
};

void PrintTo(const CutCase& value, std::ostream* out) { *out << value.label; }

class CutAtUtf16Units : public ::testing::TestWithParam<CutCase> {};

// The result may be shorter than the budget when the next code point would not fit, so the length
// is checked as an upper bound.
TEST_P(CutAtUtf16Units, KeepsWholeCodePointsWithinTheBudget)
{
    const std::string_view kept = CutToUtf16Units(GetParam().text, GetParam().budget);
    EXPECT_EQ(kept, GetParam().kept);
    EXPECT_LE(Utf16Length(kept), GetParam().budget);
}

// In "a" plus an emoji the letter takes one unit and the pair two. A budget of 2 leaves one unit,
// which is not enough for the pair, so only "a" is kept; a budget of 3 keeps both.
INSTANTIATE_TEST_SUITE_P(Budgets, CutAtUtf16Units, ::testing::Values(
    CutCase{"ascii", "abc", 2, "ab"},
    CutCase{"two-byte letter is one unit", "\xC4\xB0z", 1, "\xC4\xB0"},
    CutCase{"pair would be split", "a\xF0\x9F\x98\x80", 2, "a"},
    CutCase{"pair fits exactly", "a\xF0\x9F\x98\x80", 3, "a\xF0\x9F\x98\x80"},
    CutCase{"second pair would be split", "\xF0\x9D\x90\x80\xF0\x9D\x90\x81", 3, "\xF0\x9D\x90\x80"},
    CutCase{"no room for the first pair", "\xF0\x9D\x90\x80", 1, ""},
    CutCase{"malformed byte is one unit", "ab\x80" "cd", 3, "ab\x80"},
    CutCase{"within the budget", "short", 100, "short"}));

class CutAtUtf8Bytes : public ::testing::TestWithParam<CutCase> {};

// A cut that falls inside a valid letter moves back to its start, but bytes that form no valid
// sequence have nothing to protect.
TEST_P(CutAtUtf8Bytes, NeverEndsInsideAWellFormedSequence)
{
    EXPECT_EQ(CutToUtf8Bytes(GetParam().text, GetParam().budget), GetParam().kept);
}

// In "a C4 B0" a budget of 2 would end between the two bytes of the letter, so the cut moves back
// to 1. In "a F0 9F 98 b" the sequence is incomplete and its bytes stand alone, so a budget of 3
// keeps "a F0 9F" exactly.
INSTANTIATE_TEST_SUITE_P(Budgets, CutAtUtf8Bytes, ::testing::Values(
    CutCase{"inside a two-byte letter", "a\xC4\xB0", 2, "a"},
    CutCase{"after a two-byte letter", "a\xC4\xB0z", 3, "a\xC4\xB0"},
    CutCase{"inside a four-byte letter", "a\xF0\x9D\x90\x80", 4, "a"},
    CutCase{"malformed bytes are cut between", "a\x80\x80\x80\x80", 3, "a\x80\x80"},
    CutCase{"inside a cut sequence", "a\xF0\x9F\x98" "b", 3, "a\xF0\x9F"},
    CutCase{"within the budget", "ab", 2, "ab"}));

class Boundaries : public ::testing::TestWithParam<std::string> {};

// Stepping forwards and backwards over the same text stops at the same offsets, so a caret
// moved right and then left comes back where it was.
TEST_P(Boundaries, AgreeInBothDirections)
{
    const std::string& text = GetParam();
    std::vector<std::size_t> forwards;
    // The offset is recorded after each step, so the list leaves out 0 and ends with the text
    // size. The loop ends only because each step moves forward.
    for (std::size_t offset = 0; offset < text.size();) {
        offset = NextBoundary(text, offset);
        forwards.push_back(offset);
    }
    std::vector<std::size_t> backwards;
    // Here the offset is recorded before the step, which again leaves out 0 and includes the size.
    // Once reversed, the two lists can be compared directly: "a", a four-byte letter and "b" give
    // 1, 5, 6 both ways.
    for (std::size_t offset = text.size(); offset > 0;) {
        backwards.push_back(offset);
        offset = PreviousBoundary(text, offset);
    }
    std::reverse(backwards.begin(), backwards.end());
    EXPECT_EQ(forwards, backwards);
    EXPECT_EQ(forwards.size(), CodePointCount(text));
}

INSTANTIATE_TEST_SUITE_P(Texts, Boundaries, ::testing::Values(
    std::string("kelime"), std::string("\xC4\x9F\xC3\xBCl \xC5\x9F"), std::string("a\xF0\x9D\x90\x80" "b"),
    std::string("\x80\x80\x80\x80\x80"), std::string("\xC0\xAF" "a"), std::string("\xED\xA0\x80"),
    std::string("a\xF0\x9F\x98"), std::string("\xE2\x82\xAC\x80")));

// An offset past the end is treated as the end: 9 in a three-byte text becomes 3, and one step
// back over the two-byte letter gives 1. Stepping back from 0 stays at 0.
TEST(Boundaries, AreClampedToTheText)
{
    EXPECT_EQ(NextBoundary("ab", 5), 2u);
    EXPECT_EQ(PreviousBoundary("a\xC4\x9F", 9), 1u);
    EXPECT_EQ(PreviousBoundary("ab", 0), 0u);
}

// The pieces are one, two, one and four bytes long, so they start at 0, 1, 3 and 4. Valid is
// needed because a replacement character may also stand in the text as a real, well-formed code
// point.
TEST(CodePointIteration, ReportsOffsetsAndWhetherEachPointIsReal)
{
    const std::string text = "a\xC4\x9F\xFF\xF0\x9D\x90\x80";
    std::vector<std::size_t> offsets;
    std::vector<bool> valid;
    for (auto point = CodePoints(text).begin(); point != CodePoints(text).end(); ++point) {
        offsets.push_back(point.Offset());
        valid.push_back(point.Valid());
    }
    EXPECT_EQ(offsets, (std::vector<std::size_t>{0, 1, 3, 4}));
    EXPECT_EQ(valid, (std::vector<bool>{true, true, false, true}));
}

// The stray FF disappears, and so do the three bytes of the encoded surrogate, without a
// replacement in their place. The letters around them are kept.
TEST(DropMalformed, KeepsOnlyWellFormedCodePoints)
{
    EXPECT_EQ(DropMalformed("a\xFF" "b\xC3\xA7\xED\xA0\x80\xF0\x9D\x90\x80"), "ab\xC3\xA7\xF0\x9D\x90\x80");
}

// The well-formed prefix is found eight ASCII bytes at a time: a malformed byte or a letter at
// any position relative to those words must still be seen where it is.
class WellFormedPrefixOf : public ::testing::TestWithParam<std::size_t> {};

// The 24 bytes make three words of eight, so the bad byte is tried at each place in a first, a
// middle and a last word. ASCII on both sides must come through replacement untouched.
TEST_P(WellFormedPrefixOf, StopsAtTheFirstMalformedByteWherever)
{
    const std::size_t at = GetParam();
    std::string text(24, 'k');
    text[at] = '\x80';
    EXPECT_EQ(WellFormedPrefix(text), at);
    EXPECT_FALSE(IsWellFormed(text));
    EXPECT_EQ(ReplaceMalformed(text), text.substr(0, at) + "\xEF\xBF\xBD" + text.substr(at + 1));
}

// The letter replaces one byte with two, which makes the text 25 bytes long. At position 7 its
// bytes are 7 and 8, on either side of a word boundary.
TEST_P(WellFormedPrefixOf, ReadsALetterWherever)
{
    const std::size_t at = GetParam();
    std::string text(24, 'k');
    text.replace(at, 1, "\xC4\x9F");
    EXPECT_EQ(WellFormedPrefix(text), text.size());
    EXPECT_TRUE(IsWellFormed(text));
    // A lead byte with nothing after it is malformed, so the prefix has to stop just before it, at
    // 25 of 26 bytes.
    text += "\xC3";
    EXPECT_EQ(WellFormedPrefix(text), text.size() - 1);
    EXPECT_FALSE(IsWellFormed(text));
}

// Range leaves out its end, so the positions run from 0 to 23 and remain inside the text.
INSTANTIATE_TEST_SUITE_P(Positions, WellFormedPrefixOf, ::testing::Range<std::size_t>(0, 24));

} // namespace
} // namespace Tazmerin::Utf8
