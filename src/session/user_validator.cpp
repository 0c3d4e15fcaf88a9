#include "session/user_validator.h"

#include "protocol/chat_text.h"
#include "protocol/invisible_characters.h"
#include "protocol/limits.h"
#include "protocol/name_rules.h"
#include "protocol/utf8.h"

bool UserValidator::HasInvisibleCharacter(std::string_view text)
{
    return TazmerinServer::Common::InvisibleCharacters::HasInvisibleCharacter(text);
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
    namespace Common = TazmerinServer::Common;
    // Cleaned before the cut, so that breaks take no room, and after it, since the cut may leave
    // an isolate open: the server passes messages on by the same steps.
    validatedMessage =
        Common::CleanChatText(Common::TruncateToUtf16Units(Common::CleanChatText(message), Common::Limits::kChatUnits));
    return !validatedMessage.empty();
}
