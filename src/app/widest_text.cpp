#include "app/widest_text.h"

#include <array>
#include <string_view>

#include "protocol/limits.h"

namespace Tazmerin::WidestText {
namespace {

bool gInUse = false;

std::string Repeat(std::string_view piece, std::size_t times)
{
    std::string text;
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

} // namespace

void Use(bool use) { gInUse = use; }
bool InUse() { return gInUse; }

std::string Name(std::size_t index)
{
    // Each piece times its count is 20 UTF-16 units: one unit a piece, or two for an emoji
    // (a surrogate pair) and for a letter with its combining mark.
    struct Kind {
        std::string_view piece;
        std::size_t times;
    };
    static constexpr std::array<Kind, 8> kKinds{{
        {"W", 20},
        {"\uFF37", 20},       // fullwidth W
        {"@", 20},
        {"\U0001F600", 10},   // an emoji
        {"\u6F22", 20},       // a CJK ideograph
        {"W\u0303", 10},      // W with a combining tilde
        {"\u05E9", 20},       // Hebrew shin
        {"\u0645", 20},       // Arabic meem
    }};
    const Kind& kind = kKinds[index % kKinds.size()];
    return Repeat(kind.piece, kind.times);
}

std::string Title() { return Repeat("\uFF37", TazmerinServer::Common::Limits::kRoomTitleUnits); }

std::string Chat() { return Repeat("W", TazmerinServer::Common::Limits::kChatUnits); }

std::string NameOr(std::size_t index, std::string sample) { return gInUse ? Name(index) : sample; }

} // namespace Tazmerin::WidestText
