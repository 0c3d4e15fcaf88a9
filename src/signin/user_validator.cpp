/*
 * Checks names and passwords by length, names also for forbidden characters, and passes chat
 * messages through.
 */
#include "signin/user_validator.h"

#include "protocol/utf8.h"

namespace {

constexpr std::string_view kForbiddenNameCharacters = "(<>).{}";

} // namespace

bool UserValidator::IsValidName(std::string_view name)
{
    const std::size_t length = TazmerinServer::Common::Utf16Length(name);
    if (length < 3 || length > 20) {
        return false;
    }
    // The forbidden characters are all ASCII, so this byte search cannot match inside a multi-byte
    // UTF-8 letter.
    return name.find_first_of(kForbiddenNameCharacters) == std::string_view::npos;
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
