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
    // Whether the text holds a character nobody sees: a control character, a zero-width space
    // or joiner, a word joiner, a byte-order mark, a bidirectional control or another format
    // character, or a line separator. Malformed UTF-8 counts as such too.
    static bool HasInvisibleCharacter(std::string_view text);
    // 4 to 30 units.
    static bool IsValidPassword(std::string_view password);
    // The key of the message that explains why a name was refused.
    static std::string_view NameRefusal(std::string_view name)
    {
        return HasInvisibleCharacter(name) ? "INVISIBLE_CHARACTERS" : "USERNAME_LENGTH_ERROR";
    }
    // Every message is accepted unchanged; the hook where chat checks would go.
    static bool CheckPlayerMessageIsValid(std::string_view message, std::string& validatedMessage);
};
