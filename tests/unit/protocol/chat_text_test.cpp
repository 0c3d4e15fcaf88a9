// What a chat message may hold when it is shown: one line that reads as it is stored.
#include <gtest/gtest.h>

#include <string>

#include "protocol/chat_text.h"

namespace {

using TazmerinServer::Common::CleanChatText;

// The name becomes part of the gtest test name, so it must be unique and hold only letters, digits
// or underscores.
struct ChatCase {
    const char* name;
    std::string sent;
    std::string shown;
};

class ChatText : public ::testing::TestWithParam<ChatCase> {};

TEST_P(ChatText, IsCleanedBeforeOthersSeeIt) { EXPECT_EQ(CleanChatText(GetParam().sent), GetParam().shown); }

INSTANTIATE_TEST_SUITE_P(
    Cases, ChatText,
    ::testing::Values(
        ChatCase{"Plain", "merhaba, nasılsın?", "merhaba, nasılsın?"},
        ChatCase{"PlainSpacesStay", "a   b", "a   b"},
        ChatCase{"ManyNewlinesAreOneSpace", "top" + std::string(98, '\n') + "bottom", "top bottom"},
        ChatCase{"BreaksOfEveryKind", "a\r\nb\tc\vd\fe\u0085f\u2028g\u2029h", "a b c d e f g h"},
        ChatCase{"BreaksAndSpacesAtTheEndsGo", "\n\n  hi  \n", "hi"},
        ChatCase{"OnlyBreaksLeaveNothing", std::string(98, '\n'), ""},
        ChatCase{"AnsiEscapesLoseTheirEscape", "\x1b[2J\x1b[31mred\x1b[0m", "[2J[31mred[0m"},
        ChatCase{"OtherControlsGo", std::string("a\0b\x07" "c\x7f" "d\u009be", 11), "abcde"},
        ChatCase{"RightToLeftOverrideGoes", "\u202Eenod live txet desrever", "enod live txet desrever"},
        ChatCase{"EmbeddingsAndTheirPopGo", "x\u202Ay\u202Bz\u202C\u202Dw", "xyzw"},
        ChatCase{"ABalancedIsolateStays", "a \u2067שלום\u2069 b", "a \u2067שלום\u2069 b"},
        ChatCase{"NestedIsolatesStay", "\u2066a\u2068b\u2069c\u2069", "\u2066a\u2068b\u2069c\u2069"},
        ChatCase{"AnUnclosedIsolateGoes", "a\u2067b", "ab"},
        ChatCase{"APopThatClosesNothingGoes", "a\u2069b\u2066c\u2069", "ab\u2066c\u2069"},
        ChatCase{"MarksJoinersAndEmojiStay", "\u200Fא\u200D\U0001F468\u200D\U0001F469", "\u200Fא\u200D\U0001F468\u200D\U0001F469"},
        ChatCase{"InvalidBytesGo", "a\xff\xc3" "b", "ab"}),
    [](const ::testing::TestParamInfo<ChatCase>& info) { return std::string(info.param.name); });

} // namespace
