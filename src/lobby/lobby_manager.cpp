/*
 * Sends the player's room requests through the current session's event listener and reacts to the
 * listener's events for as long as the manager is enabled. The static operations work without an
 * instance: they look the listener up at each call and quietly do nothing more when there is none.
 * Answers come back through the subscriptions made in OnEnable, which edit the shared
 * MatchmakingService::CurrentRoom, change scenes, or take down the loader that a request put up.
 * Awake must have chosen the one instance before OnEnable subscribes.
 */
#include "lobby/lobby_manager.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/scene_manager.h"
#include "engine/services/log.h"
#include "lobby/lobby_view.h"
#include "session/game_setup.h"
#include "session/matchmaking_service.h"
#include "net/network_room_event_listener.h"
#include "net/client_session.h"
#include "session/localization/language.h"
#include "session/user_data.h"
#include "ui/overlay/canvas_utilities.h"
#include "ui/popups/popup_manager.h"

using Tazmerin::Engine::Log;
using Tovik::Tazmerin::Session::GameSetup;

namespace {

// How long the news of becoming the room's host stays up.
constexpr int kHostNewsSeconds = 3;

} // namespace

// Logs here so that callers need only test the pointer. It is fetched again for each request,
// while the subscriptions of OnEnable stay with the listener found at that time.
NetworkRoomEventListener* LobbyManager::Listener()
{
    NetworkRoomEventListener* listener = ClientSession::Current().EventListener();
    if (listener == nullptr) {
        Log::Error("No connection to send the room request through");
    }
    return listener;
}

// The overlay serves as a second way to the scenes because the static operations may run before
// any manager exists. On null the caller leaves the scene as it is.
Tazmerin::Engine::Application* LobbyManager::ScenesApp()
{
    if (_instance != nullptr) {
        return &_instance->App();
    }
    if (CanvasUtilities* overlay = CanvasUtilities::Instance()) {
        return &overlay->App();
    }
    Log::Error("No lobby manager or overlay to change scenes with");
    return nullptr;
}

void LobbyManager::CreateLobby(std::uint8_t type)
{
    NetworkRoomEventListener* listener = Listener();
    if (listener == nullptr) {
        return;
    }
    // The loader goes up only once a listener is found; otherwise no answer would ever come to
    // take it down. OnJoinedLobby_Callback removes it on success, OnOperationFail on refusal.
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

void LobbyManager::RequestQuickLobby()
{
    if (NetworkRoomEventListener* listener = Listener()) {
        listener->RequestQuickGame();
    }
}

void LobbyManager::LeaveLobby() { LeaveLobbyTelling({}); }

void LobbyManager::LeaveLobbyTelling(std::string message)
{
    CanvasUtilities::Toggle(true, Language::Get("LEAVING_LOBBY"), true);
    // OnGameStart stored this code for the running match; a player who leaves on purpose no longer
    // belongs to that room.
    MatchmakingService::MatchRoomCode.Get().clear();
    // Without a connection the request is skipped, but the menu still loads, so the player is not
    // stuck in the room screen.
    if (NetworkRoomEventListener* listener = Listener()) {
        listener->LeaveRoom();
    }
    if (Tazmerin::Engine::Application* app = ScenesApp()) {
        // The message moves into the callback because this function has returned by the time the
        // menu is loaded. The loader goes first, then the popup appears; an empty message, as
        // LeaveLobby passes, shows none.
        app->Scenes().LoadSceneAsync("Menu", [message = std::move(message)] {
            CanvasUtilities::Toggle(false, "");
            if (!message.empty()) {
                PopupManager::Show(message);
            }
        });
    }
}

void LobbyManager::KickPlayer(int id)
{
    if (NetworkRoomEventListener* listener = Listener()) {
        listener->KickPlayer(id);
    }
}

void LobbyManager::ChangeAvatar(int /*id*/, int index)
{
    if (NetworkRoomEventListener* listener = Listener()) {
        listener->ChangeAvatar(index);
    }
}

// Serves both OnCreateRoom and OnJoinRoom. The room argument is not needed for the scene change.
void LobbyManager::OnJoinedLobby_Callback(const std::shared_ptr<Lobby>& /*room*/)
{
    CanvasUtilities::Toggle(false, "");
    if (Tazmerin::Engine::Application* app = ScenesApp()) {
        app->Scenes().LoadScene("Lobby");
    }
}

std::string LobbyManager::GetLobbyModeTitle(std::uint8_t type, std::uint8_t mode)
{
    const CanvasUtilities* overlay = CanvasUtilities::Instance();
    const GameModeData* gameMode = overlay != nullptr ? overlay->GameMode(type) : nullptr;
    // std::to_string takes the byte as a number, so an unknown type 7 reads as the translated
    // GAMEMODE, a space and "7", not as a character.
    const std::string name =
        gameMode != nullptr ? Language::Get(gameMode->Name) : Language::Get("GAMEMODE") + " " + std::to_string(type);
    // Only type 0 has a mode line; for other types `mode` is ignored.
    if (type != 0) {
        return name;
    }
    std::string line;
    switch (mode) {
    case 0:
        line = Language::Get("GAMEMODE_RANDOM");
        break;
    case 1:
        line = Language::Get("GAMEMODE_CONTINUOUS");
        break;
    default:
        line = Language::Get("GAMEMODE_LENGTH_LIMITED") + "</size>";
        break;
    }
    return name + "\n<size=18>" + line;
}

std::string LobbyManager::GetLanguageName(std::uint8_t language)
{
    const GameLanguage* entry = MatchmakingService::GetLanguage(language);
    return entry != nullptr ? Language::Get(entry->LocalizeName) : std::to_string(language);
}

std::string LobbyManager::GetSpeedName(std::uint8_t speed)
{
    switch (speed) {
    case 0:
        return Language::Get("SLOW");
    case 1:
        return Language::Get("NORMAL");
    default:
        return Language::Get("FAST");
    }
}

void LobbyManager::Awake()
{
    // A static pointer marks the winner: the first manager to wake stays, and a later one destroys
    // its whole node and returns before touching the pointer.
    if (_instance != nullptr && _instance != this) {
        // The scene that holds the manager was loaded again; the first one keeps working.
        Destroy(GetNode());
        return;
    }
    _instance = this;
    App().Scenes().DontDestroyOnLoad(GetNode());
}

void LobbyManager::OnEnable()
{
    // A copy that lost in Awake must not subscribe, or each event would be handled twice.
    if (_instance != this) {
        return;
    }
    // Made before the listener check, since it needs no connection here: JoinLobby looks the
    // listener up itself when a room is picked.
    _subscriptions.push_back(LobbyView::LobbySelected.Subscribe([](const std::string& code) { JoinLobby(code); }));
    NetworkRoomEventListener* listener = Listener();
    if (listener == nullptr) {
        return;
    }
    // The handles are collected so that OnDisable can end them together. Several handlers capture
    // `this` and must not outlast the manager.
    _subscriptions.push_back(listener->OnCreateRoom.Subscribe([](const auto& room) { OnJoinedLobby_Callback(room); }));
    _subscriptions.push_back(listener->OnJoinRoom.Subscribe([](const auto& room) { OnJoinedLobby_Callback(room); }));
    _subscriptions.push_back(listener->OnPlayerLeave.Subscribe([this](int id) { OnPlayerLeave(id); }));
    _subscriptions.push_back(listener->OnHostChanged.Subscribe([this](int id) { OnHostChanged(id); }));
    _subscriptions.push_back(
        listener->OnOperationFail.Subscribe([this](const std::string& key) { OnOperationFail(key); }));
    _subscriptions.push_back(listener->OnMatchWinner.Subscribe([](const auto&) { OnMatchEnded(); }));
    _subscriptions.push_back(listener->OnPlayerKicked.Subscribe([this](int id) { OnPlayerKicked(id); }));
    // Remembers which room the match belongs to. It stays set until OnMatchEnded or
    // LeaveLobbyTelling clears it; without a current room the old value is kept.
    _subscriptions.push_back(listener->OnGameStart.Subscribe([] {
        if (const std::shared_ptr<Lobby> room = MatchmakingService::CurrentRoom) {
            MatchmakingService::MatchRoomCode = room->Code;
        }
    }));
}

void LobbyManager::OnMatchEnded()
{
    MatchmakingService::MatchRoomCode.Get().clear();
    // Players who were still in a match when this client joined carry GameLoaded from their
    // join; once the match is over nobody is in one, or the room screen would mark them again.
    if (const std::shared_ptr<Lobby> room = MatchmakingService::CurrentRoom) {
        for (const auto& player : room->Players) {
            if (player != nullptr) {
                player->GameLoaded = false;
            }
        }
    }
}

// Dropping the handles ends the subscriptions, and the empty list lets a later OnEnable fill it
// again without doubles.
void LobbyManager::OnDisable() { _subscriptions.clear(); }

void LobbyManager::OnDestroy()
{
    // A removed copy also gets here and must not clear the pointer to the manager that stays.
    if (_instance == this) {
        _instance = nullptr;
    }
}

void LobbyManager::OnPlayerLeave(int id)
{
    const std::shared_ptr<Lobby> room = MatchmakingService::CurrentRoom;
    if (room == nullptr) {
        return;
    }
    auto& players = room->Players;
    // The list may hold null entries, so each is tested before its id is read. An id that is not
    // found leaves the list unchanged.
    const auto found = std::find_if(players.begin(), players.end(), [id](const auto& player) { return player && player->Id == id; });
    if (found != players.end()) {
        players.erase(found);
    }
}

void LobbyManager::OnHostChanged(int hostId)
{
    const std::shared_ptr<Lobby> room = MatchmakingService::CurrentRoom;
    if (room == nullptr) {
        return;
    }
    // Must be worked out before HostId is overwritten. With local id 4 and host 2, news of host 4
    // gives true; the same news again finds HostId already 4 and shows no second notice.
    const bool becameHost = hostId == GameSetup::LocalPlayerId && room->HostId != hostId;
    room->HostId = hostId;
    if (CanvasUtilities* overlay = CanvasUtilities::Instance(); overlay != nullptr && becameHost) {
        overlay->ShowNotification(Language::Get("YOU_ARE_HOST"), kHostNewsSeconds);
    }
}

// Kicked in any scene (a host waiting in the room may kick a player who is in the match).
void LobbyManager::OnPlayerKicked(int id)
{
    // The kick of another player needs nothing here. The room check keeps a player who is in no
    // room from being sent to the menu.
    if (id == GameSetup::LocalPlayerId && MatchmakingService::CurrentRoom != nullptr) {
        LeaveLobbyTelling(Language::Get("YOU_ARE_KICKED"));
    }
}

void LobbyManager::OnOperationFail(const std::string& key)
{
    // Any request may have failed, with or without a loader up, so it is taken down in every case
    // before the popup shows the translated `key`.
    CanvasUtilities::Toggle(false, "");
    PopupManager::Show(Language::Get(key));
}
