// One best-of-the-match row on the win screen: the statistic, its value and who holds it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/weak.h"
#include "match/win_screen_details.h"

namespace Tazmerin::Engine {
class Text;
}

class WinScreenStatUIView final : public Tazmerin::Engine::Behaviour {
public:
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> StatLabel;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> ValueLabel;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> StatOwnerLabel;

    // Texts are shown literally; an empty owner or value (nobody holds it) shows a dash.
    void SetStat(const WinScreenOwnedStat& stat);
};
