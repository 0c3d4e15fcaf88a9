// The rules for names and digests: lengths in UTF-16 code units, the forbidden characters, the
// digest's exact shape, and names that are one name whatever their case.
#include <gtest/gtest.h>

#include "server/accounts/account_rules.h"

namespace {

using namespace Tazmerin::Server;

// The script tests further down reuse this type and give the flag another meaning, so a change to
// it touches both tables.
struct NameCase {
    const char* name;
    std::string text;
    bool valid;
};

// GoogleTest picks this overload up by argument-dependent lookup, so that failures name the case;
// the other case types below do the same.
void PrintTo(const NameCase& value, std::ostream* out) { *out << value.name; }

class NameRule : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameRule, FollowsTheClientsRule) { EXPECT_EQ(IsValidName(GetParam().text), GetParam().valid); }

// Accepted lengths run from 3 to 20 units. "a😀" is only two characters but 1 + 2 = 3 units, so it
// passes; ten emoji make 20 and pass, eleven make 22 and fail. The NUL case needs its explicit
// length of 5: built from the bare literal it would be "ali", a valid name, and the expected
// refusal would not come.
INSTANTIATE_TEST_SUITE_P(
    Names, NameRule,
    ::testing::Values(NameCase{"Empty", "", false}, NameCase{"TwoLetters", "ab", false},
                      NameCase{"ThreeLetters", "abc", true}, NameCase{"LettersDigitUnderscore", "ab1_", true},
                      NameCase{"Twenty", std::string(20, 'x'), true}, NameCase{"TwentyOne", std::string(21, 'x'), false},
                      // Turkish letters take one unit each but two bytes: 20 of them fit.
                      NameCase{"TwentyTurkishLetters", "ğüşıöçĞÜŞİÖÇğüşıöçĞÜ", true},
                      NameCase{"TwentyOneTurkishLetters", "ğüşıöçĞÜŞİÖÇğüşıöçĞÜŞ", false},
                      // A letter outside the basic plane takes two units.
                      NameCase{"TenAstralLetters", "😀😀😀😀😀😀😀😀😀😀", true},
                      NameCase{"ElevenAstralLetters", "😀😀😀😀😀😀😀😀😀😀😀", false},
                      NameCase{"OneAstralLetterIsTwoUnits", "a😀", true},
                      NameCase{"FullStop", "ali.veli", false}, NameCase{"Parenthesis", "ali(1", false},
                      NameCase{"ClosingParenthesis", "ali)", false}, NameCase{"AngleBracket", "<b>ali", false},
                      NameCase{"ClosingAngleBracket", "ali>", false}, NameCase{"Brace", "{ali", false},
                      NameCase{"ClosingBrace", "ali}", false}, NameCase{"Space", "Ali Veli", true},
                      NameCase{"LineBreak", "ali\nveli", false}, NameCase{"Nul", std::string("ali\0x", 5), false},
                      NameCase{"LineSeparator", "ali\u2028veli", false}),
    [](const auto& info) { return std::string(info.param.name); });

// There is no expected answer in this type, because every text in its table has to be refused.
struct InvisibleCase {
    const char* name;
    std::string text;
};

void PrintTo(const InvisibleCase& value, std::ostream* out) { *out << value.name; }

class InvisibleCharacter : public ::testing::TestWithParam<InvisibleCase> {};

// A name that looks like "Ayşe" but is another text is refused, whatever hides in it.
TEST_P(InvisibleCharacter, IsRefusedInAName)
{
    // "Ayşe" alone is four units with no forbidden character, and each case adds one more unit.
    // The result stays well inside the length limits, so only the inserted character can be the
    // reason for the refusal.
    const std::string name = "Ay" + GetParam().text + "şe";
    EXPECT_TRUE(HasInvisibleCharacter(name));
    EXPECT_FALSE(IsValidName(name));
}

INSTANTIATE_TEST_SUITE_P(
    Names, InvisibleCharacter,
    ::testing::Values(InvisibleCase{"ZeroWidthSpace", "\u200B"}, InvisibleCase{"ZeroWidthNonJoiner", "\u200C"},
                      InvisibleCase{"ZeroWidthJoiner", "\u200D"}, InvisibleCase{"WordJoiner", "\u2060"},
                      InvisibleCase{"ByteOrderMark", "\uFEFF"}, InvisibleCase{"LeftToRightEmbedding", "\u202A"},
                      InvisibleCase{"RightToLeftOverride", "\u202E"}, InvisibleCase{"LeftToRightIsolate", "\u2066"},
                      InvisibleCase{"PopDirectionalIsolate", "\u2069"}, InvisibleCase{"SoftHyphen", "\u00AD"},
                      InvisibleCase{"Tab", "\t"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InvisibleCharacter, VisibleNamesHaveNone)
{
    // Guards against a check that takes too much: a plain space, an underscore, a digit, Turkish
    // letters and four-byte characters all have to count as visible.
    for (const char* name : {"Ayşe Nur", "İlker_1", "😀😀😀", "ab\u00E7d"}) {
        EXPECT_FALSE(HasInvisibleCharacter(name)) << name;
    }
}

struct DigestCase {
    const char* name;
    std::string text;
    bool valid;
};

void PrintTo(const DigestCase& value, std::ostream* out) { *out << value.name; }

class DigestShape : public ::testing::TestWithParam<DigestCase> {};

TEST_P(DigestShape, Is32LowercaseHexDigits) { EXPECT_EQ(IsPasswordDigest(GetParam().text), GetParam().valid); }

// Each refused case but the empty and the plain password breaks a single rule. The runs of 31 and
// 33 letters use a valid hex digit, so only their length is wrong; the uppercase, "zz" and
// trailing space cases keep 32 characters, so only their alphabet is. Thirty-two zeros pass, as no
// letter is required.
INSTANTIATE_TEST_SUITE_P(
    Digests, DigestShape,
    ::testing::Values(DigestCase{"Md5OfPassword", "5f933566e6a228758725650790720349", true},
                      DigestCase{"AllDigits", std::string(32, '0'), true},
                      DigestCase{"Uppercase", "5F4DCC3B5AA765D61D8327DEB882CF99", false},
                      DigestCase{"ThirtyOne", std::string(31, 'a'), false},
                      DigestCase{"ThirtyThree", std::string(33, 'a'), false}, DigestCase{"Empty", "", false},
                      DigestCase{"PlainPassword", "password", false},
                      DigestCase{"NotHex", "5f4dcc3b5aa765d61d8327deb882cfzz", false},
                      DigestCase{"Spaces", "5f4dcc3b5aa765d61d8327deb882cf9 ", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Shared by the key tests and the look-alike tests: "same" says whether the two names must give
// equal results under the function being tested.
struct KeyCase {
    const char* name;
    std::string first;
    std::string second;
    bool same;
};

void PrintTo(const KeyCase& value, std::ostream* out) { *out << value.name; }

class NameKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(NameKeys, AreOneNameWhateverTheCase)
{
    // Only equality is checked, never the key's own text, so the form of a key may change as long
    // as the same names still meet. The pairs expected to differ keep a key from merging too much.
    EXPECT_EQ(NameKey(GetParam().first) == NameKey(GetParam().second), GetParam().same)
        << GetParam().first << " / " << GetParam().second;
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, NameKeys,
    ::testing::Values(KeyCase{"AsciiCase", "PlayerOne", "playerone", true},
                      KeyCase{"TurkishLetters", "Ayşe Gül", "AYŞE GÜL", true},
                      KeyCase{"TurkishCapitalIWithDot", "İlker", "ilker", true},
                      KeyCase{"TurkishDotlessI", "ılık", "ILIK", true},
                      KeyCase{"EnglishCapitalI", "ILKER", "ilker", true},
                      KeyCase{"SharpS", "Straße", "STRASSE", true},
                      KeyCase{"FullWidthLetters", "ＡＢＣ", "abc", true},
                      KeyCase{"Accent", "Alí", "Ali", false}, KeyCase{"OtherLetter", "Ayse", "Ayşe", false},
                      KeyCase{"Digits", "Ali1", "Ali2", false}),
    [](const auto& info) { return std::string(info.param.name); });

class LookAlikeNames : public ::testing::TestWithParam<KeyCase> {};

TEST_P(LookAlikeNames, ShareASkeleton)
{
    // Looser than the key comparison above: names whose letters differ but look alike must meet
    // here, even across alphabets.
    EXPECT_EQ(NameSkeleton(GetParam().first) == NameSkeleton(GetParam().second), GetParam().same)
        << GetParam().first << " / " << GetParam().second;
}

// "Rnia" and "Mia" look alike only in lower case, where "rn" resembles "m", so a skeleton that
// kept capitals apart would split them. "Owner" with a Cyrillic О and "Papa" in Cyrillic alone
// must both meet their Latin twins. The cedilla in "Ayşe" is no mere look-alike: it keeps the name
// apart from "Ayse", as the key does.
INSTANTIATE_TEST_SUITE_P(
    Pairs, LookAlikeNames,
    ::testing::Values(KeyCase{"CyrillicO", "Owner", "\u041Ewner", true},
                      KeyCase{"AllCyrillic", "Papa", "\u0420\u0430\u0440\u0430", true},
                      KeyCase{"GreekOmicron", "Ozan", "\u039Fzan", true},
                      KeyCase{"RnAndM", "Rnia", "Mia", true}, KeyCase{"OneAndL", "Ali1", "Alil", true},
                      KeyCase{"CaseToo", "OWNER", "\u043Ewner", true},
                      KeyCase{"TurkishLettersDiffer", "Ayse", "Ay\u015Fe", false},
                      KeyCase{"OtherNames", "Kaan", "Kerem", false}),
    [](const auto& info) { return std::string(info.param.name); });

class ScriptMix : public ::testing::TestWithParam<NameCase> {};

// `valid` here: the name mixes scripts as TR39 flags.
TEST_P(ScriptMix, IsFlaggedAsTR39Does) { EXPECT_EQ(MixesScripts(GetParam().text), GetParam().valid); }

// More than one script is not enough to be flagged. The Japanese name joins Han, Hiragana and
// Katakana, which are written together, and Latin may stand beside Hangul or Arabic. Latin with
// Cyrillic or Greek is flagged, since those letters can pass for each other, and so are Cyrillic
// with Greek and Arabic with Hebrew. Spaces and digits belong to no single script, so the Cyrillic
// name followed by " 7" stays unflagged.
INSTANTIATE_TEST_SUITE_P(
    Names, ScriptMix,
    ::testing::Values(NameCase{"Latin", "Ayşe Gül 99", false}, NameCase{"Cyrillic", "\u0418\u0432\u0430\u043D", false},
                      NameCase{"LatinWithCyrillic", "\u041Ewner", true},
                      NameCase{"LatinWithGreek", "\u039Fzan", true},
                      NameCase{"CyrillicWithGreek", "\u0418\u03B1\u043D", true},
                      NameCase{"Japanese", "\u5C71\u7530\u3055\u3093\u30AB", false},
                      NameCase{"KoreanWithLatin", "\uD55C Kim", false},
                      NameCase{"ArabicWithLatin", "\u0639\u0644\u064A Ali", false},
                      NameCase{"ArabicWithHebrew", "\u0639\u05D0", true},
                      NameCase{"Thai", "\u0E2A\u0E21\u0E0A\u0E32\u0E22", false},
                      NameCase{"DigitsAndMarksBelongToAll", "\u0418\u0432\u0430\u043D 7", false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
