// How a word becomes what a player can type: upper-cased with the language's culture (Turkish:
// i to İ, ı to I), then, outside Turkish, accents removed and ligatures spelled out (É to E, Ñ to
// N, Ç to C, Œ to OE, Æ to AE). Dictionary entries and typed words go through the same fold, so
// that ECOLE finds école. Turkish keeps Ç Ğ I İ Ö Ş Ü and is never folded (KEDI is not KEDİ),
// but for the circumflex, which a Turkish keyboard may lack: Â Î Û are A İ U.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "words/word_language.h"

namespace Tazmerin::Words {

// The typeable upper-case form of a UTF-8 word, or nothing when it holds anything a player
// cannot type (digits, apostrophes, hyphens, spaces, letters of other alphabets) or is empty.
std::optional<std::string> FoldToTypeable(WordLanguage language, std::string_view utf8);

// The word lower-cased with the language's culture (Turkish: İ to i, I to ı).
std::string LowerWithCulture(WordLanguage language, std::string_view utf8);

// Whether a dictionary entry starts with a capital: a name, an acronym or an abbreviation,
// never a word of the game.
bool StartsWithCapital(std::string_view utf8);

// The letters (code points) of a UTF-8 word, in order.
std::vector<std::string_view> SplitLetters(std::string_view utf8);

// Number of code points of a UTF-8 word.
std::size_t LetterCount(std::string_view utf8);

} // namespace Tazmerin::Words
