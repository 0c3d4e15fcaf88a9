#include "server/bots/bot_vocabulary.h"

#include <algorithm>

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
