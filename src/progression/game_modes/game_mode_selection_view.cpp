#include "progression/game_modes/game_mode_selection_view.h"

#include "engine/core/application.h"

void GameModeSelectionView::OnClose() { App().Destroy(GetNode()); }
