/*
 * Turns decoded server packets into application state and events, and user actions into request
 * packets. A response arrives through the codec, has its display text cut where it carries names,
 * titles or chat, changes the current room or the profile if it concerns them, and is then raised
 * for the screens. That order matters: a subscriber that reads the room or the profile during its
 * call finds the new values. Requests mostly change nothing here and wait for the answer; leaving
 * a room, chatting, changing the avatar and storing room settings act at once.
 */
#include "net/network_room_event_listener.h"

#include <algorithm>

#include "engine/services/log.h"
#include "engine/services/platform_info.h"
#include "net/display_limits.h"
#include "protocol/chat_text.h"
#include "protocol/utf8.h"
#include "session/event_bus.h"
#include "session/game_setup.h"
#include "session/matchmaking_service.h"
#include "session/user_data.h"

namespace Request = TazmerinServer::Common::Packets::Request;
namespace Response = TazmerinServer::Common::Packets::Response;
using Tovik::Tazmerin::Session::GameSetup;

template <class Response, class Handler>
void NetworkRoomEventListener::Handle(Handler handler)
{
    // The explicit std::function type gives a handler written with `const auto&` its parameter
    // type, so one lambda form serves each response. Inside this template, Response is the type
    // parameter and hides the namespace alias of that name.
    NetworkManager.Codec().Subscribe<Response>(std::function<void(const Response&)>(std::move(handler)));
}

// The lambdas capture `this` and are not unsubscribed here, so the listener must live as long as
// the codec can still deliver responses.
NetworkRoomEventListener::NetworkRoomEventListener(PacketChannel& networkManager) : NetworkManager(networkManager)
{
    Handle<Response::FailedOperationResponse>([this](const Response::FailedOperationResponse& response) {
        // Only a failure with the awaited key uses up the interception; one with another key is
        // raised as usual and leaves it waiting.
        if (_interception && _interception->Key == response.Error) {
            // The handler is moved out and the interception cleared before the call, so that the
            // handler may send its request again and set up a new interception. Clearing
            // afterwards would wipe the new one, and would destroy the function while its owner
            // still needs it.
            const std::function<void()> handler = std::move(_interception->Handler);
            _interception.reset();
            handler();
            return;
        }
        OnOperationFail.Raise(response.Error);
    });
    Handle<Response::CreateRoomResponse>([this](const auto& response) { OnCreateRoomResponse(response); });
    Handle<Response::JoinRoomResponse>([this](const auto& response) { OnJoinRoomResponse(response); });
    Handle<Response::PlayersInRoomResponse>([this](const Response::PlayersInRoomResponse& response) {
        // The response is const and its object is reused, so the names are cut on a copy. The list
        // goes to the subscribers only; the current room's players are not replaced by it.
        std::vector<Player> players = response.Players;
        for (Player& player : players) {
            DisplayLimits::Cut(player.UserName, DisplayLimits::kNameUnits);
        }
        OnPlayersInRoom.Raise(players);
    });
    Handle<Response::RoomHostChangedResponse>(
        [this](const Response::RoomHostChangedResponse& response) { OnHostChanged.Raise(response.Id); });
    Handle<Response::PlayerJoinedResponse>([this](const auto& response) { OnPlayerJoined(response); });
    // Passes on the id alone: this handler takes nobody out of the room's lists. The same holds
    // for a kicked player, and a changed host does not alter HostId here.
    Handle<Response::PlayerLeftResponse>(
        [this](const Response::PlayerLeftResponse& response) { OnPlayerLeave.Raise(response.Id); });
    Handle<Response::RoomSettingsChangedResponse>([this](const auto& response) { OnRoomSettingsChanged(response); });
    Handle<Response::ChatMessageResponse>([this](const Response::ChatMessageResponse& response) {
        // Shown on one line and as typed even when the server passed on what it should not.
        std::string message = TazmerinServer::Common::CleanChatText(response.Message);
        // The cut comes after the cleaning, so the limit is measured on the text that is really
        // shown.
        DisplayLimits::Cut(message, DisplayLimits::kChatUnits);
        OnChatMessageReceive.Raise(response.Id, message);
    });
    Handle<Response::KickPlayerResponse>(
        [this](const Response::KickPlayerResponse& response) { OnPlayerKicked.Raise(response.Id); });
    Handle<Response::UpdatePlayerInfoResponse>([this](const auto& response) { OnUpdatePlayer(response); });
    Handle<Response::GameStartResponse>([this](const Response::GameStartResponse&) { OnGameStartResponse(); });
    Handle<Response::StartCountdownResponse>([this](const auto& response) { OnStartCountdownResponse(response); });
    // Responses without text to cut and without state to update are raised as they came, by
    // reference to the codec's reusable object.
    Handle<Response::TurnChangedResponse>([this](const auto& response) { OnTurnChanged.Raise(response); });
    Handle<Response::EliminatePlayerResponse>([this](const auto& response) { OnEliminatePlayer(response); });
    Handle<Response::PlayerDecreaseHealthResponse>(
        [this](const auto& response) { OnPlayerDecreaseHealth.Raise(response); });
    Handle<Response::MatchWinnerResponse>([this](const auto& response) { OnMatchWinnerResponse(response); });
    Handle<Response::WordUpdateResponse>([this](const auto& response) { OnWordUpdate.Raise(response); });
    Handle<Response::SubmitWordResponse>([this](const auto& response) { OnSubmitWord.Raise(response); });
    Handle<Response::GiftPlayerResponse>([this](const auto& response) { OnGiftPlayer.Raise(response); });
    Handle<Response::LobbiesQueryResponse>([this](const Response::LobbiesQueryResponse& response) {
        // Cut on a copy, as for the other const responses; each title is limited separately, so
        // one long title does not shorten the rest of the list.
        Response::LobbiesQueryResponse cut = response;
        for (auto& lobby : cut.Lobbies) {
            DisplayLimits::Cut(lobby.Title, DisplayLimits::kRoomTitleUnits);
        }
        OnLobbyQuery.Raise(cut);
    });
    Handle<Response::QuickGameResponse>([this](const auto& response) { OnQuickGame.Raise(response); });
    Handle<Response::LoginResponse>([this](const Response::LoginResponse& response) {
        Response::LoginResponse cut = response;
        DisplayLimits::Cut(cut.DisplayName, DisplayLimits::kNameUnits);
        OnLogin.Raise(cut);
    });
    // This response type is declared in the Request namespace, unlike the others handled here.
    Handle<Request::UpdateDisplayNameResponse>([this](const auto& response) { OnUpdateDisplayNameResponse(response); });
    Handle<Response::UnlockAvatarResponse>([this](const auto& response) { OnUnlockAvatar(response); });
    Handle<Response::LeaderboardResponse>([this](const Response::LeaderboardResponse& response) {
        Response::LeaderboardResponse cut = response;
        for (auto& row : cut.LeaderboardData) {
            DisplayLimits::Cut(row.DisplayName, DisplayLimits::kNameUnits);
        }
        OnLeaderboard.Raise(cut);
    });
    Handle<Response::UpdateUserData>([this](const auto& response) { OnUserDataUpdate(response); });
    Handle<Response::LogoutResponse>([this](const auto& response) { OnLogout.Raise(response); });
    Handle<Response::PlayerLoadedResponse>(
        [this](const auto& response) { OnPlayerLoadGameSceneComplete.Raise(response); });
}

// Builds a separate object on each call, so a later change to the profile does not reach a room
// entry made earlier. Both have to be updated, as ChangeAvatar and OnUserDataUpdate do.
// LocalPlayerId must be set by then, since later lookups find the entry by that id.
NetworkRoomEventListener::PlayerPtr NetworkRoomEventListener::GetPlayer() const
{
    const PlayerData& profile = UserData::User();
    auto player = std::make_shared<Player>();
    player->Id = GameSetup::LocalPlayerId;
    player->Experience = profile.Experience;
    player->UserName = profile.DisplayName;
    player->AvatarId = profile.AvatarId;
    player->CrownCount = profile.CrownCount;
    return player;
}

namespace {

// A new room with the settings and identity that both room answers carry.
template <class RoomResponse>
std::shared_ptr<Lobby> NewRoom(const RoomResponse& response)
{
    auto room = std::make_shared<Lobby>();
    room->Language = response.GameLanguage;
    room->Mode = response.GameMode;
    room->GameType = response.GameType;
    room->IsPrivate = response.IsPrivate;
    room->Title = response.RoomTitle;
    DisplayLimits::Cut(room->Title, DisplayLimits::kRoomTitleUnits);
    room->Code = response.RoomCode;
    room->Speed = response.GameSpeed;
    return room;
}

} // namespace

void NetworkRoomEventListener::OnCreateRoomResponse(const Response::CreateRoomResponse& response)
{
    const LobbyPtr room = NewRoom(response);
    // The creator is the host and the first player, both taken from local data and not from the
    // answer.
    room->HostId = GameSetup::LocalPlayerId;
    room->Players.push_back(GetPlayer());
    // Set before the event, so that a screen opened by a subscriber already finds the room.
    CurrentRoom = room;
    OnCreateRoom.Raise(room);
}

void NetworkRoomEventListener::OnJoinRoomResponse(const Response::JoinRoomResponse& response)
{
    const LobbyPtr room = NewRoom(response);
    room->HostId = response.HostId;
    // Copies: the response is reused for the next one of its type.
    for (const Player& listed : response.Players) {
        auto player = std::make_shared<Player>(listed);
        DisplayLimits::Cut(player->UserName, DisplayLimits::kNameUnits);
        // Both lists hold the same object, so a mark such as IsDead set through InGamePlayers
        // shows in Players too. With three players listed, one of them loaded, Players ends with
        // four entries, the local player last, and InGamePlayers with one.
        room->Players.push_back(player);
        if (player->GameLoaded) {
            room->InGamePlayers.push_back(player);
        }
    }
    // Added without a search for the local id, which relies on the server listing only the other
    // players.
    room->Players.push_back(GetPlayer());
    CurrentRoom = room;
    OnJoinRoom.Raise(room);
}

void NetworkRoomEventListener::OnGameStartResponse()
{
    // The room is held by a local pointer while it changes. Without a room the event is still
    // raised, unlike in the handlers that return early.
    if (const LobbyPtr room = MatchmakingService::CurrentRoom) {
        room->MatchStarting = true;
        // Drops the countdown of an earlier match; the next StartCountdownResponse fills it again.
        // A room can thus be starting with no countdown known yet.
        room->MatchStart.reset();
    }
    OnGameStart.Raise();
}

void NetworkRoomEventListener::OnStartCountdownResponse(const Response::StartCountdownResponse& response)
{
    if (const LobbyPtr room = MatchmakingService::CurrentRoom) {
        // Stored by value, since the response object is overwritten by the next one of its type.
        // MatchStarting stays as the start response left it.
        room->MatchStart = response;
    }
    OnStartCountdown.Raise(response);
}

void NetworkRoomEventListener::OnMatchWinnerResponse(const Response::MatchWinnerResponse& response)
{
    if (const LobbyPtr room = MatchmakingService::CurrentRoom) {
        // Both marks are cleared before the event, so a screen that opens in answer to the winner
        // does not take the finished match for one that is starting.
        room->MatchStarting = false;
        room->MatchStart.reset();
    }
    OnMatchWinner.Raise(response);
}

void NetworkRoomEventListener::OnRoomSettingsChanged(const Response::RoomSettingsChangedResponse& response)
{
    // An answer that comes after LeaveRoom finds no room and is dropped without an event.
    if (!CurrentRoom) {
        return;
    }
    CurrentRoom->Language = response.NewLanguage;
    CurrentRoom->Mode = response.NewMode;
    CurrentRoom->Speed = response.NewSpeed;
    CurrentRoom->IsPrivate = response.NewLobbyIsPrivate;
    OnRoomSettingsChange.Raise();
}

void NetworkRoomEventListener::OnPlayerJoined(const Response::PlayerJoinedResponse& response)
{
    const LobbyPtr room = MatchmakingService::CurrentRoom;
    if (!room) {
        return;
    }
    // One shared entry goes into the room and to the subscribers, so what later handlers change on
    // it is seen by whoever keeps the pointer.
    auto player = std::make_shared<Player>(response.Player);
    DisplayLimits::Cut(player->UserName, DisplayLimits::kNameUnits);
    room->Players.push_back(player);
    if (player->GameLoaded) {
        room->InGamePlayers.push_back(player);
    }
    OnPlayerJoinRoom.Raise(player);
}

void NetworkRoomEventListener::OnUpdatePlayer(const Response::UpdatePlayerInfoResponse& playerInfo)
{
    const LobbyPtr room = MatchmakingService::CurrentRoom;
    if (!room) {
        return;
    }
    // Changes the existing entry in place instead of replacing it, so pointers kept by the lists
    // and the screens stay valid. ChangeAvatar comes through here as well, which gives local and
    // server changes the same event.
    const PlayerPtr player = room->GetPlayer(playerInfo.Id);
    if (!player) {
        return;
    }
    player->AvatarId = playerInfo.AvatarId;
    player->Experience = playerInfo.Experience;
    OnPlayerUpdate.Raise(player);
}

void NetworkRoomEventListener::OnEliminatePlayer(const Response::EliminatePlayerResponse& response)
{
    const LobbyPtr room = MatchmakingService::CurrentRoom;
    if (!room) {
        return;
    }
    // Searches the players in the match, not all in the room, and passes over null entries. The
    // player found is marked dead but stays in the list.
    const auto found = std::find_if(room->InGamePlayers.begin(), room->InGamePlayers.end(),
                                    [&](const PlayerPtr& player) { return player && player->Id == response.Id; });
    if (found != room->InGamePlayers.end()) {
        (*found)->IsDead = true;
    } else {
        // A player who is not in the list is only logged; the event below is raised all the same,
        // so subscribers must cope with an id they cannot find.
        Tazmerin::Engine::Log::Error("{CLIENT_NOT_EXIST_PLAYER_ELIMINATION}");
    }
    OnPlayerEliminate.Raise(response);
}

void NetworkRoomEventListener::OnUpdateDisplayNameResponse(const Request::UpdateDisplayNameResponse& response)
{
    PlayerData& profile = UserData::User();
    profile.DisplayName = response.DisplayName;
    // The answer carries the new total, so it replaces the count instead of being subtracted from
    // it. Emerald displays hear of it through EventBus before the request's own event is raised.
    profile.EmeraldCount = response.EmeraldCount;
    EventBus::OnEmeraldChanged.Raise(profile.EmeraldCount);
    OnUpdateDisplayName.Raise(response);
}

void NetworkRoomEventListener::OnUserDataUpdate(const Response::UpdateUserData& response)
{
    // The rewards reach the profile only when they are the local player's own; an update about
    // someone else changes just that player's room entry and is still raised.
    if (response.Id == GameSetup::LocalPlayerId) {
        UserData::GiveEmerald(response.Emerald);
        UserData::GiveCoin(response.Coin);
        UserData::GiveExperience(response.XP);
    }
    // The room's record of the player follows too, so that its seat shows the level the server
    // has just given when the room screen comes back.
    if (CurrentRoom != nullptr && response.XP > 0) {
        if (const PlayerPtr player = CurrentRoom->GetPlayer(response.Id)) {
            // XP is an amount gained, not a total: an entry at 120 that receives 30 shows 150. The
            // local player's entry is a copy of the profile, so it needs this addition besides the
            // one above.
            player->Experience += static_cast<float>(response.XP);
        }
    }
    OnUpdateUserData.Raise(response);
}

void NetworkRoomEventListener::OnUnlockAvatar(const Response::UnlockAvatarResponse& response)
{
    // As with a new display name, the server's total replaces the local count, and EventBus is
    // told before the unlock event.
    UserData::User().EmeraldCount = response.EmeraldCount;
    EventBus::OnEmeraldChanged.Raise(response.EmeraldCount);
    OnUnlockedAvatar.Raise(response);
}

// Builds no room yet; that happens in OnCreateRoomResponse. The four numbers share one type, so
// the compiler does not notice a swap, and UpdateLobbySettings takes language before mode while
// this method takes mode first.
void NetworkRoomEventListener::CreateRoom(std::uint8_t mode, std::uint8_t type, std::uint8_t language,
                                          std::uint8_t speed, bool isPrivate)
{
    NetworkManager.SendPacket(Request::CreateRoomRequest{.GameMode = mode,
                                                         .GameType = type,
                                                         .GameLanguage = language,
                                                         .GameSpeed = speed,
                                                         .IsPrivate = isPrivate,
                                                         .IsMobile = Tazmerin::Engine::IsMobilePlatform()});
}

// CurrentRoom stays as it is until the server answers with a JoinRoomResponse.
void NetworkRoomEventListener::JoinRoom(const std::string& roomCode)
{
    NetworkManager.SendPacket(
        Request::JoinRoomRequest{.RoomCode = roomCode, .IsMobile = Tazmerin::Engine::IsMobilePlatform()});
}

void NetworkRoomEventListener::SendWordChange(const std::string& word)
{
    NetworkManager.SendPacket(Request::WordChangeRequest{.Word = word});
}

void NetworkRoomEventListener::LeaveRoom()
{
    // With the room gone first, late answers about settings, joining, player info or eliminations
    // are ignored instead of changing a room the player has left.
    CurrentRoom.reset();
    NetworkManager.SendPacket(Request::LeaveRoomRequest{});
}

void NetworkRoomEventListener::UpdateLobbySettings(std::uint8_t language, std::uint8_t mode, std::uint8_t speed,
                                                   bool isPrivate)
{
    // Only the preferences change here. The current room keeps its old settings until
    // RoomSettingsChangedResponse arrives, so a request the server turns down leaves the room as
    // it was.
    UserData::SetGameLanguage(language);
    UserData::SetGameMode(mode);
    UserData::SetGameSpeed(speed);
    UserData::SetIsLobbyPrivate(isPrivate);
    NetworkManager.SendPacket(
        Request::ChangeRoomSettingRequest{.Mode = mode, .Language = language, .Speed = speed, .IsPrivate = isPrivate});
}

void NetworkRoomEventListener::SendChatMessage(int playerId, const std::string& inputText)
{
    // The same shortened text is sent and shown, so the sender sees what the others get. Of 130
    // plain letters the first 100 remain; of 60 emoji that take two units each, 50 remain.
    const std::string text(TazmerinServer::Common::TruncateToUtf16Units(inputText, kMaxChatMessageUnits));
    NetworkManager.SendPacket(Request::ChatMessageRequest{.Message = text});
    // The id serves this local display only and is not part of the request.
    OnChatMessageReceive.Raise(playerId, text);
}

void NetworkRoomEventListener::KickPlayer(int id) { NetworkManager.SendPacket(Request::KickPlayerRequest{.Id = id}); }

void NetworkRoomEventListener::RequestQuickGame()
{
    // Uses the stored language preference, not the language of a current room.
    NetworkManager.SendPacket(Request::QuickGameRequest{.Language = UserData::GameLanguage()});
}

void NetworkRoomEventListener::ChangeAvatar(int index)
{
    // The protocol carries the avatar as a signed 16-bit number, so the index must not exceed
    // 32767.
    const auto avatar = static_cast<std::int16_t>(index);
    NetworkManager.SendPacket(Request::UpdatePlayerInfoRequest{.AvatarId = avatar});
    // Stored before the room is looked up, so a change made outside a room is kept too and
    // GetPlayer puts it into the next room entry.
    UserData::User().AvatarId = avatar;
    const LobbyPtr room = MatchmakingService::CurrentRoom;
    if (!room) {
        return;
    }
    if (const PlayerPtr local = room->GetPlayer(GameSetup::LocalPlayerId)) {
        // Goes through the handler for server updates, with the entry's own experience passed back
        // unchanged, so that only the avatar differs and OnPlayerUpdate is raised.
        OnUpdatePlayer({.Id = local->Id, .AvatarId = avatar, .Experience = local->Experience});
    }
}

// MatchStarting is not set here but in OnGameStartResponse, so a refused start leaves the room
// unmarked.
void NetworkRoomEventListener::StartGame() { NetworkManager.SendPacket(Request::GameStartRequest{}); }

void NetworkRoomEventListener::GiftPlayer(int id) { NetworkManager.SendPacket(Request::GiftPlayerRequest{.TargetId = id}); }

void NetworkRoomEventListener::SendLoadingCompletedRequest()
{
    NetworkManager.SendPacket(Request::LoadingCompleteRequest{});
}

void NetworkRoomEventListener::SubmitWord(const std::string& clientText)
{
    // The word goes out as given, with no check or trimming here; the outcome comes back through
    // OnSubmitWord.
    NetworkManager.SendPacket(Request::SubmitWordRequest{.Word = clientText});
}

void NetworkRoomEventListener::RequestLobbyQuery() { NetworkManager.SendPacket(Request::GetLobbiesRequest{}); }
