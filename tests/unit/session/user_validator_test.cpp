// The name and password rules at their edges, counted in UTF-16 units.
#include <gtest/gtest.h>

#include <string>

#include "session/user_validator.h"

namespace {

// The std::string(count, char) constructor repeats a single byte, while an emoji takes four in
// UTF-8, so whole pieces are joined here.
std::string Repeat(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

struct NameCase {
    std::string name;
    bool valid;
};

class NameRule : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameRule, AcceptsOrRefuses) { EXPECT_EQ(UserValidator::IsValidName(GetParam().name), GetParam().valid); }

// The length runs from 3 to 20 units, with both edges tried from each side. The names with a dot,
// brackets or braces are long enough, so they fail for the character alone.
INSTANTIATE_TEST_SUITE_P(Table, NameRule,
                         ::testing::Values(NameCase{"", false}, NameCase{"ab", false}, NameCase{"abc", true},
                                           NameCase{"ab1_", true}, NameCase{std::string(20, 'a'), true},
                                           NameCase{std::string(21, 'a'), false}, NameCase{"ali.veli", false},
                                           NameCase{"a(b)c", false}, NameCase{"x<y>z", false},
                                           NameCase{"{abc}", false},
                                           // 3 Turkish letters are 6 bytes but 3 units.
                                           NameCase{"çğü", true},
                                           // An emoji is two units: 10 make the limit, 11 pass it.
                                           NameCase{Repeat("\xF0\x9F\x98\x80", 10), true},
                                           NameCase{Repeat("\xF0\x9F\x98\x80", 11), false}));

class InvisibleInName : public ::testing::TestWithParam<std::string> {};

// The same characters the server refuses, refused before anything is sent, with their own reason.
TEST_P(InvisibleInName, IsRefusedWithItsOwnReason)
{
    // The character sits in the middle of a name that is otherwise allowed: four letters and one
    // more unit stay within 3 to 20, so length cannot be the reason for the refusal.
    const std::string name = "Ay" + GetParam() + "şe";
    EXPECT_TRUE(UserValidator::HasInvisibleCharacter(name));
    EXPECT_FALSE(UserValidator::IsValidName(name));
    EXPECT_EQ(UserValidator::NameRefusal(name), "INVISIBLE_CHARACTERS");
}

// The last entry, a lone 0xFF byte, is not valid UTF-8 and is refused for the same reason as the
// invisible characters.
INSTANTIATE_TEST_SUITE_P(Table, InvisibleInName,
                         ::testing::Values("\u200B", "\u200C", "\u200D", "\u2060", "\uFEFF", "\u202A", "\u202B",
                                           "\u202C", "\u202D", "\u202E", "\u2066", "\u2067", "\u2068", "\u2069",
                                           "\u00AD", "\t", std::string("\x01"), std::string("\xFF")));

// googletest registers the parameterized cases as "Table/InvisibleInName", so this plain test can
// use the bare suite name.
TEST(InvisibleInName, VisibleNamesPassAndAShortOneKeepsTheLengthReason)
{
    for (const char* name : {"Ayşe Nur", "İlker_1", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80"}) {
        EXPECT_FALSE(UserValidator::HasInvisibleCharacter(name)) << name;
    }
    EXPECT_EQ(UserValidator::NameRefusal("ab"), "USERNAME_LENGTH_ERROR");
}

// The lengths 3 and 31 lie just outside the limits, 4 and 30 just inside.
TEST(PasswordRule, FourToThirtyUnits)
{
    EXPECT_FALSE(UserValidator::IsValidPassword(""));
    EXPECT_FALSE(UserValidator::IsValidPassword("abc"));
    EXPECT_TRUE(UserValidator::IsValidPassword("abcd"));
    EXPECT_TRUE(UserValidator::IsValidPassword(std::string(30, 'p')));
    EXPECT_FALSE(UserValidator::IsValidPassword(std::string(31, 'p')));
}

TEST(MessageRule, KeepsAVisibleMessageAsItIs)
{
    // Starting from "old" shows that the output was really written. The message holds brackets, a
    // dot and tags, which the name rule refuses and the chat rule keeps.
    std::string validated = "old";
    EXPECT_TRUE(UserValidator::CheckPlayerMessageIsValid("<b>hi</b> ( ) .", validated));
    EXPECT_EQ(validated, "<b>hi</b> ( ) .");
}

// `validated` is the text expected in the output, also when the message is not shown.
struct MessageCase {
    std::string message;
    bool shown;
    std::string validated;
};

class MessageRule : public ::testing::TestWithParam<MessageCase> {};

TEST_P(MessageRule, ShowsWhatTheChatRuleLeaves)
{
    // A refused message must empty the output; leaving "old" there would let a caller show the
    // text of an earlier message.
    std::string validated = "old";
    EXPECT_EQ(UserValidator::CheckPlayerMessageIsValid(GetParam().message, validated), GetParam().shown);
    EXPECT_EQ(validated, GetParam().validated);
}

// Characters are dropped before the length is judged empty or not, and a line break becomes one
// space. Overlong text is cut, not refused: 51 emoji are 102 units, so 50 remain. The "evil"
// literal is split because its "e" would otherwise be read as another hex digit of the escape.
INSTANTIATE_TEST_SUITE_P(
    Table, MessageRule,
    ::testing::Values(MessageCase{"", false, ""}, MessageCase{"\x01\x1B\x7F", false, ""},
                      MessageCase{" \n\t ", false, ""}, MessageCase{"a\r\nb", true, "a b"},
                      MessageCase{"\xE2\x80\xAE" "evil", true, "evil"}, MessageCase{"bad\xFF", true, "bad"},
                      MessageCase{std::string(100, 'w'), true, std::string(100, 'w')},
                      MessageCase{std::string(101, 'w'), true, std::string(100, 'w')},
                      MessageCase{Repeat("\xF0\x9F\x92\xA3", 51), true, Repeat("\xF0\x9F\x92\xA3", 50)}));

} // namespace
