/*
 * Walks UTF-8 text one code point at a time, stopping at the first invisible or malformed one.
 */
#include "protocol/invisible_characters.h"

#include "text/utf8.h"

namespace TazmerinServer::Common::InvisibleCharacters {

bool HasInvisibleCharacter(std::string_view utf8)
{
    for (std::size_t offset = 0; offset < utf8.size();) {
        const Tazmerin::Utf8::Decoded decoded = Tazmerin::Utf8::DecodeAt(utf8, offset);
        if (!decoded.Valid || IsInvisible(decoded.CodePoint)) {
            return true;
        }
        offset += decoded.Length;
    }
    // Empty text skips the loop and ends here.
    return false;
}

} // namespace TazmerinServer::Common::InvisibleCharacters
