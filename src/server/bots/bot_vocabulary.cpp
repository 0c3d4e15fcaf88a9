#include "server/bots/bot_vocabulary.h"

#include <algorithm>

#include "words/group_index.h"
#include "words/word_fit.h"
#include "words/word_folding.h"

namespace Tazmerin::Server {

BotVocabulary::BotVocabulary(const Words::Dictionary& dictionary, std::size_t maxWords) : _dictionary(dictionary)
{
    const Words::WordList& bases = dictionary.Bases();
    std::vector<Known> all;
    for (std::size_t index = 0; index < bases.Size(); ++index) {
        const std::string_view word = bases.At(index);
        const std::size_t letters = Words::LetterCount(word);
        if (letters >= kMinLetters && letters <= kMaxLetters) {
            all.push_back({word, letters});
        }
    }
    // Every n-th word, so that the bots know some words of every beginning.
    const std::size_t stride = std::max<std::size_t>(1, (all.size() + maxWords - 1) / std::max<std::size_t>(maxWords, 1));
    for (std::size_t index = 0; index < all.size(); index += stride) {
        _words.push_back(all[index]);
    }
    IndexWords();
}

// Each word under every letter group it contains, in the vocabulary's order, and with the set
// of its letters: a turn then looks at the words of its group, or (on the wheel) at those whose
// letters the wheel has, instead of every word the bot knows.
void BotVocabulary::IndexWords()
{
    for (std::size_t index = 0; index < _words.size(); ++index) {
        Known& known = _words[index];
        known.LetterSet = LetterSetOf(known.Word);
        for (std::string& group : Words::GroupsOf(known.Word)) {
            _byGroup[std::move(group)].push_back(static_cast<std::uint32_t>(index));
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
    if (groupLetters < 2 || groupLetters > 3) {
        for (const Known& known : _words) {
            visit(known);
        }
        return;
    }
    if (const auto found = _byGroup.find(rule.Part); found != _byGroup.end()) {
        for (const std::uint32_t index : found->second) {
            visit(_words[index]);
        }
    }
}

std::string BotVocabulary::Pick(const TurnRule& rule, const std::set<std::string>& used, std::mt19937& random) const
{
    const Words::TurnAsk ask{rule.Wheel, rule.Part, rule.TargetLength};
    std::vector<const Known*> fitting;
    ForEachCandidate(rule, [&](const Known& known) {
        if (Words::Fits(known.Word, known.Letters, ask) && !used.contains(std::string(known.Word))) {
            fitting.push_back(&known);
        }
    });
    std::stable_sort(fitting.begin(), fitting.end(),
                     [](const Known* a, const Known* b) { return a->Letters < b->Letters; });
    // Shortest first, tried in a random order among the few shortest; each is checked as the
    // server will check it (Turkish entries are asked of Hunspell).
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
