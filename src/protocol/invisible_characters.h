// The characters nobody sees, which a name or a room title may not hold: the control and format
// characters (zero-width spaces and joiners, the word joiner, the byte-order mark, the
// bidirectional controls, ...) and the line and paragraph separators, that is Unicode's
// categories Cc, Cf, Zl and Zp. The client checks a name with them before sending it, the
// server on receiving it, so that a look-alike name cannot pass for another.
#pragma once

#include <string_view>

namespace TazmerinServer::Common::InvisibleCharacters {

// A run of code points, both ends included.
struct Range {
    char32_t First;
    char32_t Last;
};

// Unicode 15.0's Cc, Cf, Zl and Zp, in order. The server's tests hold it to the Unicode data
// of the machine they run on, code point by code point.
inline constexpr Range kRanges[] = {
    {0x0000, 0x001F},   {0x007F, 0x009F},   {0x00AD, 0x00AD},   {0x0600, 0x0605}, {0x061C, 0x061C},
    {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2}, {0x180E, 0x180E},
    {0x200B, 0x200F},   {0x2028, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F}, {0xFEFF, 0xFEFF},
    {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
};

// Whether nobody sees the code point.
constexpr bool IsInvisible(char32_t codePoint)
{
    for (const Range& range : kRanges) {
        if (codePoint < range.First) {
            return false;
        }
        if (codePoint <= range.Last) {
            return true;
        }
    }
    return false;
}

// Whether the UTF-8 text holds an invisible character. Malformed UTF-8 counts as one: nobody
// can tell what it would show.
bool HasInvisibleCharacter(std::string_view utf8);

} // namespace TazmerinServer::Common::InvisibleCharacters
