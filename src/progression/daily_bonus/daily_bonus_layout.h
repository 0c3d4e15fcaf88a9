// The look of the daily bonus and where it goes on the main menu: a dimmed backdrop with a
// light turning behind a card, the title, seven day tiles (the day, the reward's picture and
// amounts; days not reached yet darker and faded, each with a grey check mark as its last child)
// and the claim control. The rewards shown are those the server grants on each day.
// Node names, for tests and scripts: "DailyBonusView" (the root), "BackgroundEffect",
// "Day <n>" for the tiles (n from 1) with "Check" last, and "ClaimButton".
#pragma once

#include "engine/core/math.h"
#include "engine/core/template.h"
#include "progression/daily_bonus/daily_bonus_view.h"

class PlayerStatsManager;

namespace DailyBonusLayout {

// How a tile not reached yet looks: its tint and its opacity (it shows no check mark).
inline constexpr Tazmerin::Engine::Color kWaitingTint{0.45f, 0.45f, 0.5f, 1.0f};
inline constexpr float kWaitingOpacity = 0.6f;

// The panel, built full-screen under its parent.
Tazmerin::Engine::Template<DailyBonusView> Panel();

// Adds the daily bonus manager under `root` with its panel template and a full-screen place
// for the panels, above what `root` holds so far.
PlayerStatsManager& AddTo(Tazmerin::Engine::Node& root);

} // namespace DailyBonusLayout
