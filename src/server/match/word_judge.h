// The verdict on a submitted word: 0 accepted, 1 not a word (or without the group, or not
// spellable on the wheel), 2 already used in this match, 3 of the wrong length.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "words/dictionary.h"

namespace Tazmerin::Server {

enum class Verdict : std::uint8_t { Accepted = 0, Wrong = 1, AlreadyUsed = 2, WrongLength = 3 };

// What the turn asks: a group (typed game), a target length (length mode, 0 otherwise), or the
// wheel's letters (letter-wheel game).
struct TurnRule {
    bool Wheel = false;
    std::string Part;
    int TargetLength = 0;
};

class WordJudge {
public:
    static constexpr std::size_t kMaxWordBytes = 64;
    static constexpr std::size_t kMinWheelLetters = 3;

    explicit WordJudge(const Words::Dictionary& dictionary) : _dictionary(dictionary) {}

    // `folded` receives the word as the lists hold it (empty when it cannot be folded).
    Verdict Judge(std::string_view typed, const TurnRule& rule, const std::set<std::string>& used,
                  std::string& folded) const;

    // Whether `word` uses each letter of `letters` at most once.
    static bool Spellable(std::string_view word, std::string_view letters);

private:
    const Words::Dictionary& _dictionary;
};

} // namespace Tazmerin::Server
