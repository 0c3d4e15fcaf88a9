#include "words/turkish_spelling.h"

#include <hunspell/hunspell.hxx>

#include <mutex>
#include <string>
#include <vector>

#include "words/word_folding.h"

namespace Tazmerin::Words {

namespace {

// Words with more of these letters are tried with the circumflex on the first ones only.
constexpr std::size_t kMostCircumflexPlaces = 8;

struct Place {
    std::size_t Offset = 0;
    std::string_view With; // the letter with a circumflex (UTF-8, two bytes like a, i, u's one)
};

std::mutex& HunspellLifetimes()
{
    static std::mutex lifetimes;
    return lifetimes;
}

} // namespace

void HunspellCloser::operator()(Hunspell* hunspell) const
{
    const std::lock_guard lock(HunspellLifetimes());
    delete hunspell;
}

HunspellHandle OpenHunspell(const std::string& aff, const std::string& dic)
{
    const std::lock_guard lock(HunspellLifetimes());
    return HunspellHandle(new Hunspell(aff.c_str(), dic.c_str()));
}

bool SpellsTurkish(Hunspell& hunspell, std::string_view folded)
{
    // Asked in lower case: Hunspell accepts a name written in capitals, never in lower case.
    const std::string lower = LowerWithCulture(WordLanguage::Turkish, folded);
    if (hunspell.spell(lower)) {
        return true;
    }
    std::vector<Place> places;
    for (std::size_t i = 0; i < lower.size() && places.size() < kMostCircumflexPlaces; ++i) {
        switch (lower[i]) {
        case 'a': places.push_back({i, "â"}); break;
        case 'i': places.push_back({i, "î"}); break;
        case 'u': places.push_back({i, "û"}); break;
        default: break;
        }
    }
    for (unsigned mask = 1; mask < (1u << places.size()); ++mask) {
        std::string variant;
        std::size_t from = 0;
        for (std::size_t bit = 0; bit < places.size(); ++bit) {
            if ((mask & (1u << bit)) != 0) {
                variant.append(lower, from, places[bit].Offset - from);
                variant += places[bit].With;
                from = places[bit].Offset + 1;
            }
        }
        variant.append(lower, from);
        if (hunspell.spell(variant)) {
            return true;
        }
    }
    return false;
}

} // namespace Tazmerin::Words
