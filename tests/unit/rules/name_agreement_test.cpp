// The client refuses a name before sending it exactly when the server would refuse it: one
// table of names, checked by both sides' rules.
#include <gtest/gtest.h>

#include <string>

#include "server/accounts/account_rules.h"
#include "session/user_validator.h"

namespace {

// The name becomes the suffix of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
struct NameCase {
    const char* name;
    // A std::string rather than a C string, because one case carries a NUL inside its text.
    std::string text;
};

// GoogleTest finds this overload by the type's namespace, and a failure then shows the case's
// label instead of its raw contents.
void PrintTo(const NameCase& value, std::ostream* out) { *out << value.name; }

class NameAgreement : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameAgreement, ClientAndServerGiveTheSameAnswer)
{
    // The two answers are compared with each other, not with an expected one, so a mistake made
    // alike on both sides passes here. The account rules tests hold expected answers for many of
    // the same texts.
    EXPECT_EQ(UserValidator::IsValidName(GetParam().text), Tazmerin::Server::IsValidName(GetParam().text));
}

// A case added here is put to both sides at once. The length cases sit on both edges of the
// limits, and the NUL case passes its length, 5, since a plain literal would end at "ali".
INSTANTIATE_TEST_SUITE_P(
    Names, NameAgreement,
    ::testing::Values(NameCase{"Empty", ""}, NameCase{"TwoLetters", "ab"}, NameCase{"ThreeLetters", "abc"},
                      NameCase{"Twenty", std::string(20, 'x')}, NameCase{"TwentyOne", std::string(21, 'x')},
                      NameCase{"TwentyTurkishLetters", "ğüşıöçĞÜŞİÖÇğüşıöçĞÜ"},
                      NameCase{"TwentyOneTurkishLetters", "ğüşıöçĞÜŞİÖÇğüşıöçĞÜŞ"},
                      NameCase{"TenAstralLetters", "😀😀😀😀😀😀😀😀😀😀"},
                      NameCase{"ElevenAstralLetters", "😀😀😀😀😀😀😀😀😀😀😀"},
                      NameCase{"OneAstralLetterAndOne", "a😀"}, NameCase{"FullStop", "ali.veli"},
                      NameCase{"Parenthesis", "ali(1"}, NameCase{"ClosingParenthesis", "ali)"},
                      NameCase{"AngleBracket", "<b>ali"}, NameCase{"ClosingAngleBracket", "ali>"},
                      NameCase{"Brace", "{ali"}, NameCase{"ClosingBrace", "ali}"}, NameCase{"Space", "Ali Veli"},
                      NameCase{"LineBreak", "ali\nveli"}, NameCase{"Nul", std::string("ali\0x", 5)},
                      NameCase{"LineSeparator", "ali\u2028veli"}, NameCase{"ZeroWidthSpace", "ali\u200Bveli"},
                      NameCase{"ByteOrderMark", "\uFEFFali"}, NameCase{"RightToLeftOverride", "ali\u202Eilev"},
                      NameCase{"ArabicPoundMarkAbove", "ali\u0890veli"}, NameCase{"EgyptianFormatControl", "ali\U00013430veli"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

} // namespace
