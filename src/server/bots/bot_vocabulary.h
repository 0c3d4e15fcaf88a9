// The words a server bot knows in one language: the common words of 3 to 8 letters (the
// language's commonness order, from a frequency list), the most common first, as far down the
// list as its difficulty reaches. A bot answers with one of the most common words that fit, as
// people reach for the everyday words first; it never plays a form only a dictionary knows,
// nor a crude word (the block list is left out of the common words).
#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "server/match/word_judge.h"
#include "words/dictionary.h"

namespace Tazmerin::Server {

class BotVocabulary {
public:
    static constexpr std::size_t kMinLetters = 3;
    static constexpr std::size_t kMaxLetters = 8;
    // How many of the common words bots of each difficulty (easy, normal, hard) know.
    static constexpr std::array<std::size_t, 3> kKnownWords{3000, 6000, std::numeric_limits<std::size_t>::max()};
    // A bot picks among this many of the most common fitting words.
    static constexpr std::size_t kChoices = 12;

    explicit BotVocabulary(const Words::Dictionary& dictionary, std::size_t knownWords = kKnownWords[1]);

    // A word that fits the turn, is not used yet and is a word of the language; empty when the
    // bot knows none.
    std::string Pick(const TurnRule& rule, const std::set<std::string>& used, std::mt19937& random) const;

    std::size_t Size() const { return _words.size(); }
    const Words::Dictionary& Dictionary() const { return _dictionary; }

private:
    struct Known {
        std::string_view Word;
        std::size_t Letters = 0;
    };

    const Words::Dictionary& _dictionary;
    std::vector<Known> _words; // the most common first
};

} // namespace Tazmerin::Server
