#include "lobby/lobby_manager.h"

#include "engine/core/application.h"
#include "engine/services/log.h"
#include "net/network_room_event_listener.h"
#include "net/tazmerin_network_manager.h"
#include "session/localization/language.h"
#include "session/user_data.h"
#include "ui/overlay/canvas_utilities.h"

using Tazmerin::Engine::Log;

NetworkRoomEventListener* LobbyManager::Listener()
{
    NetworkRoomEventListener* listener = _listener != nullptr ? _listener : TazmerinNetworkManager::EventListener();
    if (listener == nullptr) {
        Log::Error("No connection to send the room request through");
    }
    return listener;
}

void LobbyManager::CreateLobby(std::uint8_t type)
{
    NetworkRoomEventListener* listener = Listener();
    if (listener == nullptr) {
        return;
    }
    CanvasUtilities::Toggle(true, Language::Get("CREATING_LOBBY"), false);
    listener->CreateRoom(UserData::GameMode(), type, UserData::GameLanguage(), UserData::GameSpeed(),
                         UserData::GamePrivate());
}

void LobbyManager::JoinLobby(const std::string& lobbyCode)
{
    if (NetworkRoomEventListener* listener = Listener()) {
        listener->JoinRoom(lobbyCode);
    }
}

void LobbyManager::FindQuickLobbyAsync()
{
    if (NetworkRoomEventListener* listener = Listener()) {
        listener->RequestQuickGame();
    }
}

void LobbyManager::LeaveLobby()
{
    CanvasUtilities::Toggle(true, Language::Get("LEAVING_LOBBY"), false);
    if (NetworkRoomEventListener* listener = Listener()) {
        listener->LeaveRoom();
    }
    if (CanvasUtilities* overlay = CanvasUtilities::Instance()) {
        overlay->App().Scenes().LoadSceneAsync("Menu", [] { CanvasUtilities::Toggle(false, ""); });
    }
}
