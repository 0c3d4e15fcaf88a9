// The "Lobby" scene's controller: the waiting room of one room. Eight seats (the players in the
// order they came, then empty places), the room code (a click copies it), the word language,
// game and speed, the lock; for the host the start and settings controls and a kick control on
// every other seat. Joins, departures, host changes, setting changes, kicks and avatar changes
// from the server keep it current; the server's start loads "Game". Back (and Escape) closes
// the chat first, else asks before leaving.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/template.h"
#include "engine/core/weak.h"
#include "lobby/lobby_settings_popup.h"
#include "protocol/records.h"

class LobbyPlayerProfileController;
class LobbyPlayerView;
class NetworkRoomEventListener;

namespace Tovik::Tazmerin::Chat {
class ChatController;
}

namespace Tazmerin::Engine {
class Button;
class Node;
class Text;
class Toggle;
} // namespace Tazmerin::Engine

class LobbyController final : public Tazmerin::Engine::Behaviour {
public:
    static constexpr int kSeats = 8;
    static constexpr float kLockSeconds = 1.2f;
    static constexpr float kCopySeconds = 2.0f;
    static constexpr const char* kModeNotAvailable =
        "This mod is currently not available. Great game modes are on the way with the big update!";

    // `listener`: where the screen's requests go and the server's events come from; null when
    // the client has no connection (then nothing is sent and nothing heard).
    explicit LobbyController(NetworkRoomEventListener* listener) : _listener(listener) {}

    // The scene's parts.
    Tazmerin::Engine::InstantiateTemplate<LobbyPlayerView> PlayerView;
    Tazmerin::Engine::Template<Tazmerin::Engine::Node> EmptyPlayerView;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Button> StartGameButton;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Button> LobbySettingsButton;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> LobbyCodeText;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Button> LobbyCodeButton;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> LobbyLanguage;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> LobbyMode;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> LobbySped;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Toggle> RoomLockToggle;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Button> BackButton;
    // Shown to the others while they wait for the host, and to everyone waiting while the
    // others play a match (saying why they are not in it).
    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> WaitingLabel;
    Tazmerin::Engine::InstantiateTemplate<LobbyPlayerProfileController> ProfileTemplate;
    Tazmerin::Engine::Weak<Tovik::Tazmerin::Chat::ChatController> Chat;

    // The seat of a player, or null.
    LobbyPlayerView* Seat(int playerId) const;
    const std::vector<Tazmerin::Engine::Weak<Tazmerin::Engine::Node>>& EmptyViews() const { return _emptyViews; }
    std::size_t SeatCount() const { return _lobbyPlayerViews.size(); }

    void StartGame();
    void OpenSettings();
    void ApplySettings(const LobbySettingChanges& changes);
    void OnLockChanged(bool isPrivate);
    void CopyCode();
    void Back();
    void ShowProfile(int playerId);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool IsLocalHost() const;
    void AddSeat(const TazmerinServer::Common::Player& player);
    void RemoveSeat(int playerId);
    void RebuildPlaceholders();
    void OnHostChanged(int newHostId);
    void RefreshSettings();
    void ShowHostControls(bool host);
    bool OthersInMatch() const;
    static std::string WaitingText(bool othersPlaying);
    void OnGameStart();
    Tazmerin::Engine::Coroutine LockToggleFor(float seconds);
    Tazmerin::Engine::Coroutine CopyCodeSequence();

    NetworkRoomEventListener* const _listener;
    std::map<int, Tazmerin::Engine::Weak<LobbyPlayerView>> _lobbyPlayerViews;
    std::vector<Tazmerin::Engine::Weak<Tazmerin::Engine::Node>> _emptyViews;
    bool _copying = false;
    Tazmerin::Engine::SubscriptionSet _subscriptions;
    Tazmerin::Engine::SubscriptionSet _controls;
};
