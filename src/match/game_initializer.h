// The start of a match: on the server's countdown message it puts the in-game players in the
// server's turn order, shows the mode being played and counts down, then hands over to the match
// controller. It also offers the way out: the back button or Escape asks before leaving the room.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "protocol/responses.h"

namespace Tazmerin::Engine {
class Button;
class Image;
class Node;
class Text;
} // namespace Tazmerin::Engine

class GameBehaviour;

class GameInitializer final : public Tazmerin::Engine::Behaviour {
public:
    static constexpr float kFadeDelaySeconds = 0.5f;
    static constexpr int kCountdownSoundAt = 3;

    Tazmerin::Engine::Text* TimerText = nullptr;
    Tazmerin::Engine::Image* CountDownGameObject = nullptr;
    ::GameBehaviour* GameBehaviour = nullptr;
    Tazmerin::Engine::Node* _firstPlayerPanel = nullptr;
    Tazmerin::Engine::Text* _lobbyModInfoText = nullptr;
    Tazmerin::Engine::Button* _backButton = nullptr;

    void OnStartCountdown(const TazmerinServer::Common::Packets::Response::StartCountdownResponse& response);
    void OnBackClicked();

    // The key of the line that explains the room's mode, or empty when the line stays as it is.
    static std::string_view ModeInfoKey(std::uint8_t gameType, std::uint8_t mode);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Tazmerin::Engine::Coroutine CountdownSequence(TazmerinServer::Common::Packets::Response::StartCountdownResponse message);

    Tazmerin::Engine::SubscriptionSet _subscriptions;
    Tazmerin::Engine::CoroutineHandle _countdown;
};
