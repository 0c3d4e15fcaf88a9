// The ranges a wire property may be declared with (the third element of its TAZMERIN_FIELDS
// entry): the values a number may take, or how long a text may be. A declared range is what
// the sender keeps to and what the receiver checks; it never changes the encoding.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>

#include "text/utf8.h"

namespace TazmerinServer::Common {

// A number from Min to Max, both included.
struct Between {
    std::int64_t Min;
    std::int64_t Max;

    // How many values there are from 0 to Max, for a range that starts at 0 (a count of kinds).
    constexpr std::int64_t Count() const { return Max + 1; }
};

// A text of Min to Max UTF-16 code units, as the game counts lengths.
struct TextLength {
    std::size_t Min;
    std::size_t Max;
};

template <std::integral Number>
constexpr bool InRange(Number value, Between range)
{
    return static_cast<std::int64_t>(value) >= range.Min && static_cast<std::int64_t>(value) <= range.Max;
}

constexpr bool InRange(const std::string& text, TextLength range)
{
    const std::size_t units = Tazmerin::Utf8::Utf16Length(text);
    return units >= range.Min && units <= range.Max;
}

} // namespace TazmerinServer::Common
