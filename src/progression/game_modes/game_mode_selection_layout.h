// PLACEHOLDER (replaced by the game-modes branch at merge).
#pragma once
#include "engine/core/template.h"
#include "engine/core/node.h"
#include "progression/game_modes/game_mode_selection_view.h"
namespace GameModeSelectionLayout {
inline Tazmerin::Engine::Template<GameModeSelectionView> Template()
{
    return Tazmerin::Engine::Template<GameModeSelectionView>([](Tazmerin::Engine::Node& parent) -> GameModeSelectionView& {
        return parent.AddChild("GameModeSelectionView").AddComponent<GameModeSelectionView>();
    });
}
}
