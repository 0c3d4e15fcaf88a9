// Upper-casing by culture: the Turkish dotted and dotless i, and the neutral fallback.
#include <gtest/gtest.h>

#include <string>

#include "engine/services/culture_text.h"

namespace {

using Tazmerin::Engine::ToUpper;

// One row of the table: the text to convert, the culture to convert it under, and the exact UTF-8
// expected.
struct Case {
    const char* culture;
    const char* text;
    const char* upper;
};

class CultureUpperCase : public ::testing::TestWithParam<Case> {};

TEST_P(CultureUpperCase, FollowsTheCulturesRules)
{
    EXPECT_EQ(ToUpper(GetParam().text, GetParam().culture), GetParam().upper);
}

INSTANTIATE_TEST_SUITE_P(Cultures, CultureUpperCase,
                         ::testing::Values(Case{"tr-TR", "kitap ılık", "KİTAP ILIK"},
                                           Case{"en-US", "kitap ılık", "KITAP ILIK"},
                                           Case{"fr-FR", "été", "ÉTÉ"},
                                           Case{"no-such-culture!", "abc", "ABC"},
                                           Case{"en-US", "", ""}));

TEST(CultureUpperCaseBytes, MalformedBytesBecomeReplacementCharacters)
{
    // The byte 0xFF never occurs in UTF-8, so it turns into U+FFFD. The literals are split because
    // b would otherwise be read as another hex digit.
    EXPECT_EQ(ToUpper("a\xFF" "b", "en-US"), "A\xEF\xBF\xBD" "B");
}

} // namespace
