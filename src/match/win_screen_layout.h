// The look of the win screen, apart from its behaviour: a dimmed full-screen overlay that keeps
// clicks from the match beneath; the winner in the middle over a turning light, the earnings
// under it, the next places on the left, the match highlights on the right and the bar that
// fills until the return to the room along the bottom.
// Node names, for tests and scripts: "WinScreen" (the root), "EffectPanel", "FirstPlayerPanel"
// with "FirstPlaceAvatar", "FirstPlaceName" and "FirstPlaceScore"; "EarningsPanel" with
// "EarnedXPText", "EarnedCoinText" and "EarnedEmeraldText"; "PlayersPanel" > "PlayerContent"
// (rows "WinScreenPlayerView" with "PlaceIcon", "PlaceText", "PlayerIcon", "PlayerName",
// "ScoreTitle", "ScoreValue"); "StatsPanel" > "StatContent" (rows "WinScreenStatUIView" with
// "StatLabel", "ValueLabel", "StatOwnerLabel"); "DurationBar".
#pragma once

#include "engine/core/template.h"
#include "match/win_screen_ui_controller.h"

namespace WinScreenLayout {

// The whole screen, built full-screen under its parent.
Tazmerin::Engine::Template<WinScreenUIController> Screen();
Tazmerin::Engine::Template<WinScreenPlayerView> PlayerRow();
Tazmerin::Engine::Template<WinScreenStatUIView> StatRow();

} // namespace WinScreenLayout
