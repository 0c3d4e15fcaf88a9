// The words a server bot knows in one language: the common words of 3 to 8 letters (the
// language's commonness order, from a frequency list), the most common first, as far down the
// list as its difficulty reaches. A bot answers with one of the most common words that fit, as
// people reach for the everyday words first; it never plays a form only a dictionary knows,
// nor a crude word (the block list is left out of the common words).
// The words are indexed by letter group, so that a turn looks only at the words that can fit it.
#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "server/match/word_judge.h"
#include "server/match/match_random.h"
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
    std::string Pick(const TurnRule& rule, const std::set<std::string>& used, MatchRandom& random) const;

    std::size_t Size() const { return _words.size(); }
    const Words::Dictionary& Dictionary() const { return _dictionary; }

private:
    struct Known {
        std::string_view Word;
        std::size_t Letters = 0;
        std::uint64_t LetterSet = 0;
    };

    void IndexWords();
    static std::uint64_t LetterSetOf(std::string_view word);
    // Calls `visit` with every known word that may fit the turn, in the vocabulary's order.
    template <class Visit>
    void ForEachCandidate(const TurnRule& rule, Visit visit) const;

    const Words::Dictionary& _dictionary;
    std::vector<Known> _words; // the most common first
    // The language's letter groups (as numbers, sorted), and for group n the indices into
    // `_words` of the words that contain it, in order: _groupWords[_groupStarts[n]] up to
    // _groupWords[_groupStarts[n + 1]].
    std::vector<std::uint64_t> _groupKeys;
    std::vector<std::uint32_t> _groupStarts;
    std::vector<std::uint32_t> _groupWords;
};

} // namespace Tazmerin::Server
