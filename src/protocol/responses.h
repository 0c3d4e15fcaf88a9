// Every response the server can send, with its wire properties in order. Two live outside the
// response namespace, and their identifiers are computed with the namespaces they live in.
#pragma once

#include <cstdint>
#include <string>

#include "protocol/limits.h"
#include "protocol/packet.h"
#include "protocol/records.h"

namespace TazmerinServer::Common {

// Describes outgoing messages as plain structs whose property lists generate everything else: the
// members, the `Visit` walk a codec follows, the range constants and `FieldOutOfRange()`. The list
// order is the byte order, so reordering, inserting or resizing an entry changes what a client
// must decode. New objects start at zero, false or empty text. Ranges are checked when
// `FieldOutOfRange()` is called; assigning a member does not clamp or reject anything.
struct PlayerConnectionResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.PlayerConnectionResponse");
    TAZMERIN_FIELDS((std::int32_t, Id));
};

} // namespace TazmerinServer::Common

namespace TazmerinServer::Common::Packets::Request {

struct UpdateDisplayNameResponse {
    // `TypeIdentifier` hashes every code unit of a full name, so `Request` is part of this
    // packet's identity even though the server sends it.
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.UpdateDisplayNameResponse");
    // Only `DisplayName` has a range, so `FieldOutOfRange()` returns either "DisplayName" or an
    // empty view; a negative `EmeraldCount` passes.
    TAZMERIN_FIELDS(
        (std::string, DisplayName, Limits::kNameLength),
        (std::int32_t, EmeraldCount));
};

} // namespace TazmerinServer::Common::Packets::Request

namespace TazmerinServer::Common::Packets::Response {

using Common::IntArray;
using Common::LobbyInfo;
using Common::Player;
using Common::RecordArray;
using Common::RecordList;

struct ChatMessageResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.ChatMessageResponse");
    // `WireWriter` stores a string as a 4-byte length and its bytes, so these properties take 10
    // bytes for the message "hi": 4 for `Id`, 4 for the length and 2 for the text.
    TAZMERIN_FIELDS(
        (std::int32_t, Id),
        (std::string, Message, Limits::kChatLength));
};

struct CreateRoomResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.CreateRoomResponse");
    // The four settings are adjacent bytes of one type, so swapping two still compiles and keeps
    // the size while changing their meaning for the receiver. Checks run in list order: if both
    // `GameMode` and `GameSpeed` are out of range, `FieldOutOfRange()` names `GameMode`.
    TAZMERIN_FIELDS(
        (std::string, RoomTitle),
        (std::uint8_t, GameMode, Limits::kModes),
        (std::uint8_t, GameType, Limits::kGameTypes),
        (std::uint8_t, GameLanguage, Limits::kWordLanguages),
        (std::uint8_t, GameSpeed, Limits::kSpeeds),
        (bool, IsPrivate),
        (std::string, RoomCode));
};

struct EliminatePlayerResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.EliminatePlayerResponse");
    // `Reason` declares no range, so every value from 0 to 255 passes the range check.
    TAZMERIN_FIELDS(
        (std::int32_t, Id),
        (std::uint8_t, Reason));
};

struct FailedOperationResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.FailedOperationResponse");
    TAZMERIN_FIELDS((std::string, Error));
};

struct GameStartResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.GameStartResponse");
    // An empty list is valid: the `__VA_OPT__` parts vanish, leaving a `Visit` that does nothing,
    // a `FieldCount` of 0 and a range check that finds nothing.
    TAZMERIN_FIELDS();
};

struct GiftPlayerResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.GiftPlayerResponse");
    TAZMERIN_FIELDS(
        (std::int32_t, Sender),
        (std::int32_t, Target));
};

struct JoinRoomResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.JoinRoomResponse");
    // The code comes before the title here, the reverse of `CreateRoomResponse`; both are strings,
    // so a mix-up would not fail to compile. `Players` has no range, so this packet's
    // `FieldOutOfRange()` does not look inside the player records.
    TAZMERIN_FIELDS(
        (std::string, RoomCode),
        (std::string, RoomTitle),
        (std::uint8_t, GameMode, Limits::kModes),
        (std::uint8_t, GameType, Limits::kGameTypes),
        (std::uint8_t, GameLanguage, Limits::kWordLanguages),
        (std::uint8_t, GameSpeed, Limits::kSpeeds),
        (bool, IsPrivate),
        (std::int32_t, HostId),
        (RecordArray<Player>, Players));
};

struct KickPlayerResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.KickPlayerResponse");
    TAZMERIN_FIELDS((std::int32_t, Id));
};

struct LeaderboardResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.LeaderboardResponse");
    // The record type is qualified because the member has the same name; the unqualified name
    // would mean two different things within the struct.
    TAZMERIN_FIELDS((RecordList<Response::LeaderboardData>, LeaderboardData));
};

struct LobbiesQueryResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.LobbiesQueryResponse");
    TAZMERIN_FIELDS((RecordArray<LobbyInfo>, Lobbies));
};

struct LoginResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.LoginResponse");
    // `UnlockedAvatars` and `UnlockAvatar` are separate strings, one letter pair apart. With all
    // four strings empty the properties still take 36 bytes: 16 of string lengths, 12 of counts, 4
    // of float and 4 of shorts.
    TAZMERIN_FIELDS(
        (std::string, UserName),
        (std::string, DisplayName),
        (std::int32_t, CoinCount),
        (std::int32_t, EmeraldCount),
        (std::int32_t, CrownCount),
        (float, Experience),
        (std::int16_t, AvatarId),
        (std::string, UnlockedAvatars),
        (std::int16_t, ClaimDay),
        (std::string, UnlockAvatar));
};

struct LogoutResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.LogoutResponse");
    TAZMERIN_FIELDS();
};

struct MatchWinnerResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.MatchWinnerResponse");
    TAZMERIN_FIELDS(
        (std::int32_t, Id),
        (std::int32_t, Countdown));
};

struct PlayerDecreaseHealthResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.PlayerDecreaseHealthResponse");
    // `NewHealth` is unsigned, so the subtraction must stop at zero before it is stored: -1 would
    // become 255.
    TAZMERIN_FIELDS(
        (std::int32_t, Id),
        (std::uint8_t, NewHealth));
};

struct PlayerJoinedResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.PlayerJoinedResponse");
    // `Common::Player` is qualified for the same reason as in `LeaderboardResponse`: the member
    // takes the type's name.
    TAZMERIN_FIELDS((Common::Player, Player));
};

struct PlayerLeftResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.PlayerLeftResponse");
    TAZMERIN_FIELDS((std::int32_t, Id));
};

struct PlayerLoadedResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.PlayerLoadedResponse");
    TAZMERIN_FIELDS(
        (std::uint8_t, LoadedPlayerCount),
        (std::uint8_t, TotalPlayer));
};

struct PlayersInRoomResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.PlayersInRoomResponse");
    TAZMERIN_FIELDS((RecordArray<Player>, Players));
};

struct QuickGameResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.QuickGameResponse");
    TAZMERIN_FIELDS((std::string, RoomCode));
};

struct RoomHostChangedResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.RoomHostChangedResponse");
    TAZMERIN_FIELDS((std::int32_t, Id));
};

struct RoomSettingsChangedResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.RoomSettingsChangedResponse");
    // Unlike `CreateRoomResponse`, this carries no game type. The range constants follow the
    // member names, as in `NewModeRange`.
    TAZMERIN_FIELDS(
        (std::uint8_t, NewMode, Limits::kModes),
        (std::uint8_t, NewLanguage, Limits::kWordLanguages),
        (std::uint8_t, NewSpeed, Limits::kSpeeds),
        (bool, NewLobbyIsPrivate));
};

struct StartCountdownResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.StartCountdownResponse");
    TAZMERIN_FIELDS(
        (std::int32_t, Countdown),
        (std::string, FirstWordPart),
        (std::uint8_t, TargetLength),
        (std::int32_t, Timer),
        (IntArray, OrderOfPlayers));
};

struct SubmitWordResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.SubmitWordResponse");
    // `FailType` comes first and is the only property with a range; `Id` and `SenderId` are
    // adjacent integers that the compiler cannot tell apart.
    TAZMERIN_FIELDS(
        (std::uint8_t, FailType, Limits::kWordVerdicts),
        (std::int32_t, Id),
        (std::int32_t, SenderId),
        (std::string, Word));
};

struct TurnChangedResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.TurnChangedResponse");
    TAZMERIN_FIELDS(
        (std::int32_t, Id),
        (std::int32_t, Index),
        (std::string, NewWordPart),
        (std::uint8_t, TargetLength),
        (std::int32_t, Timer),
        (std::int16_t, Round));
};

struct UnlockAvatarResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.UnlockAvatarResponse");
    TAZMERIN_FIELDS(
        (std::int32_t, EmeraldCount),
        (std::string, UnlockedAvatar));
};

struct UpdatePlayerInfoResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.UpdatePlayerInfoResponse");
    TAZMERIN_FIELDS(
        (std::int32_t, Id),
        (std::int16_t, AvatarId),
        (float, Experience));
};

struct UpdateUserData {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.UpdateUserData");
    // These are narrower than the totals in `LoginResponse`: a `Coin` of 300 would wrap to 44, and
    // `XP` is a whole number of at most 32767 rather than a float.
    TAZMERIN_FIELDS(
        (std::int32_t, Id),
        (std::uint8_t, Coin),
        (std::uint8_t, Emerald),
        (std::int16_t, XP));
};

struct WordUpdateResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.WordUpdateResponse");
    TAZMERIN_FIELDS((std::string, Word));
};

struct CountdownCompleteResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.CountdownCompleteResponse");
    TAZMERIN_FIELDS((IntArray, PlayersInLobby));
};

struct PlayerStatResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.PlayerStatResponse");
    // `Diamond` is 16 bits wide, so a value above 32767 does not fit, while `BonusDay` has 32
    // bits.
    TAZMERIN_FIELDS(
        (std::int16_t, Diamond),
        (std::string, UnlockedAvatar),
        (std::int32_t, BonusDay));
};

} // namespace TazmerinServer::Common::Packets::Response
