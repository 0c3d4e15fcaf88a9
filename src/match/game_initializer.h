// The start of a match: on the server's countdown message it puts the in-game players in the
// server's turn order, shows the mode being played and counts down, then hands over to the match
// controller. It also offers the way out: the back button, Escape or closing the window asks
// first, over the whole screen, while the turn goes on; Escape again says no, and the end of the
// match takes the question away.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/require.h"
#include "protocol/responses.h"

namespace Tazmerin::Engine {
class Button;
class Image;
class Node;
class Text;
} // namespace Tazmerin::Engine

class GameBehaviour;
class NetworkRoomEventListener;
class QuestionPopup;

class GameInitializer final : public Tazmerin::Engine::Behaviour {
public:
    static constexpr float kFadeDelaySeconds = 0.5f;
    static constexpr int kCountdownSoundAt = 3;

    struct Dependencies {
        Tazmerin::Engine::Required<Tazmerin::Engine::Text> TimerText;
        Tazmerin::Engine::Required<Tazmerin::Engine::Image> CountDownGameObject;
        Tazmerin::Engine::Required<::GameBehaviour> Game;
        Tazmerin::Engine::Required<Tazmerin::Engine::Node> FirstPlayerPanel;
        Tazmerin::Engine::Required<Tazmerin::Engine::Text> LobbyModInfoText;
        Tazmerin::Engine::Required<Tazmerin::Engine::Button> BackButton;
        // May be null: a screen built without a connection hears nothing.
        NetworkRoomEventListener* Listener = nullptr;
    };

    void Bind(const Dependencies& dependencies);

    void OnStartCountdown(const TazmerinServer::Common::Packets::Response::StartCountdownResponse& response);
    void OnBackClicked();
    // The window's close button during the match: the same question, and yes quits the client.
    void OnCloseClicked();
    // The question shown now, or null.
    QuestionPopup* LeaveQuestion() const;

    // The key of the line that explains the room's mode, or empty when the line stays as it is.
    static std::string_view ModeInfoKey(std::uint8_t gameType, std::uint8_t mode);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Tazmerin::Engine::Coroutine CountdownSequence(TazmerinServer::Common::Packets::Response::StartCountdownResponse message);

    void AskToLeave(std::function<void()> onYes);
    void CloseLeaveQuestion();

    std::optional<Dependencies> _parts;
    Tazmerin::Engine::SubscriptionSet _subscriptions;
    Tazmerin::Engine::Subscription _closeHeld;
    Tazmerin::Engine::CoroutineHandle _countdown;
    std::weak_ptr<QuestionPopup> _leaveQuestion;
};
