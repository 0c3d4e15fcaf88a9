/*
 * Tests a word against a turn's wheel letters, or against its target length and letter group.
 */
#include "words/word_fit.h"

#include <algorithm>
#include <string>
#include <vector>

#include "words/word_folding.h"

namespace Tazmerin::Words {

bool SpelledFrom(std::string_view word, std::string_view letters)
{
    std::vector<std::string_view> left = SplitLetters(letters);
    for (std::string_view letter : SplitLetters(word)) {
        const auto found = std::find(left.begin(), left.end(), letter);
        if (found == left.end()) {
            return false;
        }
        // Each match is used up: from AAB, ABA passes but ABB fails at its second B.
        left.erase(found);
    }
    return true;
}

bool Fits(std::string_view word, std::size_t letters, const TurnAsk& ask)
{
    if (ask.Wheel) {
        return letters >= kMinWheelWordLetters && SpelledFrom(word, ask.Part);
    }
    if (ask.TargetLength > 0 && letters != static_cast<std::size_t>(ask.TargetLength)) {
        return false;
    }
    // An empty part is refused first, because find would report it in every word.
    return !ask.Part.empty() && word.find(ask.Part) != std::string_view::npos;
}

} // namespace Tazmerin::Words
