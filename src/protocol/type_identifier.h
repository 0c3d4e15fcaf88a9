// Packet type identifiers: 64-bit FNV-1a over the UTF-16 code units of a type's full name.
#pragma once

#include <cstdint>
#include <string_view>

#include "text/utf8.h"

namespace TazmerinServer::Common {

inline constexpr std::uint64_t kFnvOffsetBasis = 14695981039346656037ull;
inline constexpr std::uint64_t kFnvPrime = 1099511628211ull;

namespace detail {

constexpr std::uint64_t MixUnit(std::uint64_t hash, std::uint16_t unit)
{
    return (hash ^ unit) * kFnvPrime;
}

} // namespace detail

// The identifier of a packet or record type; `fullName` is UTF-8 and includes the namespace.
constexpr std::uint64_t TypeIdentifier(std::string_view fullName)
{
    std::uint64_t hash = kFnvOffsetBasis;
    // Malformed bytes count as U+FFFD each, as a UTF-8 to UTF-16 conversion would give them.
    for (const char32_t point : Tazmerin::Utf8::CodePoints(fullName)) {
        if (Tazmerin::Utf8::Utf16Units(point) == 2) {
            hash = detail::MixUnit(hash, Tazmerin::Utf8::HighSurrogate(point));
            hash = detail::MixUnit(hash, Tazmerin::Utf8::LowSurrogate(point));
        } else {
            hash = detail::MixUnit(hash, static_cast<std::uint16_t>(point));
        }
    }
    return hash;
}

// The class name of a full name: what follows its last full stop.
constexpr std::string_view ClassName(std::string_view fullName)
{
    const auto dot = fullName.rfind('.');
    return dot == std::string_view::npos ? fullName : fullName.substr(dot + 1);
}

} // namespace TazmerinServer::Common
