// Hexadecimal text of byte strings, as the dissector reads and writes messages.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Tazmerin::Tools {

class HexError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Lowercase digits, two per byte, without separators.
std::string ToHex(std::span<const std::uint8_t> bytes);

// Digits of either case; whitespace anywhere is ignored. Throws HexError for any other
// character and for an odd number of digits.
std::vector<std::uint8_t> ParseHex(std::string_view text);

} // namespace Tazmerin::Tools
