// The profile card of a seat: the player's avatar, name, crowns and level sliding up over the
// room screen, with the gift control for every player but the local one. Escape or the card's
// close control closes it; the card removes itself once it has slid away.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/weak.h"
#include "protocol/records.h"

namespace Tazmerin::Engine {
class Button;
class CanvasGroup;
class Image;
class Node;
class Text;
} // namespace Tazmerin::Engine

class LobbyPlayerProfileController final : public Tazmerin::Engine::Behaviour {
public:
    static constexpr float kFadeSeconds = 0.2f;
    static constexpr float kDestroyDelaySeconds = 0.25f;
    static constexpr Tazmerin::Engine::Vector2 kHiddenPosition{0.0f, -600.0f};
    static constexpr Tazmerin::Engine::Vector2 kShownPosition{0.0f, 30.0f};

    Tazmerin::Engine::Weak<Tazmerin::Engine::CanvasGroup> Group;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> Panel;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> _nameLabel;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> _crownLabel;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> _levelLabel;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Image> _playerProfileIcon;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> _giftOptionsPanel;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Button> GiftButton;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Button> CloseButton;

    Tazmerin::Engine::Event<int> OnSendGift;

    void Show(const TazmerinServer::Common::Player& player);
    void Close();
    void GiftHeart();
    int SelectedPlayerId() const { return _selectedPlayerId; }

protected:
    void Awake() override;
    void Update() override;

private:
    int _selectedPlayerId = -1;
    bool _closing = false;
    Tazmerin::Engine::Subscription _giftClick;
    Tazmerin::Engine::Subscription _closeClick;
};
