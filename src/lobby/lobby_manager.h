// The client's single entry into and out of rooms: create a room of a chosen game type with the
// stored room preferences, join one by its code, ask for a quick game, leave, kick, change the
// local avatar. Each operation sends one request through the room event listener and returns;
// the answer arrives later as a listener event. The one instance of the run (it survives scene
// loads; later copies remove themselves) switches to "Lobby" when a room is entered, keeps the
// current room's players and host up to date, and shows the server's refusals. Wherever the
// player is, it tells them when they became the room's host, and takes a kicked player to the
// menu with the reason.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"

class Lobby;
class NetworkRoomEventListener;

class LobbyManager final : public Tazmerin::Engine::Behaviour {
public:
    // Shows the "creating" loader and asks for a room of `type` with the stored mode, word
    // language, speed and private flag.
    static void CreateLobby(std::uint8_t type);
    // Asks to join the room with `lobbyCode`, passed on as it is; no loader.
    static void JoinLobby(const std::string& lobbyCode);
    // Asks for a quick game in the stored word language.
    static void RequestQuickLobby();
    // Shows the leaving loader, leaves at once (no answer awaited) and loads "Menu"; the loader
    // goes when the menu has loaded.
    static void LeaveLobby();
    // The same, and once the menu is there a message popup tells the player `message` (a
    // message shown on the room screen would go with it).
    static void LeaveLobbyTelling(std::string message);
    static void KickPlayer(int id);
    // Changes the local player's avatar to `index`; `id` is not used.
    static void ChangeAvatar(int id, int index);
    // The common end of creating and joining: the loader goes and "Lobby" loads.
    static void OnJoinedLobby_Callback(const std::shared_ptr<Lobby>& room);

    // The game's caption: the game type's name and, for the typed game, the mode on a smaller
    // second line (rich text). An unknown type or mode still reads as something.
    static std::string GetLobbyModeTitle(std::uint8_t type, std::uint8_t mode);
    // The translated name of a word language; the id in decimal for one the client does not know.
    static std::string GetLanguageName(std::uint8_t language);
    // The translated speed: 0 slow, 1 normal, anything else fast.
    static std::string GetSpeedName(std::uint8_t speed);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The session's listener, or null (logged) without a connection.
    static NetworkRoomEventListener* Listener();
    // The application whose scenes change: the manager's, else the overlay's.
    static Tazmerin::Engine::Application* ScenesApp();
    void OnPlayerLeave(int id);
    void OnHostChanged(int hostId);
    void OnPlayerKicked(int id);
    void OnOperationFail(const std::string& key);
    static void OnMatchEnded();

    // The run's one manager, whose application changes scenes; later copies remove themselves.
    static inline LobbyManager* _instance = nullptr;
    std::vector<Tazmerin::Engine::Subscription> _subscriptions;
};
