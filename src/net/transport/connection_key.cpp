/*
 * Checks the shape of a connection key only: length first, then the letter part and the digit
 * part.
 */
#include "net/transport/connection_key.h"

#include <algorithm>

namespace Tazmerin::Net {

namespace {
constexpr std::size_t kDigitCount = 2;

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
} // namespace

bool IsValidConnectionKey(std::string_view key)
{
    if (key.size() != kConnectionKeyLength) {
        return false;
    }
    // The length check above keeps both cuts in range; TAZMERIN99 splits into TAZMERIN and 99.
    const auto letters = key.substr(0, kConnectionKeyLength - kDigitCount);
    const auto digits = key.substr(kConnectionKeyLength - kDigitCount);
    return std::all_of(letters.begin(), letters.end(), IsAsciiLetter) &&
           std::all_of(digits.begin(), digits.end(), IsAsciiDigit);
}

} // namespace Tazmerin::Net
