// The client's entry into rooms from the menu and the room browser: create a room of a chosen
// game type with the stored room preferences, join one by its code, or ask for a quick game.
// Each sends one request through the room event listener and returns; the answer arrives later
// as a listener event.
#pragma once

#include <cstdint>
#include <string>

class NetworkRoomEventListener;

class LobbyManager {
public:
    LobbyManager() = delete;

    // Shows the "creating" loader and asks for a room of `type` with the stored mode, word
    // language, speed and private flag.
    static void CreateLobby(std::uint8_t type);
    // Asks to join the room with `lobbyCode`, passed on as it is; no loader.
    static void JoinLobby(const std::string& lobbyCode);
    // Asks for a quick game in the stored word language.
    static void FindQuickLobbyAsync();
    // Shows the "leaving" loader, tells the server this client leaves the room (the current
    // room is forgotten at once) and loads "Menu".
    static void LeaveLobby();

    // The listener the operations use: the one set here, else the connection manager's.
    // Tests set their own and put null back.
    static void UseListener(NetworkRoomEventListener* listener) { _listener = listener; }

private:
    static NetworkRoomEventListener* Listener();
    static inline NetworkRoomEventListener* _listener = nullptr;
};
