// Asks Hunspell whether a folded Turkish word is a word. The fold drops the circumflex (HÂLÂ is
// typed HALA, DİNÎ is typed DİNİ), so a word Hunspell knows only with it (dinî) is tried with
// the circumflex back on its a, i and u letters too.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class Hunspell;

namespace Tazmerin::Words {

// Hunspell's constructor and destructor set up and free a table of the whole process without a
// lock, so two made at once (the word check read in the background while a tool or a test opens
// another) would race: every Hunspell of ours is made and destroyed through these, one at a time.
struct HunspellCloser {
    void operator()(Hunspell* hunspell) const;
};
using HunspellHandle = std::unique_ptr<Hunspell, HunspellCloser>;
HunspellHandle OpenHunspell(const std::string& aff, const std::string& dic);

bool SpellsTurkish(Hunspell& hunspell, std::string_view folded);

} // namespace Tazmerin::Words
