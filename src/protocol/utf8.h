// UTF-8 helpers the wire format needs: UTF-16 lengths, cutting at a code-unit budget, and
// replacing malformed bytes so that every decoded string is valid UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace TazmerinServer::Common {

// Number of UTF-16 code units the text would take (a code point above U+FFFF takes two).
std::size_t Utf16Length(std::string_view utf8);

// The longest prefix of `utf8` that fits in `maxUnits` UTF-16 code units, never splitting a
// code point (a surrogate pair that would be cut in half is left out whole).
std::string_view TruncateToUtf16Units(std::string_view utf8, std::size_t maxUnits);

// The longest prefix of `utf8` of at most `maxBytes` bytes that does not end inside a UTF-8
// sequence.
std::string_view TruncateToUtf8Bytes(std::string_view utf8, std::size_t maxBytes);

// Valid UTF-8 with every malformed sequence replaced by U+FFFD.
std::string SanitizeUtf8(std::string_view bytes);

// The same text written over `out`, reusing its storage.
void SanitizeUtf8Into(std::string_view bytes, std::string& out);

} // namespace TazmerinServer::Common
