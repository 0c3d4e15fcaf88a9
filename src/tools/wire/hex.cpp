/*
 * Converts bytes to hex text and back, high half of each byte first in both directions, so what
 * ToHex writes ParseHex reads back unchanged. The parser also takes capitals and whitespace, and
 * throws HexError on anything else.
 */
#include "tools/wire/hex.h"

#include <cstdio>

namespace Tazmerin::Tools {

namespace {

constexpr std::string_view kDigits = "0123456789abcdef";

int DigitValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A character as it can be shown safely in an error line.
std::string Shown(char c)
{
    // Where char is signed, a byte such as 0xE9 would be negative without this cast and print as
    // more than two digits.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
        return std::string("'") + c + "'";
    }
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "0x%02x", byte);
    return std::string("byte ") + escaped;
}

} // namespace

std::string ToHex(std::span<const std::uint8_t> bytes)
{
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

std::vector<std::uint8_t> ParseHex(std::string_view text)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    // Holds the first digit of a pair, or -1 between bytes. Whitespace leaves it alone, so "a 5"
    // still gives 0xa5.
    int high = -1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsSpace(text[i])) {
            continue;
        }
        const int digit = DigitValue(text[i]);
        if (digit < 0) {
            throw HexError("bad hex: " + Shown(text[i]) + " at offset " + std::to_string(i) + " is not a hex digit");
        }
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high << 4 | digit));
            high = -1;
        }
    }
    // For "abc" one byte is stored and c is pending, so the count reported is 1 * 2 + 1 = 3.
    if (high >= 0) {
        throw HexError("bad hex: an odd number of digits (" + std::to_string(bytes.size() * 2 + 1) +
                       "); every byte takes two");
    }
    return bytes;
}

} // namespace Tazmerin::Tools
