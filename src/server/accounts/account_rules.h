// The rules an account's outside text must meet: user and display names (the client's name
// rule), the shape of a password digest, and the key under which names are unique whatever
// their case.
#pragma once

#include <string>
#include <string_view>

namespace Tazmerin::Server {

// The client's rule, lengths in UTF-16 code units: 3 to 20 units, none of ( < > ) . { }.
// Control characters and line separators are refused as well: a name is shown to other players
// and written to logs.
bool IsValidName(std::string_view utf8);

// Whether the text holds a character nobody sees (protocol/invisible_characters.h, the table
// the client checks with too) or malformed UTF-8. Names and room titles refuse them, so that a
// look-alike name cannot pass for another and a title cannot turn the text around it.
bool HasInvisibleCharacter(std::string_view utf8);

// A word suggested for the dictionaries: 2 to 19 UTF-16 code units, no control characters.
bool IsValidSuggestion(std::string_view utf8);

// A password as it travels: 32 lowercase hexadecimal digits (an MD5 digest).
bool IsPasswordDigest(std::string_view text);

// The key two names share exactly when they are the same name in any case: the Unicode
// compatibility case fold, with the Turkish dotted and dotless i taken as one letter, so that
// "ILKER", "ilker", "İlker" and "ılker" are one name.
std::string NameKey(std::string_view utf8);

// The confusable skeleton (Unicode TR39) of the name's key: names that look alike, such as
// "Owner" and "Оwner" with a Cyrillic О, or "rnia" and "mia", share it.
std::string NameSkeleton(std::string_view utf8);

// Whether the name mixes scripts as TR39's moderately restrictive level refuses: Cyrillic,
// Greek or Cherokee with any other script, or more than one script besides Latin (the
// Japanese, Chinese and Korean mixes of Han with their own scripts and Latin excepted).
// Digits, spaces, punctuation and marks belong to every script.
bool MixesScripts(std::string_view utf8);

} // namespace Tazmerin::Server
