// The look of the game-mode selection, apart from its behaviour: a dimmed backdrop over the whole
// screen that keeps clicks from the screen behind, and a centred panel with a heading, a close
// button and the cards side by side (picture, name, description, "new" badge, select button).
// Node names, for tests and scripts: "GameModeSelectionView" (the panel's root), "CloseButton",
// "ViewContent" (the row of cards), and per card "GameModeView <index>" with its "ModeImage",
// "NameText", "DetailText", "NewObject" and "SelectModeButton".
#pragma once

#include "engine/core/template.h"
#include "progression/game_modes/game_mode_selection_view.h"

namespace GameModeSelectionLayout {

// The whole panel, built full-screen under its parent; its cards are made when it starts.
Tazmerin::Engine::Template<GameModeSelectionView> Panel();
// One card, as the panel's GameViewTemplate builds it.
Tazmerin::Engine::Template<GameModeView> Card();

} // namespace GameModeSelectionLayout
