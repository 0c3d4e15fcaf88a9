#include "match/key_code_utilities.h"

using Tazmerin::Engine::Key;

namespace {

constexpr std::uint8_t kEnglish = 0;

std::vector<AllowedLetter> BuildTable(std::string_view quoteLetter)
{
    static constexpr std::string_view kQwerty = "QWERTYUIOPASDFGHJKLZXCVBNM";
    std::vector<AllowedLetter> table;
    for (std::size_t i = 0; i < kQwerty.size(); ++i) {
        const auto key = static_cast<Key>(static_cast<int>(Key::A) + (kQwerty[i] - 'A'));
        table.push_back({key, kQwerty.substr(i, 1)});
    }
    table.push_back({Key::Comma, "Ö"});
    table.push_back({Key::Period, "Ç"});
    table.push_back({Key::LeftBracket, "Ğ"});
    table.push_back({Key::RightBracket, "Ü"});
    table.push_back({Key::Semicolon, "Ş"});
    table.push_back({Key::Quote, quoteLetter});
    return table;
}

} // namespace

const std::vector<AllowedLetter>& KeyCodeUtilities::GetAllowedLetters(std::uint8_t language)
{
    // Two tables rather than one built for the first room's language: the next match may be
    // played in another language without restarting the client.
    static const std::vector<AllowedLetter> english = BuildTable("I");
    static const std::vector<AllowedLetter> others = BuildTable("İ");
    return language == kEnglish ? english : others;
}
