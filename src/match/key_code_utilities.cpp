#include "match/key_code_utilities.h"

#include <array>

#include "engine/services/culture_text.h"
#include "text/utf8.h"

namespace {

constexpr std::uint8_t kTurkish = 1;

struct Folding {
    char32_t Letter;
    std::string_view Plain;
};

// Capitals that a French, Portuguese or Spanish keyboard types, as the words of those rooms spell
// them. Turkish rooms fold nothing: their words keep their own letters.
constexpr std::array<Folding, 30> kLatinFoldings{{
    {U'À', "A"}, {U'Á', "A"}, {U'Â', "A"}, {U'Ã', "A"}, {U'Ä', "A"}, {U'Å', "A"}, {U'Æ', "AE"},
    {U'Ç', "C"}, {U'È', "E"}, {U'É', "E"}, {U'Ê', "E"}, {U'Ë', "E"}, {U'Ì', "I"}, {U'Í', "I"},
    {U'Î', "I"}, {U'Ï', "I"}, {U'Ñ', "N"}, {U'Ò', "O"}, {U'Ó', "O"}, {U'Ô', "O"}, {U'Õ', "O"},
    {U'Ö', "O"}, {U'Ù', "U"}, {U'Ú', "U"}, {U'Û', "U"}, {U'Ü', "U"}, {U'Ý', "Y"}, {U'Ÿ', "Y"},
    {U'Œ', "OE"}, {U'ẞ', "SS"},
}};
constexpr std::u32string_view kTurkishLetters = U"ÇĞİÖŞÜ";

std::string_view PlainLatin(char32_t letter)
{
    for (const Folding& folding : kLatinFoldings) {
        if (folding.Letter == letter) {
            return folding.Plain;
        }
    }
    return {};
}

// The letter as the room plays it, or empty when the room has no such letter.
std::string Accepted(std::uint8_t language, char32_t capital)
{
    if (capital >= U'A' && capital <= U'Z') {
        return std::string(1, static_cast<char>(capital));
    }
    if (language != kTurkish) {
        return std::string(PlainLatin(capital));
    }
    std::string letter;
    if (kTurkishLetters.find(capital) != std::u32string_view::npos) {
        Tazmerin::Utf8::Append(letter, capital);
    }
    return letter;
}

} // namespace

std::string_view KeyCodeUtilities::CultureOf(std::uint8_t language)
{
    static constexpr std::array<std::string_view, 5> kCultures{"en-US", "tr-TR", "fr-FR", "pt-BR", "es-ES"};
    return language < kCultures.size() ? kCultures[language] : kCultures[0];
}

std::string KeyCodeUtilities::TypedLetters(std::uint8_t language, std::string_view typed)
{
    if (typed.empty()) {
        return {};
    }
    const std::string upper = Tazmerin::Engine::ToUpper(typed, CultureOf(language));
    std::string letters;
    for (auto point = Tazmerin::Utf8::CodePoints(upper).begin(); point.Offset() < upper.size(); ++point) {
        if (point.Valid()) {
            letters += Accepted(language, *point);
        }
    }
    return letters;
}
