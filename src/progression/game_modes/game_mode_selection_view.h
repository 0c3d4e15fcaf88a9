// The panel that asks which game type a new room shall have: one card per entry of the overlay's
// game-mode catalogue, in catalogue order, every one after the first marked new. Choosing a card
// reports its index (the game type) and leaves the panel open; the close control removes it.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/require.h"
#include "engine/core/template.h"
#include "engine/core/weak.h"
#include "progression/game_modes/game_mode_view.h"

namespace Tazmerin::Engine {
class Button;
class Node;
} // namespace Tazmerin::Engine

class GameModeSelectionView final : public Tazmerin::Engine::Behaviour {
public:
    struct Dependencies {
        // Builds one card under ViewContent.
        Tazmerin::Engine::Template<GameModeView> GameViewTemplate{};
        Tazmerin::Engine::Required<Tazmerin::Engine::Node> ViewContent;
        Tazmerin::Engine::Required<Tazmerin::Engine::Button> CloseButton;
    };

    void Bind(Dependencies dependencies) { _parts.emplace(std::move(dependencies)); }
    // The parts it was given (after Bind).
    const Dependencies& Parts() const { return *_parts; }

    // The chosen card's catalogue index.
    Tazmerin::Engine::Event<int> OnGameModeSelected;

    // Removes the panel (at the end of the frame).
    void OnClose();

    // The cards made at start, in catalogue order.
    std::vector<GameModeView*> Cards() const;

protected:
    void Awake() override;
    void Start() override;
    // Escape closes the panel, as its close button does.
    void Update() override;

private:
    void MakeCards();

    std::optional<Dependencies> _parts;
    Tazmerin::Engine::Subscription _close;
    std::vector<Tazmerin::Engine::Weak<GameModeView>> _cards;
};
