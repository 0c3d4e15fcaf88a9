/*
 * Folds the typed word, then tests it against the turn's rule, the dictionary and the used words,
 * stopping at the first failure. The order picks the verdict: a word without the group is Wrong
 * even if its length is off too.
 */
#include "server/match/word_judge.h"

#include <algorithm>
#include <vector>

#include "words/word_fit.h"
#include "words/word_folding.h"

namespace Tazmerin::Server {

bool WordJudge::Spellable(std::string_view word, std::string_view letters) { return Words::SpelledFrom(word, letters); }

Verdict WordJudge::Judge(std::string_view typed, const TurnRule& rule, const std::set<std::string>& used,
                         std::string& folded) const
{
    folded.clear();
    if (typed.size() > kMaxWordBytes) {
        return Verdict::Wrong;
    }
    std::optional<std::string> fold = _dictionary.Fold(typed);
    if (!fold) {
        return Verdict::Wrong;
    }
    // Handed over before the rule checks, so the caller also gets the folded form of a word
    // refused below.
    folded = std::move(*fold);
    if (rule.Wheel) {
        if (Words::LetterCount(folded) < kMinWheelLetters || !Spellable(folded, rule.Part)) {
            return Verdict::Wrong;
        }
    } else if (folded.find(rule.Part) == std::string::npos) {
        return Verdict::Wrong;
    }
    if (rule.TargetLength > 0 && Words::LetterCount(folded) != static_cast<std::size_t>(rule.TargetLength)) {
        return Verdict::WrongLength;
    }
    if (!_dictionary.IsFoldedWord(folded)) {
        return Verdict::Wrong;
    }
    return used.contains(folded) ? Verdict::AlreadyUsed : Verdict::Accepted;
}

} // namespace Tazmerin::Server
