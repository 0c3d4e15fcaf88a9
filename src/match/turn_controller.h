// The turn banner: the round number, whose turn it is, the turn sounds, and the two events that
// tell the word entry when the local player's turn starts and when another player's does.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"

namespace Tazmerin::Engine {
class Image;
class Text;
} // namespace Tazmerin::Engine

class TurnController final : public Tazmerin::Engine::Behaviour {
public:
    static constexpr Tazmerin::Engine::Color kClientTurnColor{0.5f, 1.0f, 0.5f, 1.0f};
    static constexpr Tazmerin::Engine::Color kEndColor{0.3f, 1.0f, 0.3f, 1.0f};
    static constexpr float kClientTurnFadeSeconds = 0.2f;
    static constexpr float kPlayerTurnFadeSeconds = 0.3f;

    Tazmerin::Engine::Image* _border = nullptr;
    Tazmerin::Engine::Image* _background = nullptr;
    Tazmerin::Engine::Text* _infoText = nullptr;
    Tazmerin::Engine::Text* RoundText = nullptr;

    Tazmerin::Engine::Event<> OnClientTurn;
    Tazmerin::Engine::Event<int> OnPlayerTurn;

    // The current round and whether the local player is on turn; they keep their values between
    // matches until written again.
    static inline std::int16_t Round = 0;
    static inline bool IsMyTurn = false;
    static void ResetStatics()
    {
        Round = 0;
        IsMyTurn = false;
    }

    void SetTurn(int id, std::int16_t round);
    void Stop();

private:
    void ClientTurn();
    void PlayerTurn(int id);
};
