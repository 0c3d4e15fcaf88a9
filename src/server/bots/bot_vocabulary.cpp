#include "server/bots/bot_vocabulary.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>

#include "words/word_fit.h"
#include "words/word_folding.h"

namespace Tazmerin::Server {

BotVocabulary::BotVocabulary(const Words::Dictionary& dictionary, std::size_t knownWords) : _dictionary(dictionary)
{
    const Words::Commonness& common = dictionary.Common();
    for (std::size_t rank = 0; rank < common.Size() && _words.size() < knownWords; ++rank) {
        const std::string_view word = common.At(rank);
        const std::size_t letters = Words::LetterCount(word);
        if (letters >= kMinLetters && letters <= kMaxLetters) {
            _words.push_back({word, letters});
        }
    }
    IndexWords();
}

namespace {

// A letter group as a number: its bytes, and their count in the top byte. Groups of up to seven
// bytes have one (three letters of two bytes each do); longer ones are looked up by scanning.
std::optional<std::uint64_t> GroupKey(std::string_view group)
{
    if (group.empty() || group.size() > 7) {
        return std::nullopt;
    }
    std::uint64_t key = static_cast<std::uint64_t>(group.size()) << 56;
    for (std::size_t i = 0; i < group.size(); ++i) {
        key |= static_cast<std::uint64_t>(static_cast<unsigned char>(group[i])) << (8 * i);
    }
    return key;
}

// The keys of the 2- and 3-letter groups of a word of at most kMaxLetters letters, each once.
const std::vector<std::uint64_t>& GroupKeysOf(std::string_view word, std::vector<std::uint64_t>& keys)
{
    keys.clear();
    std::array<std::size_t, BotVocabulary::kMaxLetters + 1> starts{};
    std::size_t letters = 0;
    for (std::size_t i = 0; i < word.size() && letters < BotVocabulary::kMaxLetters; ++i) {
        if ((static_cast<unsigned char>(word[i]) & 0xC0) != 0x80) {
            starts[letters++] = i;
        }
    }
    starts[letters] = word.size();
    for (std::size_t length = 2; length <= 3; ++length) {
        for (std::size_t i = 0; i + length <= letters; ++i) {
            if (const auto key = GroupKey(word.substr(starts[i], starts[i + length] - starts[i]))) {
                keys.push_back(*key);
            }
        }
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

} // namespace

// Each word under every letter group of the language it contains, in the vocabulary's order (a
// count, then a fill, of one flat array), and with the set of its letters: a turn then looks at
// the words of its group, or (on the wheel) at those whose letters the wheel has, instead of
// every word the bot knows.
void BotVocabulary::IndexWords()
{
    for (const Words::LetterGroup& group : _dictionary.Groups().Groups()) {
        if (const auto key = GroupKey(group.Letters)) {
            _groupKeys.push_back(*key);
        }
    }
    std::sort(_groupKeys.begin(), _groupKeys.end());
    std::unordered_map<std::uint64_t, std::uint32_t> numbers(_groupKeys.size() * 2);
    for (std::size_t group = 0; group < _groupKeys.size(); ++group) {
        numbers.emplace(_groupKeys[group], static_cast<std::uint32_t>(group));
    }
    std::vector<std::uint32_t> wordGroups; // each word's group numbers, one word after another
    std::vector<std::uint32_t> perWord(_words.size());
    std::vector<std::uint64_t> keys;
    _groupStarts.assign(_groupKeys.size() + 1, 0);
    for (std::size_t index = 0; index < _words.size(); ++index) {
        Known& known = _words[index];
        known.LetterSet = LetterSetOf(known.Word);
        for (const std::uint64_t key : GroupKeysOf(known.Word, keys)) {
            if (const auto found = numbers.find(key); found != numbers.end()) {
                const std::uint32_t group = found->second;
                wordGroups.push_back(group);
                ++_groupStarts[group + 1];
                ++perWord[index];
            }
        }
    }
    for (std::size_t group = 1; group < _groupStarts.size(); ++group) {
        _groupStarts[group] += _groupStarts[group - 1];
    }
    _groupWords.resize(wordGroups.size());
    std::vector<std::uint32_t> filled(_groupStarts.begin(), _groupStarts.end() - 1);
    std::size_t next = 0;
    for (std::size_t index = 0; index < _words.size(); ++index) {
        for (std::uint32_t n = 0; n < perWord[index]; ++n) {
            _groupWords[filled[wordGroups[next++]]++] = static_cast<std::uint32_t>(index);
        }
    }
}

// One bit per letter, from its bytes: two letters may share a bit, so a word whose set is
// within the wheel's may still not be spelled from it, but one outside it never is.
std::uint64_t BotVocabulary::LetterSetOf(std::string_view word)
{
    std::uint64_t set = 0;
    for (std::size_t i = 0; i < word.size();) {
        std::uint32_t point = static_cast<unsigned char>(word[i]);
        std::size_t next = i + 1;
        for (; next < word.size() && (static_cast<unsigned char>(word[next]) & 0xC0) == 0x80; ++next) {
            point = point * 64 + (static_cast<unsigned char>(word[next]) & 0x3F);
        }
        set |= std::uint64_t{1} << (point % 64);
        i = next;
    }
    return set;
}

template <class Visit>
void BotVocabulary::ForEachCandidate(const TurnRule& rule, Visit visit) const
{
    if (rule.Wheel) {
        const std::uint64_t wheel = LetterSetOf(rule.Part);
        for (const Known& known : _words) {
            if ((known.LetterSet & ~wheel) == 0) {
                visit(known);
            }
        }
        return;
    }
    const std::size_t groupLetters = Words::LetterCount(rule.Part);
    const std::optional<std::uint64_t> key = GroupKey(rule.Part);
    const auto found = key ? std::lower_bound(_groupKeys.begin(), _groupKeys.end(), *key) : _groupKeys.end();
    if (groupLetters < 2 || groupLetters > 3 || found == _groupKeys.end() || *found != *key) {
        for (const Known& known : _words) {
            visit(known); // not a group of the language's: every word is looked at
        }
        return;
    }
    const auto group = static_cast<std::size_t>(found - _groupKeys.begin());
    for (std::uint32_t at = _groupStarts[group]; at < _groupStarts[group + 1]; ++at) {
        visit(_words[_groupWords[at]]);
    }
}

std::string BotVocabulary::Pick(const TurnRule& rule, const std::set<std::string>& used, MatchRandom& random) const
{
    const Words::TurnAsk ask{rule.Wheel, rule.Part, rule.TargetLength};
    std::vector<const Known*> fitting;
    ForEachCandidate(rule, [&](const Known& known) {
        if (Words::Fits(known.Word, known.Letters, ask) && !used.contains(std::string(known.Word))) {
            fitting.push_back(&known);
        }
    });
    // The most common first, tried in a random order among the few most common; each is
    // checked as the server will check it (Turkish words are asked of Hunspell).
    const std::size_t choices = std::min(fitting.size(), kChoices);
    std::shuffle(fitting.begin(), fitting.begin() + static_cast<std::ptrdiff_t>(choices), random);
    for (const Known* known : fitting) {
        if (_dictionary.IsFoldedWord(known->Word)) {
            return std::string(known->Word);
        }
    }
    return {};
}

} // namespace Tazmerin::Server
