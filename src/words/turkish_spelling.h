// Asks Hunspell whether a folded Turkish word is a word. The fold drops the circumflex (HÂLÂ is
// typed HALA, DİNÎ is typed DİNİ), so a word Hunspell knows only with it (dinî) is tried with
// the circumflex back on its a, i and u letters too.
#pragma once

#include <string_view>

class Hunspell;

namespace Tazmerin::Words {

bool SpellsTurkish(Hunspell& hunspell, std::string_view folded);

} // namespace Tazmerin::Words
