// The part of the name rule that the client checks before sending a name and the server checks
// on receiving one: the length range and the characters a name may not hold. Both add the
// test for invisible characters of protocol/invisible_characters.h.
#pragma once

#include <cstddef>
#include <string_view>

#include "protocol/limits.h"

namespace TazmerinServer::Common::NameRules {

// Brackets and the dot: names are shown inside markup and log lines that use them.
inline constexpr std::u32string_view kForbiddenCharacters = U"(<>).{}";

// Whether a name of `units` UTF-16 code units is long enough and short enough.
constexpr bool HasNameLength(std::size_t units)
{
    return units >= Limits::kMinNameUnits && units <= Limits::kMaxNameUnits;
}

// Whether a name may not hold the character `c` (a code point or a UTF-16 code unit: every
// forbidden character is a single unit).
constexpr bool IsForbiddenCharacter(char32_t c) { return kForbiddenCharacters.find(c) != std::u32string_view::npos; }

// Whether the UTF-8 text holds a forbidden character. They are all ASCII, so a byte that equals
// one is that character and never part of a longer sequence.
constexpr bool HasForbiddenCharacter(std::string_view utf8)
{
    for (const char byte : utf8) {
        if (IsForbiddenCharacter(static_cast<unsigned char>(byte))) {
            return true;
        }
    }
    return false;
}

} // namespace TazmerinServer::Common::NameRules
