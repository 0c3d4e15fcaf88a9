/*
 * Draws random codes until the caller's test finds one free, and holds typed codes to the same
 * length and alphabet, so a drawn code normalizes to itself.
 */
#include "server/rooms/room_codes.h"

namespace Tazmerin::Server {

std::string RoomCodes::Next(const std::function<bool(const std::string&)>& taken)
{
    // Both bounds are included, so the last index is 31 - 1 = 30.
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    // 31^5 codes: a free one is found at once unless tens of millions of rooms are open.
    for (;;) {
        std::string code;
        for (std::size_t index = 0; index < kLength; ++index) {
            code += kAlphabet[pick(_random)];
        }
        if (!taken(code)) {
            return code;
        }
    }
}

std::optional<std::string> RoomCodes::Normalize(std::string_view typed)
{
    if (typed.size() != kLength) {
        return std::nullopt;
    }
    std::string code;
    for (const char character : typed) {
        // Raises only a to z: "k7mpq" becomes "K7MPQ", while "k0mpq" is refused for its 0.
        const char upper = character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A') : character;
        if (kAlphabet.find(upper) == std::string_view::npos) {
            return std::nullopt;
        }
        code += upper;
    }
    return code;
}

} // namespace Tazmerin::Server
