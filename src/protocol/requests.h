// Every request the client can send, with its wire properties in order.
#pragma once

#include <cstdint>
#include <string>

#include "protocol/limits.h"
#include "protocol/packet.h"

namespace TazmerinServer::Common::Packets::Request {

// Carries no game type, unlike CreateRoomRequest, so this packet cannot change it. Mode, Language
// and Speed share one type: swapping two of them on one side would still decode, but into the
// wrong settings.
struct ChangeRoomSettingRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.ChangeRoomSettingRequest");
    TAZMERIN_FIELDS(
        (std::uint8_t, Mode, Limits::kModes),
        (std::uint8_t, Language, Limits::kWordLanguages),
        (std::uint8_t, Speed, Limits::kSpeeds),
        (bool, IsPrivate));
};

// The range starts at 0, so an empty message is within it. Lengths count UTF-16 units: 50 emoji of
// two units each reach the limit of 100.
struct ChatMessageRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.ChatMessageRequest");
    TAZMERIN_FIELDS((std::string, Message, Limits::kChatLength));
};

// Takes 1 to 49 units, so an empty code is out of range, unlike an empty chat message.
struct CheatCodeRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.CheatCodeRequest");
    TAZMERIN_FIELDS((std::string, Code, Limits::kCodeLength));
};

// Property order is wire order, and the ranges overlap: a mode of 1 read as GameType would still
// pass its 0 to 1 range, so range checks alone do not reveal a reordering.
struct CreateRoomRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.CreateRoomRequest");
    TAZMERIN_FIELDS(
        (std::uint8_t, GameMode, Limits::kModes),
        (std::uint8_t, GameType, Limits::kGameTypes),
        (std::uint8_t, GameLanguage, Limits::kWordLanguages),
        (std::uint8_t, GameSpeed, Limits::kSpeeds),
        (bool, IsPrivate),
        (bool, IsMobile));
};

// With no properties, the type identifier is the whole packet, and its arrival alone calls the
// handler.
struct GameStartRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.GameStartRequest");
    TAZMERIN_FIELDS();
};

struct GetLobbiesRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.GetLobbiesRequest");
    TAZMERIN_FIELDS();
};

struct GiftPlayerRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.GiftPlayerRequest");
    TAZMERIN_FIELDS((std::int32_t, TargetId));
};

// RoomCode declares no range, so its declaration puts no bound on the length.
struct JoinRoomRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.JoinRoomRequest");
    TAZMERIN_FIELDS(
        (std::string, RoomCode),
        (bool, IsMobile));
};

struct KickPlayerRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.KickPlayerRequest");
    TAZMERIN_FIELDS((std::int32_t, Id));
};

struct LeaderboardRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.LeaderboardRequest");
    TAZMERIN_FIELDS();
};

// Has the same single property as KickPlayerRequest; only the identifier hashed from the full name
// tells the two apart.
struct LeaveRoomRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.LeaveRoomRequest");
    TAZMERIN_FIELDS((std::int32_t, Id));
};

struct LoadingCompleteRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.LoadingCompleteRequest");
    TAZMERIN_FIELDS();
};

// Neither text declares a range here, whereas RegisterRequest holds UserName to 3 to 20 units.
struct LoginRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.LoginRequest");
    TAZMERIN_FIELDS(
        (std::string, UserName),
        (std::string, Password));
};

struct LogoutRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.LogoutRequest");
    TAZMERIN_FIELDS();
};

// Four flags of one type: only their order says which is which, so both sides must list them
// alike.
struct PlayerStatRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.PlayerStatRequest");
    TAZMERIN_FIELDS(
        (bool, CreateRoom),
        (bool, JoinRoom),
        (bool, UnlockBox),
        (bool, ClaimedDailyBonus));
};

struct QuickGameRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.QuickGameRequest");
    TAZMERIN_FIELDS((std::uint8_t, Language, Limits::kWordLanguages));
};

// The range covers length only: two letters fall short and three fit. Forbidden and invisible
// characters need the separate checks in name_rules.h and invisible_characters.h.
struct RegisterRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.RegisterRequest");
    TAZMERIN_FIELDS(
        (std::string, UserName, Limits::kNameLength),
        (std::string, Password),
        (std::int16_t, AvatarId));
};

struct RemoveAccountRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.RemoveAccountRequest");
    TAZMERIN_FIELDS((std::string, Password));
};

struct SubmitWordRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.SubmitWordRequest");
    TAZMERIN_FIELDS((std::string, Word));
};

struct SuggestWordRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.SuggestWordRequest");
    TAZMERIN_FIELDS(
        (std::uint8_t, Language, Limits::kWordLanguages),
        (std::string, Word));
};

// Id has the same 16-bit type as Player's AvatarId; widening only one of them would let values
// differ in range.
struct UnlockAvatarRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.UnlockAvatarRequest");
    TAZMERIN_FIELDS((std::int16_t, Id));
};

struct UnlockedAvatarsRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.UnlockedAvatarsRequest");
    TAZMERIN_FIELDS();
};

struct UpdatePlayerInfoRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.UpdatePlayerInfoRequest");
    TAZMERIN_FIELDS((std::int16_t, AvatarId));
};

// Laid out like SubmitWordRequest, so the full name must stay distinct for each to reach its own
// handler.
struct WordChangeRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.WordChangeRequest");
    TAZMERIN_FIELDS((std::string, Word));
};

// Shares RegisterRequest's length range, so a change to kNameLength applies to both.
struct UpdateDisplayNameRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.UpdateDisplayNameRequest");
    TAZMERIN_FIELDS((std::string, DisplayName, Limits::kNameLength));
};

} // namespace TazmerinServer::Common::Packets::Request
