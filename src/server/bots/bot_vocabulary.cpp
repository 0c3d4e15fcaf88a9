#include "server/bots/bot_vocabulary.h"

#include <algorithm>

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
}

std::string BotVocabulary::Pick(const TurnRule& rule, const std::set<std::string>& used, std::mt19937& random) const
{
    const Words::TurnAsk ask{rule.Wheel, rule.Part, rule.TargetLength};
    std::vector<const Known*> fitting;
    for (const Known& known : _words) {
        if (Words::Fits(known.Word, known.Letters, ask) && !used.contains(std::string(known.Word))) {
            fitting.push_back(&known);
        }
    }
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
