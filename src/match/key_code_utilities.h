// What a turn takes of the text the player's keyboard typed: the letters of the room's word
// language, upper-cased by its culture, whatever layout the keyboard has. A Turkish room takes
// A–Z and Ç Ğ İ Ö Ş Ü (its i is İ, its ı is I); the other rooms take A–Z, with the accented
// letters of French, Portuguese and Spanish typed as their plain letter (É as E, Ñ as N, Œ as OE),
// as their words are played. Everything else (digits, punctuation, letters of other alphabets)
// is refused.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class KeyCodeUtilities {
public:
    KeyCodeUtilities() = delete;

    // The culture whose rules upper-case the words of a room of this word language (0 English,
    // 1 Turkish, 2 French, 3 Portuguese, 4 Spanish; others as English).
    static std::string_view CultureOf(std::uint8_t language);
    static std::string TypedLetters(std::uint8_t language, std::string_view typed);
};
