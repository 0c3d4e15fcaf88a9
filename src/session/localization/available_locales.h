// The interface languages in the order the language controls select them by position.
//
// Start-up and the language-selection screen select the position stored in UILanguage
// (0 English, 1 Turkish); the menu settings popup selects Turkish at position 2 while storing
// UILanguage = 1. Position 2 is therefore a second entry for Turkish: both positions name the
// same column of the table, so every control shows the same texts and the next start, which
// selects position UILanguage, comes back in the language last chosen.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

class AvailableLocales {
public:
    static constexpr std::array<std::string_view, 3> kCodes{"en", "tr", "tr"};

    // The language code at `position`; English for a position outside the list, so that a
    // damaged stored setting still gives a readable interface.
    static constexpr std::string_view At(std::size_t position)
    {
        return position < kCodes.size() ? kCodes[position] : kCodes[0];
    }

    static constexpr std::size_t Count() { return kCodes.size(); }
};
