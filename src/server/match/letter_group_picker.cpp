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

std::span<const std::uint32_t> LetterGroupPicker::Candidates(std::uint32_t words) const
{
    const Words::GroupIndex& groups = _dictionary.Groups();
    const std::span<const std::uint32_t> byCount(groups.ByCount());
    const std::size_t found = groups.CountWithAtLeast(words);
    return byCount.first(found > 0 ? found : std::min(kFallbackGroups, byCount.size()));
}

std::string LetterGroupPicker::PickGroup(int round, MatchRandom& random) const
{
    const std::span<const std::uint32_t> candidates = Candidates(ThresholdFor(round));
    if (candidates.empty()) {
        return {};
    }
    std::uniform_int_distribution<std::size_t> pick(0, candidates.size() - 1);
    return _dictionary.Groups().Groups()[candidates[pick(random)]].Letters;
}

std::uint32_t LetterGroupPicker::WordsWithLength(const std::string& group, int length, std::uint32_t enough) const
{
    const Words::WordList& words = _dictionary.Words();
    std::uint32_t count = 0;
    for (std::size_t i = 0; i < words.Size() && count < enough; ++i) {
        const std::string_view word = words.At(i);
        if (Words::LetterCount(word) == static_cast<std::size_t>(length) && word.find(group) != std::string_view::npos) {
            ++count;
        }
    }
    return count;
}

GroupWithLength LetterGroupPicker::PickGroupWithLength(int round, MatchRandom& random) const
{
    const std::span<const std::uint32_t> common = Candidates(ThresholdFor(round));
    std::vector<std::uint32_t> candidates(common.begin(), common.end());
    std::shuffle(candidates.begin(), candidates.end(), random);
    std::vector<int> lengths(kMaxLength - kMinLength + 1);
    std::iota(lengths.begin(), lengths.end(), kMinLength);
    GroupWithLength best;
    std::uint32_t bestCount = 0;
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
    std::vector<std::string_view> letters = Words::SplitLetters(_dictionary.Bases().At(wheel[pick(random)]));
    std::shuffle(letters.begin(), letters.end(), random);
    std::string out;
    for (std::string_view letter : letters) {
        out += letter;
    }
    return out;
}

} // namespace Tazmerin::Server
