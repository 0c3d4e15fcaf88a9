// Packet type identifiers: 64-bit FNV-1a over the UTF-16 code units of a type's full name.
#pragma once

#include <cstdint>
#include <string_view>

namespace TazmerinServer::Common {

inline constexpr std::uint64_t kFnvOffsetBasis = 14695981039346656037ull;
inline constexpr std::uint64_t kFnvPrime = 1099511628211ull;

namespace detail {

// Decodes one UTF-8 sequence at text[index]; malformed bytes stand for U+FFFD, as a UTF-8 to
// UTF-16 conversion would produce.
constexpr char32_t NextCodePoint(std::string_view text, std::size_t& index)
{
    const auto lead = static_cast<unsigned char>(text[index]);
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || index + length > text.size()) {
        ++index;
        return 0xFFFD;
    }
    char32_t value = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[index + i]);
        if ((next & 0xC0) != 0x80) {
            ++index;
            return 0xFFFD;
        }
        value = (value << 6) | (next & 0x3F);
    }
    index += length;
    return value;
}

constexpr std::uint64_t MixUnit(std::uint64_t hash, std::uint16_t unit)
{
    return (hash ^ unit) * kFnvPrime;
}

} // namespace detail

// The identifier of a packet or record type; `fullName` is UTF-8 and includes the namespace.
constexpr std::uint64_t TypeIdentifier(std::string_view fullName)
{
    std::uint64_t hash = kFnvOffsetBasis;
    std::size_t index = 0;
    while (index < fullName.size()) {
        const char32_t point = detail::NextCodePoint(fullName, index);
        if (point >= 0x10000) {
            const char32_t offset = point - 0x10000;
            hash = detail::MixUnit(hash, static_cast<std::uint16_t>(0xD800 + (offset >> 10)));
            hash = detail::MixUnit(hash, static_cast<std::uint16_t>(0xDC00 + (offset & 0x3FF)));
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
