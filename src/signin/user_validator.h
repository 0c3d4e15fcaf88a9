// The rules a player's name, password and chat message must meet before they are sent.
// Lengths count UTF-16 code units, as the server counts them.
#pragma once

#include <string>
#include <string_view>

class UserValidator {
public:
    UserValidator() = delete;

    // 3 to 20 units and none of ( < > ) . { }.
    static bool IsValidName(std::string_view name);
    // 4 to 30 units.
    static bool IsValidPassword(std::string_view password);
    // Every message is accepted unchanged; the hook where chat checks would go.
    static bool CheckPlayerMessageIsValid(std::string_view message, std::string& validatedMessage);
};
