// The keys of a physical keyboard that type a letter during a turn, in the order they are
// scanned: the QWERTY letters, then the keys where a Turkish Q keyboard has its own letters.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/input.h"

struct AllowedLetter {
    Tazmerin::Engine::Key Key;
    std::string_view Letter;
};

class KeyCodeUtilities {
public:
    KeyCodeUtilities() = delete;

    // The table for a room of this word language: the quote key types the capital dotless I in
    // English rooms and the dotted capital İ in the others. Each table is built once.
    static const std::vector<AllowedLetter>& GetAllowedLetters(std::uint8_t language);
};
