// The catalogue of every packet type, for code that handles packets generically (the wire
// dissector, the server's dispatcher, fuzzers and benchmarks).
#pragma once

#include "protocol/requests.h"
#include "protocol/responses.h"

namespace TazmerinServer::Common {

// Holds a set of packet types as a compile-time list, so that generic code can visit them without
// naming each one. ForEach expands to one call per type, left to right, on the same function
// object, which can therefore gather state from one type to the next; what the calls return is
// discarded. AllRequests and AllResponses are two such lists, and their written order is the
// visiting order. A type is visited only if it is listed, so a new packet must be added to the
// right list by hand. Membership does not follow the namespace: UpdateDisplayNameResponse sits
// under Request but belongs to AllResponses.
template <class... Packets>
struct PacketList {
    // Counts entries rather than distinct types, so a type listed twice would count twice and be
    // visited twice. It is 25 for AllRequests and 32 for AllResponses, follows the lists by
    // itself, and can size an array at compile time. An empty list gives 0, and its ForEach makes
    // no calls.
    static constexpr std::size_t Size = sizeof...(Packets);

    // Calls `function.template operator()<T>()` for every packet type, in catalogue order.
    template <class Function>
    static void ForEach(Function&& function)
    {
        (function.template operator()<Packets>(), ...);
    }
};

using AllRequests = PacketList<
    Packets::Request::ChangeRoomSettingRequest,
    Packets::Request::ChatMessageRequest,
    Packets::Request::CheatCodeRequest,
    Packets::Request::CreateRoomRequest,
    Packets::Request::GameStartRequest,
    Packets::Request::GetLobbiesRequest,
    Packets::Request::GiftPlayerRequest,
    Packets::Request::JoinRoomRequest,
    Packets::Request::KickPlayerRequest,
    Packets::Request::LeaderboardRequest,
    Packets::Request::LeaveRoomRequest,
    Packets::Request::LoadingCompleteRequest,
    Packets::Request::LoginRequest,
    Packets::Request::LogoutRequest,
    Packets::Request::PlayerStatRequest,
    Packets::Request::QuickGameRequest,
    Packets::Request::RegisterRequest,
    Packets::Request::RemoveAccountRequest,
    Packets::Request::SubmitWordRequest,
    Packets::Request::SuggestWordRequest,
    Packets::Request::UnlockAvatarRequest,
    Packets::Request::UnlockedAvatarsRequest,
    Packets::Request::UpdatePlayerInfoRequest,
    Packets::Request::WordChangeRequest,
    Packets::Request::UpdateDisplayNameRequest>;

using AllResponses = PacketList<
    PlayerConnectionResponse,
    Packets::Response::ChatMessageResponse,
    Packets::Response::CreateRoomResponse,
    Packets::Response::EliminatePlayerResponse,
    Packets::Response::FailedOperationResponse,
    Packets::Response::GameStartResponse,
    Packets::Response::GiftPlayerResponse,
    Packets::Response::JoinRoomResponse,
    Packets::Response::KickPlayerResponse,
    Packets::Response::LeaderboardResponse,
    Packets::Response::LobbiesQueryResponse,
    Packets::Response::LoginResponse,
    Packets::Response::LogoutResponse,
    Packets::Response::MatchWinnerResponse,
    Packets::Response::PlayerDecreaseHealthResponse,
    Packets::Response::PlayerJoinedResponse,
    Packets::Response::PlayerLeftResponse,
    Packets::Response::PlayerLoadedResponse,
    Packets::Response::PlayersInRoomResponse,
    Packets::Response::QuickGameResponse,
    Packets::Response::RoomHostChangedResponse,
    Packets::Response::RoomSettingsChangedResponse,
    Packets::Response::StartCountdownResponse,
    Packets::Response::SubmitWordResponse,
    Packets::Response::TurnChangedResponse,
    Packets::Response::UnlockAvatarResponse,
    Packets::Response::UpdatePlayerInfoResponse,
    Packets::Response::UpdateUserData,
    Packets::Response::WordUpdateResponse,
    Packets::Request::UpdateDisplayNameResponse,
    Packets::Response::CountdownCompleteResponse,
    Packets::Response::PlayerStatResponse>;

} // namespace TazmerinServer::Common
