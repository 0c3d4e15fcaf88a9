// PLACEHOLDER (replaced by the game-modes branch at merge).
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"

class GameModeSelectionView final : public Tazmerin::Engine::Behaviour {
public:
    Tazmerin::Engine::Event<int> OnGameModeSelected;
    void OnClose();
};
