// The table of invisible characters that the client and the server both check names with
// agrees with the Unicode data (ICU's categories Cc, Cf, Zl and Zp) at every code point.
#include <gtest/gtest.h>

#include <unicode/uchar.h>

#include <cstdio>
#include <string>

#include "protocol/invisible_characters.h"

namespace {

namespace Invisible = TazmerinServer::Common::InvisibleCharacters;

// Space separators (Zs) are left out, so U+0020 and U+00A0 count as visible here, while a tab is a
// control character and does not.
bool IcuSaysInvisible(UChar32 codePoint)
{
    const auto type = static_cast<UCharCategory>(u_charType(codePoint));
    return type == U_CONTROL_CHAR || type == U_FORMAT_CHAR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

std::string Hex(char32_t codePoint)
{
    // The buffer holds "U+", at most eight hex digits and the terminator. Short values are padded
    // to four digits: 0xAD gives U+00AD, 0x1F600 gives U+1F600.
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codePoint));
    return text;
}

TEST(InvisibleCharacters, TheTableIsTheUnicodeDataAtEveryCodePoint)
{
    int disagreements = 0;
    for (char32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF) {
            continue; // surrogates are never decoded from UTF-8
        }
        const bool table = Invisible::IsInvisible(codePoint);
        // The counter moves only on a disagreement, so the first ten are listed and the rest are
        // still counted for the total below.
        if (table != IcuSaysInvisible(static_cast<UChar32>(codePoint)) && ++disagreements <= 10) {
            ADD_FAILURE() << Hex(codePoint) << (table ? " is in the table, but ICU shows it"
                                                      : " is missing from the table, but ICU calls it invisible");
        }
    }
    EXPECT_EQ(disagreements, 0) << "ICU " << U_ICU_VERSION << " (Unicode " << U_UNICODE_VERSION << ")";
}

TEST(InvisibleCharacters, TheRangesAreInOrderAndApart)
{
    for (std::size_t index = 0; index < std::size(Invisible::kRanges); ++index) {
        EXPECT_LE(Invisible::kRanges[index].First, Invisible::kRanges[index].Last) << index;
        if (index > 0) {
            // Neighbouring ranges need a gap, not just order: 5-6 followed by 7-9 fails and has to
            // be written as 5-9, while 5-6 followed by 8-9 passes.
            EXPECT_GT(Invisible::kRanges[index].First, Invisible::kRanges[index - 1].Last + 1) << index;
        }
    }
}

TEST(InvisibleCharacters, MalformedUtf8CountsAsInvisible)
{
    // 0xFF occurs nowhere in UTF-8, and C0 AF is an overlong form of the slash.
    EXPECT_TRUE(Invisible::HasInvisibleCharacter("ali\xFF"));
    EXPECT_TRUE(Invisible::HasInvisibleCharacter("\xC0\xAF"));
    EXPECT_FALSE(Invisible::HasInvisibleCharacter("Çağrı 😀"));
}

} // namespace
