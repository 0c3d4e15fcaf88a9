/*
 * Copies a pattern from left to right and puts argument texts in place of numbered items. At a
 * brace the doubled form is tested first, then ItemAt tries to read an item, and what fits neither
 * is copied as it stands. Numbers become text when a FormatArgument is constructed, so the loop
 * only appends strings.
 */
#include "session/localization/format_text.h"

#include <array>
#include <charconv>
#include <optional>
#include <system_error>

namespace {

// Length of the item "{digits}" that starts at pattern[start] and the argument index it names,
// or nothing when no well-formed item starts there.
struct Item {
    std::size_t Index;
    std::size_t Length;
};

std::optional<Item> ItemAt(std::string_view pattern, std::size_t start)
{
    const std::size_t close = pattern.find('}', start + 1);
    if (close == std::string_view::npos || close == start + 1) {
        return std::nullopt;
    }
    const char* first = pattern.data() + start + 1;
    const char* last = pattern.data() + close;
    std::size_t index = 0;
    const auto [end, error] = std::from_chars(first, last, index);
    // The digits must fill the braces completely, so "{1a}" is no item, nor is an index too large
    // for size_t. "{12}" gives index 12 and length 4.
    if (error != std::errc{} || end != last) {
        return std::nullopt;
    }
    return Item{index, close - start + 1};
}

} // namespace

FormatArgument::FormatArgument(double number)
{
    std::array<char, 32> digits{};
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    _text.assign(digits.data(), error == std::errc{} ? end : digits.data());
}

std::string FormatText(std::string_view pattern, std::span<const FormatArgument> arguments)
{
    std::string result;
    result.reserve(pattern.size());
    std::size_t position = 0;
    while (position < pattern.size()) {
        const char c = pattern[position];
        const bool doubled = position + 1 < pattern.size() && pattern[position + 1] == c;
        // Tested before items, so "{{0}}" comes out as "{0}" and is not filled.
        if ((c == '{' || c == '}') && doubled) {
            result += c;
            position += 2;
            continue;
        }
        if (c == '{') {
            const std::optional<Item> item = ItemAt(pattern, position);
            if (item && item->Index < arguments.size()) {
                // The inserted text is not scanned again, so braces inside an argument stay as
                // they are.
                result += arguments[item->Index].Text();
                position += item->Length;
                continue;
            }
        }
        result += c;
        ++position;
    }
    return result;
}

std::string FormatText(std::string_view pattern, std::initializer_list<FormatArgument> arguments)
{
    return FormatText(pattern, std::span<const FormatArgument>(arguments.begin(), arguments.size()));
}
