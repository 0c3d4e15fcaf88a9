// Byte-building helpers for protocol tests: identifiers, little-endian values and hex text.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Tazmerin::Testing {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Little(std::uint64_t value, int width)
{
    Bytes out;
    for (int i = 0; i < width; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    return out;
}

// `piece` written `times` times: long texts of a chosen letter for the string limits.
inline std::string Repeat(std::string_view piece, std::size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

inline Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

inline Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A wire string: its 4-byte byte count and its bytes.
inline Bytes WireString(std::string_view text) { return Concat({Little(text.size(), 4), Text(text)}); }

inline std::string Hex(const Bytes& bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const auto byte : bytes) {
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0xF];
    }
    return out;
}

} // namespace Tazmerin::Testing
