// Walking UTF-8 text one code point at a time, as text fields edit it: the caret moves, deletes
// and counts by code point, so a Turkish letter (two bytes) is one step, never half of one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Tazmerin::Engine::Utf8 {

// Decodes the code point starting at `offset` and moves `offset` past it. A malformed or cut
// sequence yields false and moves past one byte, so callers can skip it and go on.
bool DecodeNext(std::string_view text, std::size_t& offset, char32_t& codePoint);

// Appends the UTF-8 form of a code point (nothing for surrogates or values past U+10FFFF).
void Append(std::string& text, char32_t codePoint);

// The byte offset of the code point boundary before / after `offset` (clamped to the text).
std::size_t PreviousBoundary(std::string_view text, std::size_t offset);
std::size_t NextBoundary(std::string_view text, std::size_t offset);

std::size_t CodePointCount(std::string_view text);

// Only the well-formed code points of `text`, in order.
std::string Sanitized(std::string_view text);

} // namespace Tazmerin::Engine::Utf8
