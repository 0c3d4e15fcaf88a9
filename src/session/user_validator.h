// The rules a player's name, password and chat message must meet: names and passwords before
// they are sent (sign-in), chat messages before they are shown (the room's chat).
// Lengths count UTF-16 code units, as the server counts them.
#pragma once

#include <string>
#include <string_view>

class UserValidator {
public:
    UserValidator() = delete;

    // 3 to 20 units, none of ( < > ) . { }, and no invisible character (as the server rules).
    static bool IsValidName(std::string_view name);
    // Whether the text holds a character nobody sees (protocol/invisible_characters.h, the table
    // the server checks with too). Malformed UTF-8 counts as such too.
    static bool HasInvisibleCharacter(std::string_view text);
    // 4 to 30 units.
    static bool IsValidPassword(std::string_view password);
    // The key of the message that explains why a name was refused.
    static std::string_view NameRefusal(std::string_view name)
    {
        return HasInvisibleCharacter(name) ? "INVISIBLE_CHARACTERS" : "USERNAME_LENGTH_ERROR";
    }
    // The message as it may be shown, in `validatedMessage`: cleaned by the shared chat rule
    // (protocol/chat_text.h: on one line, no control characters or unpaired bidirectional
    // controls) and cut to the chat limit, as the server passes messages on. False, and nothing
    // to show, when nothing visible is left.
    static bool CheckPlayerMessageIsValid(std::string_view message, std::string& validatedMessage);
};
