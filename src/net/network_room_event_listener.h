// The single entry of server responses into the application and the send operations for room
// and match requests. Each response handler first brings the shared state up to date (the
// current room, the profile and its EventBus events) and then raises one event, which the
// active screens subscribe to. Responses are decoded into one reusable object per type: a
// subscriber that keeps a response beyond its call copies it. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "net/packet_channel.h"
#include "protocol/limits.h"
#include "protocol/requests.h"
#include "protocol/responses.h"
#include "session/lobby.h"
#include "session/session_view.h"

class NetworkRoomEventListener {
public:
    template <class... Args>
    using Event = Tazmerin::Engine::Event<Args...>;
    using Player = TazmerinServer::Common::Player;
    using PlayerPtr = std::shared_ptr<Player>;
    using LobbyPtr = std::shared_ptr<Lobby>;

    // Subscribes one handler per response type with the channel's codec, for good.
    explicit NetworkRoomEventListener(PacketChannel& networkManager);
    NetworkRoomEventListener(const NetworkRoomEventListener&) = delete;
    NetworkRoomEventListener& operator=(const NetworkRoomEventListener&) = delete;

    // The session's current room, as MatchmakingService::CurrentRoom names it too: built here,
    // cleared by LeaveRoom and when the main menu starts (a disconnect keeps it).
    static constexpr SessionView<&SessionState::CurrentRoom> CurrentRoom{};

    PacketChannel& NetworkManager;

    // Events, with the response that raises them.
    Event<const LobbyPtr&> OnCreateRoom;       // CreateRoomResponse, after the room was built
    Event<const LobbyPtr&> OnJoinRoom;         // JoinRoomResponse, after the room was built
    Event<> OnRoomSettingsChange;              // RoomSettingsChangedResponse, after the copy
    Event<const PlayerPtr&> OnPlayerJoinRoom;  // PlayerJoinedResponse, after the player joined the lists
    Event<int> OnPlayerLeave;                  // PlayerLeftResponse: the player's id
    Event<int> OnPlayerKicked;                 // KickPlayerResponse: the player's id
    Event<const TazmerinServer::Common::Packets::Response::TurnChangedResponse&> OnTurnChanged;
    Event<const TazmerinServer::Common::Packets::Response::MatchWinnerResponse&> OnMatchWinner;
    Event<const PlayerPtr&> OnPlayerUpdate;    // UpdatePlayerInfoResponse and ChangeAvatar
    Event<const std::string&> OnOperationFail; // FailedOperationResponse: the error key
    Event<> OnGameStart;
    Event<const TazmerinServer::Common::Packets::Response::StartCountdownResponse&> OnStartCountdown;
    Event<const TazmerinServer::Common::Packets::Response::LobbiesQueryResponse&> OnLobbyQuery;
    Event<const TazmerinServer::Common::Packets::Response::SubmitWordResponse&> OnSubmitWord;
    Event<const TazmerinServer::Common::Packets::Response::PlayerLoadedResponse&> OnPlayerLoadGameSceneComplete;
    Event<const TazmerinServer::Common::Packets::Response::GiftPlayerResponse&> OnGiftPlayer;
    Event<const TazmerinServer::Common::Packets::Request::UpdateDisplayNameResponse&> OnUpdateDisplayName;
    Event<const TazmerinServer::Common::Packets::Response::LoginResponse&> OnLogin;
    Event<const TazmerinServer::Common::Packets::Response::QuickGameResponse&> OnQuickGame;
    Event<const TazmerinServer::Common::Packets::Response::LogoutResponse&> OnLogout;
    Event<const TazmerinServer::Common::Packets::Response::EliminatePlayerResponse&> OnPlayerEliminate;
    Event<const TazmerinServer::Common::Packets::Response::PlayerDecreaseHealthResponse&> OnPlayerDecreaseHealth;
    Event<const TazmerinServer::Common::Packets::Response::LeaderboardResponse&> OnLeaderboard;
    Event<int> OnHostChanged;                            // RoomHostChangedResponse: the new host's id
    Event<int, const std::string&> OnChatMessageReceive; // ChatMessageResponse and SendChatMessage
    Event<const TazmerinServer::Common::Packets::Response::WordUpdateResponse&> OnWordUpdate;
    Event<const TazmerinServer::Common::Packets::Response::UpdateUserData&> OnUpdateUserData;
    Event<const TazmerinServer::Common::Packets::Response::UnlockAvatarResponse&> OnUnlockedAvatar;
    Event<const std::vector<Player>&> OnPlayersInRoom;

    // The next FailedOperationResponse with `key` is handed to `handler` instead of raising
    // OnOperationFail, once (a request that is sent again when the server is busy, say).
    void InterceptNextFailure(std::string key, std::function<void()> handler)
    {
        _interception = Interception{std::move(key), std::move(handler)};
    }
    void ClearInterception() { _interception.reset(); }

    // Send operations: each sends one request.
    void CreateRoom(std::uint8_t mode, std::uint8_t type, std::uint8_t language, std::uint8_t speed, bool isPrivate);
    void JoinRoom(const std::string& roomCode);
    void SendWordChange(const std::string& word);
    // Leaves CurrentRoom empty at once, before the server answers.
    void LeaveRoom();
    // Stores the values as the preferred room settings, then asks the server to apply them.
    void UpdateLobbySettings(std::uint8_t language, std::uint8_t mode, std::uint8_t speed, bool isPrivate);
    // Sends at most the first 100 UTF-16 units of the text and shows them at once through
    // OnChatMessageReceive, as if the server had sent them back.
    void SendChatMessage(int playerId, const std::string& inputText);
    void KickPlayer(int id);
    void RequestQuickGame();
    // Sends the new avatar, keeps it in the profile and shows it on the local player's room entry.
    void ChangeAvatar(int index);
    void StartGame();
    void GiftPlayer(int id);
    void SendLoadingCompletedRequest();
    void SubmitWord(const std::string& clientText);
    void RequestLobbyQuery();

    // The handler behind OnPlayerUpdate: the player with this id in the current room takes the
    // avatar and experience; nothing (no event) without a room or such a player.
    void OnUpdatePlayer(const TazmerinServer::Common::Packets::Response::UpdatePlayerInfoResponse& playerInfo);
    // A new room entry for the local player, from the profile.
    PlayerPtr GetPlayer() const;

    static constexpr std::size_t kMaxChatMessageUnits = TazmerinServer::Common::Limits::kChatUnits;

private:
    struct Interception {
        std::string Key;
        std::function<void()> Handler;
    };
    std::optional<Interception> _interception;

    template <class Response, class Handler>
    void Handle(Handler handler);

    void OnCreateRoomResponse(const TazmerinServer::Common::Packets::Response::CreateRoomResponse& response);
    void OnJoinRoomResponse(const TazmerinServer::Common::Packets::Response::JoinRoomResponse& response);
    void OnRoomSettingsChanged(const TazmerinServer::Common::Packets::Response::RoomSettingsChangedResponse& response);
    // The match's start and end are kept on the current room as well as raised, for the screens
    // that open after them.
    void OnGameStartResponse();
    void OnStartCountdownResponse(const TazmerinServer::Common::Packets::Response::StartCountdownResponse& response);
    void OnMatchWinnerResponse(const TazmerinServer::Common::Packets::Response::MatchWinnerResponse& response);
    void OnPlayerJoined(const TazmerinServer::Common::Packets::Response::PlayerJoinedResponse& response);
    void OnEliminatePlayer(const TazmerinServer::Common::Packets::Response::EliminatePlayerResponse& response);
    void OnUpdateDisplayNameResponse(const TazmerinServer::Common::Packets::Request::UpdateDisplayNameResponse& response);
    void OnUserDataUpdate(const TazmerinServer::Common::Packets::Response::UpdateUserData& response);
    void OnUnlockAvatar(const TazmerinServer::Common::Packets::Response::UnlockAvatarResponse& response);
};
