// The text rules of the wire format under the names the protocol's callers use: UTF-16 lengths,
// cutting at a code-unit budget, and replacing malformed bytes so that every decoded string is
// valid UTF-8. The rules themselves are the text module's.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/utf8.h"

namespace TazmerinServer::Common {

// Number of UTF-16 code units the text would take (a code point above U+FFFF takes two).
using Tazmerin::Utf8::Utf16Length;

// The longest prefix of `utf8` that fits in `maxUnits` UTF-16 code units, never splitting a
// code point (a surrogate pair that would be cut in half is left out whole).
inline std::string_view TruncateToUtf16Units(std::string_view utf8, std::size_t maxUnits)
{
    return Tazmerin::Utf8::CutToUtf16Units(utf8, maxUnits);
}

// The longest prefix of `utf8` of at most `maxBytes` bytes that does not end inside a UTF-8
// sequence.
inline std::string_view TruncateToUtf8Bytes(std::string_view utf8, std::size_t maxBytes)
{
    return Tazmerin::Utf8::CutToUtf8Bytes(utf8, maxBytes);
}

// Valid UTF-8 with every malformed sequence replaced by U+FFFD.
inline std::string SanitizeUtf8(std::string_view bytes) { return Tazmerin::Utf8::ReplaceMalformed(bytes); }

// The same text written over `out`, reusing its storage.
inline void SanitizeUtf8Into(std::string_view bytes, std::string& out) { Tazmerin::Utf8::ReplaceMalformedInto(bytes, out); }

} // namespace TazmerinServer::Common
