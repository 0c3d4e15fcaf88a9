// What each turn asks for, always solvable: a letter group drawn among those with at least 500
// words in rounds 1-3, 300 from round 4 and 100 from round 8 (when a small dictionary has none
// that common, among its most common ones); for the length mode also a target length (4-9) that
// enough words with the group meet; for the letter wheel the letters of a 5-7-letter word.
#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "server/match/match_random.h"
#include "words/dictionary.h"

namespace Tazmerin::Server {

struct GroupThresholds {
    std::uint32_t Early = 500;   // rounds 1-3
    std::uint32_t Middle = 300;  // from round 4
    std::uint32_t Late = 100;    // from round 8
    // Common words a group needs in the same rounds.
    std::uint32_t CommonEarly = 50;
    std::uint32_t CommonMiddle = 20;
    std::uint32_t CommonLate = 5;
    // Words of the target length a group needs in the length mode.
    std::uint32_t WordsOfLength = 20;
};

struct GroupWithLength {
    std::string Group;
    int Length = 0;
};

class LetterGroupPicker {
public:
    // The target lengths: those the language's group index counts words of.
    static constexpr int kMinLength = Words::kCountedMinLetters;
    static constexpr int kMaxLength = Words::kCountedMaxLetters;

    LetterGroupPicker(const Words::Dictionary& dictionary, GroupThresholds thresholds);

    std::uint32_t ThresholdFor(int round) const;
    std::uint32_t CommonThresholdFor(int round) const;
    std::string PickGroup(int round, MatchRandom& random) const;
    GroupWithLength PickGroupWithLength(int round, MatchRandom& random) const;
    // The letters of a random wheel word, shuffled so that the word is not given away.
    std::string PickWheelLetters(MatchRandom& random) const;

    // Words of `length` letters that contain `group`, up to `enough` (a look-up in the group
    // index, which counts them once when the word data is built).
    std::uint32_t WordsWithLength(const std::string& group, int length, std::uint32_t enough) const;

private:
    // Indices into the dictionary's groups that meet the round's thresholds, or the most common
    // ones: taken from the prefix of the language's shared order that has enough common words.
    std::vector<std::uint32_t> Candidates(int round) const;

    const Words::Dictionary& _dictionary;
    GroupThresholds _thresholds;
};

} // namespace Tazmerin::Server
