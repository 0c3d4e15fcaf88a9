// Whether a word answers a turn: it contains the letter group (of the target length, when the
// turn has one), or it is spelled from the letter wheel's letters, each used at most once.
// Shared by the server's judge, its bots and the headless player.
#pragma once

#include <cstddef>
#include <string_view>

namespace Tazmerin::Words {

// A word from the wheel needs at least this many letters.
inline constexpr std::size_t kMinWheelWordLetters = 3;

struct TurnAsk {
    bool Wheel = false;
    std::string_view Part; // the letter group, or the wheel's letters
    int TargetLength = 0;  // 0: any length
};

// Whether `word` uses each letter of `letters` at most once.
bool SpelledFrom(std::string_view word, std::string_view letters);

// Whether a folded word of `letters` letters answers `ask` (dictionary membership aside).
bool Fits(std::string_view word, std::size_t letters, const TurnAsk& ask);

} // namespace Tazmerin::Words
