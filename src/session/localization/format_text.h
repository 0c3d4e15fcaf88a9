// Fills the numbered items "{0}", "{1}", … of a text with arguments given as text or numbers.
#pragma once

#include <concepts>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

// One argument of FormatText, kept as the text it will be shown as. Integers appear in plain
// decimal ("-12", "3"), floating-point numbers in their shortest exact decimal form ("0.5").
// Characters and booleans are refused at compile time: 'x' or true would show as a number.
class FormatArgument {
public:
    FormatArgument(std::string_view text) : _text(text) {}
    FormatArgument(const char* text) : _text(text) {}
    FormatArgument(const std::string& text) : _text(text) {}

    template <std::integral Number>
        requires(!std::same_as<Number, bool> && !std::same_as<Number, char>)
    FormatArgument(Number number) : _text(std::to_string(number))
    {
    }

    FormatArgument(double number);

    const std::string& Text() const { return _text; }

private:
    std::string _text;
};

// Replaces every item "{n}" (n in decimal) of `pattern` by `arguments[n]`. An item whose
// argument is missing, or anything else in braces, stays exactly as written. "{{" and "}}"
// stand for a literal "{" and "}".
std::string FormatText(std::string_view pattern, std::span<const FormatArgument> arguments);
std::string FormatText(std::string_view pattern, std::initializer_list<FormatArgument> arguments);
