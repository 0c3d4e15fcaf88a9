// The look of the roulette box, apart from its behaviour: a dimmed backdrop that keeps clicks
// from the menu, a centred card with the title and the back control, the boxes in a row, the
// selected box's avatars below them, and its price in emeralds beside the open control.
// Node names, for tests and scripts: "RouletteBehaviour" (the root), "BackButton",
// "BoxViewContent" (the row of boxes, each "WheelOfFortuneBoxView <index>" with "Selection",
// "Background", "BoxIcon" and "BoxPriceText"), "BoxContent" (the avatars, each "BoxAvatar <name>"),
// "PriceText" and "StartRouletteButton".
#pragma once

#include "engine/core/template.h"
#include "progression/roulette/roulette_behaviour.h"

namespace RouletteLayout {

// The whole panel, built full-screen under its parent with the boxes of the box file; its box
// views are made when it starts.
Tazmerin::Engine::Template<RouletteBehaviour> Panel();
// The same with the boxes given.
Tazmerin::Engine::Template<RouletteBehaviour> Panel(std::vector<WheelOfFortuneBoxScriptable> boxes);

} // namespace RouletteLayout
