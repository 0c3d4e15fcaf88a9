#include "session/user_validator.h"

#include "text/utf8.h"
#include "protocol/name_rules.h"
#include "protocol/utf8.h"

namespace {

struct Range {
    char32_t first;
    char32_t last;
};

// Control and format characters and the line and paragraph separators.
constexpr Range kInvisible[] = {
    {0x0000, 0x001F}, {0x007F, 0x009F}, {0x00AD, 0x00AD}, {0x0600, 0x0605}, {0x061C, 0x061C},
    {0x06DD, 0x06DD}, {0x070F, 0x070F}, {0x180E, 0x180E}, {0x200B, 0x200F}, {0x2028, 0x202E},
    {0x2060, 0x2064}, {0x2066, 0x206F}, {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB}, {0x110BD, 0x110BD},
    {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
};

} // namespace

bool UserValidator::HasInvisibleCharacter(std::string_view text)
{
    for (std::size_t offset = 0; offset < text.size();) {
        const Tazmerin::Utf8::Decoded decoded = Tazmerin::Utf8::DecodeAt(text, offset);
        if (!decoded.Valid) {
            return true;
        }
        offset += decoded.Length;
        const char32_t codePoint = decoded.CodePoint;
        for (const Range& range : kInvisible) {
            if (codePoint >= range.first && codePoint <= range.last) {
                return true;
            }
        }
    }
    return false;
}

bool UserValidator::IsValidName(std::string_view name)
{
    namespace NameRules = TazmerinServer::Common::NameRules;
    return NameRules::HasNameLength(TazmerinServer::Common::Utf16Length(name)) && !NameRules::HasForbiddenCharacter(name) &&
           !HasInvisibleCharacter(name);
}

bool UserValidator::IsValidPassword(std::string_view password)
{
    const std::size_t length = TazmerinServer::Common::Utf16Length(password);
    return length >= 4 && length <= 30;
}

bool UserValidator::CheckPlayerMessageIsValid(std::string_view message, std::string& validatedMessage)
{
    validatedMessage = std::string(message);
    return true;
}
