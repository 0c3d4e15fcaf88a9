// The turn banner: the round number, whose turn it is, the turn sounds, and the two events that
// tell the word entry when the local player's turn starts and when another player's does.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/require.h"
#include "engine/core/math.h"

namespace Tazmerin::Engine {
class Image;
class Text;
} // namespace Tazmerin::Engine

class MatchState;

class TurnController final : public Tazmerin::Engine::Behaviour {
public:
    struct Dependencies {
        Tazmerin::Engine::Required<Tazmerin::Engine::Image> Border;
        Tazmerin::Engine::Required<Tazmerin::Engine::Image> Background;
        Tazmerin::Engine::Required<Tazmerin::Engine::Text> InfoText;
        Tazmerin::Engine::Required<Tazmerin::Engine::Text> RoundText;
        Tazmerin::Engine::Required<MatchState> State;
    };

    static constexpr Tazmerin::Engine::Color kClientTurnColor{0.5f, 1.0f, 0.5f, 1.0f};
    static constexpr Tazmerin::Engine::Color kEndColor{0.3f, 1.0f, 0.3f, 1.0f};
    static constexpr float kClientTurnFadeSeconds = 0.2f;
    static constexpr float kPlayerTurnFadeSeconds = 0.3f;

    Tazmerin::Engine::Event<> OnClientTurn;
    Tazmerin::Engine::Event<int> OnPlayerTurn;

    // The current round and whether the local player is on turn, in the match now open (0 and
    // false when none is).
    static std::int16_t Round();
    static bool IsMyTurn();

    void Bind(const Dependencies& dependencies);
    void SetTurn(int id, std::int16_t round);
    void Stop();

protected:
    void Awake() override;

private:
    void ClientTurn();
    void PlayerTurn(int id);

    std::optional<Dependencies> _parts;
};
