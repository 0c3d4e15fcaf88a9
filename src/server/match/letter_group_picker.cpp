/*
 * Draws what a turn asks for from the dictionary's group index and wheel words. The round sets two
 * minimum counts, Candidates() turns them into a list of group indices, and PickGroup() and
 * PickGroupWithLength() choose from that list at random, while PickWheelLetters() uses the wheel
 * words alone. The picker keeps nothing between calls; what changes is the caller's random
 * generator.
 */
#include "server/match/letter_group_picker.h"

#include <algorithm>
#include <numeric>

#include "words/word_folding.h"

namespace Tazmerin::Server {

namespace {

constexpr std::size_t kFallbackGroups = 20;

} // namespace

LetterGroupPicker::LetterGroupPicker(const Words::Dictionary& dictionary, GroupThresholds thresholds)
    : _dictionary(dictionary), _thresholds(thresholds)
{
}

std::uint32_t LetterGroupPicker::ThresholdFor(int round) const
{
    return round >= 8 ? _thresholds.Late : round >= 4 ? _thresholds.Middle : _thresholds.Early;
}

std::uint32_t LetterGroupPicker::CommonThresholdFor(int round) const
{
    return round >= 8 ? _thresholds.CommonLate : round >= 4 ? _thresholds.CommonMiddle : _thresholds.CommonEarly;
}

std::vector<std::uint32_t> LetterGroupPicker::Candidates(int round) const
{
    const Words::GroupIndex& index = _dictionary.Groups();
    const auto& groups = index.Groups();
    const std::span<const std::uint32_t> byCount(index.ByCount());
    // The shared order puts the groups with the most common words first, so those that meet the
    // common-word minimum form a prefix, and only the total word count is left to test.
    const std::span<const std::uint32_t> commonEnough = byCount.first(index.CountWithCommonAtLeast(CommonThresholdFor(round)));
    const std::uint32_t words = ThresholdFor(round);
    std::vector<std::uint32_t> found;
    for (const std::uint32_t group : commonEnough) {
        if (groups[group].Words >= words) {
            found.push_back(group);
        }
    }
    if (found.empty()) {
        // Both minimums are dropped here: the first 20 groups stand in, or all of them when there
        // are fewer, so the list is empty only for a dictionary without groups.
        const auto fallback = byCount.first(std::min(kFallbackGroups, byCount.size()));
        found.assign(fallback.begin(), fallback.end());
    }
    return found;
}

std::string LetterGroupPicker::PickGroup(int round, MatchRandom& random) const
{
    const std::vector<std::uint32_t> candidates = Candidates(round);
    if (candidates.empty()) {
        return {};
    }
    std::uniform_int_distribution<std::size_t> pick(0, candidates.size() - 1);
    return _dictionary.Groups().Groups()[candidates[pick(random)]].Letters;
}

std::uint32_t LetterGroupPicker::WordsWithLength(const std::string& group, int length, std::uint32_t enough) const
{
    return std::min(_dictionary.Groups().WordsOfLengthContaining(group, length), enough);
}

GroupWithLength LetterGroupPicker::PickGroupWithLength(int round, MatchRandom& random) const
{
    std::vector<std::uint32_t> candidates = Candidates(round);
    std::shuffle(candidates.begin(), candidates.end(), random);
    std::vector<int> lengths(kMaxLength - kMinLength + 1);
    std::iota(lengths.begin(), lengths.end(), kMinLength);
    GroupWithLength best;
    std::uint32_t bestCount = 0;
    // At most eight groups are tried, each with the lengths in a new random order. The first pair
    // with enough words wins; otherwise the best count seen does, and when every count is 0 the
    // result keeps an empty group and length 0.
    for (std::size_t tried = 0; tried < candidates.size() && tried < 8; ++tried) {
        const std::string& group = _dictionary.Groups().Groups()[candidates[tried]].Letters;
        std::shuffle(lengths.begin(), lengths.end(), random);
        for (int length : lengths) {
            const std::uint32_t count = WordsWithLength(group, length, _thresholds.WordsOfLength);
            if (count >= _thresholds.WordsOfLength) {
                return {group, length};
            }
            if (count > bestCount) {
                bestCount = count;
                best = {group, length};
            }
        }
    }
    return best;
}

std::string LetterGroupPicker::PickWheelLetters(MatchRandom& random) const
{
    const auto& wheel = _dictionary.WheelWords();
    if (wheel.empty()) {
        return {};
    }
    std::uniform_int_distribution<std::size_t> pick(0, wheel.size() - 1);
    // Splitting into letters first keeps those of several bytes whole when they are shuffled.
    std::vector<std::string_view> letters = Words::SplitLetters(_dictionary.Bases().At(wheel[pick(random)]));
    std::shuffle(letters.begin(), letters.end(), random);
    std::string out;
    for (std::string_view letter : letters) {
        out += letter;
    }
    return out;
}

} // namespace Tazmerin::Server
