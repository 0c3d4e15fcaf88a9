// One seat of the room screen: the player's avatar, name and level, the host and in-match
// markers, the local player's tint with the avatar edit control, and for a host the kick control
// on every other seat. A click on the seat reports the player's id.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/weak.h"
#include "protocol/records.h"

namespace Tazmerin::Engine {
class Button;
class Image;
class Text;
} // namespace Tazmerin::Engine

class LobbyPlayerView final : public Tazmerin::Engine::Behaviour {
public:
    // The local player's seat colour.
    static constexpr Tazmerin::Engine::Color kLocalTint{0.6f, 0.2f, 1.0f, 0.6f};

    Tazmerin::Engine::Weak<Tazmerin::Engine::Image> Background;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Image> ProfileImage;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> NameLabel;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> StatusLabel;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> HostIcon;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Button> KickButton;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Button> EditAvatar;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> GameStatusLabel;
    // The whole seat, clicked to open the profile card.
    Tazmerin::Engine::Weak<Tazmerin::Engine::Button> SeatButton;

    Tazmerin::Engine::Event<int> OnClicked;

    void InitializeView(const TazmerinServer::Common::Player& player);
    void SetAvatar(int avatarId);
    // Shows the kick control, which asks before kicking `playerId`.
    void SetKickButtonVisible(int playerId);
    void SetHostMarker(bool host);
    void ClearGameStatus();
    int PlayerId() const { return _id; }

protected:
    void Awake() override;

private:
    void AskToKick(int playerId);

    int _id = -1;
    Tazmerin::Engine::Subscription _seatClick;
    Tazmerin::Engine::Subscription _kickClick;
    Tazmerin::Engine::Subscription _editClick;
};
