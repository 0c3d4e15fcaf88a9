// Every response the server can send, with its wire properties in order. Two live outside the
// response namespace, and their identifiers are computed with the namespaces they live in.
#pragma once

#include <cstdint>
#include <string>

#include "protocol/packet.h"
#include "protocol/records.h"

namespace TazmerinServer::Common {

struct PlayerConnectionResponse {
    // There is no "Packets.Response" part in this name. Adding one to match the other responses
    // would change the identifier, and packets from a peer with the old name would no longer find
    // their handler.
    TAZMERIN_PACKET("TazmerinServer.Common.PlayerConnectionResponse");

    std::int32_t Id = 0;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("Id", self.Id);
    }
};

} // namespace TazmerinServer::Common

namespace TazmerinServer::Common::Packets::Request {

struct UpdateDisplayNameResponse {
    // The name says Request although the server sends this packet. It has to stay that way on both
    // sides, since the namespace is part of what the identifier is computed from.
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.UpdateDisplayNameResponse");

    std::string DisplayName;
    std::int32_t EmeraldCount = 0;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("DisplayName", self.DisplayName);
        visit("EmeraldCount", self.EmeraldCount);
    }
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

    // ChatMessageRequest holds the text alone; this identifier is added in front of it on the way
    // back.
    std::int32_t Id = 0;
    // Decoding the next chat packet overwrites this string, so a string_view that a handler takes
    // from it must not outlive the call.
    std::string Message;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("Id", self.Id);
        visit("Message", self.Message);
    }
};

struct CreateRoomResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.CreateRoomResponse");

    std::string RoomTitle;
    std::uint8_t GameMode = 0;
    std::uint8_t GameType = 0;
    std::uint8_t GameLanguage = 0;
    std::uint8_t GameSpeed = 0;
    bool IsPrivate = false;
    std::string RoomCode;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        // The title opens this list and the code closes it, while JoinRoomResponse starts with the
        // code and then the title. Both are strings, so copying one list's order into the other
        // would compile and mix up the two values.
        visit("RoomTitle", self.RoomTitle);
        visit("GameMode", self.GameMode);
        visit("GameType", self.GameType);
        visit("GameLanguage", self.GameLanguage);
        visit("GameSpeed", self.GameSpeed);
        visit("IsPrivate", self.IsPrivate);
        visit("RoomCode", self.RoomCode);
    }
};

struct EliminatePlayerResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.EliminatePlayerResponse");

    std::int32_t Id = 0;
    // Any value from 0 to 255 decodes, as nothing here limits it to known reasons. A handler that
    // switches on it needs a path for the values it does not list.
    std::uint8_t Reason = 0;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("Id", self.Id);
        visit("Reason", self.Reason);
    }
};

struct FailedOperationResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.FailedOperationResponse");

    // The text is all there is: nothing ties it to a request, so a client with several requests
    // pending cannot tell from this packet which one failed.
    std::string Error;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("Error", self.Error);
    }
};

struct GameStartResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.GameStartResponse");

    template <class Self, class Visitor>
    static void Visit(Self&, Visitor&) {}
};

struct GiftPlayerResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.GiftPlayerResponse");

    std::int32_t Sender = 0;
    std::int32_t Target = 0;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        // Both are int32_t, so order alone tells them apart. If player 3 gives to player 7, a
        // reader with these two calls swapped would show 7 giving to 3.
        visit("Sender", self.Sender);
        visit("Target", self.Target);
    }
};

struct JoinRoomResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.JoinRoomResponse");

    std::string RoomCode;
    std::string RoomTitle;
    std::uint8_t GameMode = 0;
    std::uint8_t GameType = 0;
    std::uint8_t GameLanguage = 0;
    std::uint8_t GameSpeed = 0;
    bool IsPrivate = false;
    std::int32_t HostId = 0;
    // The Player kind must be registered before this packet can be decoded; otherwise decoding
    // fails and the handler is not called. Entries are built new for each packet, so members that
    // are not on the wire, such as Score and RoomCode, hold what the registered factory gave them.
    RecordArray<Player> Players;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("RoomCode", self.RoomCode);
        visit("RoomTitle", self.RoomTitle);
        visit("GameMode", self.GameMode);
        visit("GameType", self.GameType);
        visit("GameLanguage", self.GameLanguage);
        visit("GameSpeed", self.GameSpeed);
        visit("IsPrivate", self.IsPrivate);
        // The host's identifier is read before the players, so whether it belongs to one of them
        // can be checked only once the whole packet is decoded, which means in the handler.
        visit("HostId", self.HostId);
        visit("Players", self.Players);
    }
};

struct KickPlayerResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.KickPlayerResponse");

    std::int32_t Id = 0;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("Id", self.Id);
    }
};

struct LeaderboardResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.LeaderboardResponse");

    // The type is written with its namespace because the member takes the same name, and inside
    // this struct the plain name would then mean the member. Being a RecordList, it lets the next
    // leaderboard be read over the rows already held, which keeps the storage of their strings.
    RecordList<Response::LeaderboardData> LeaderboardData;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("LeaderboardData", self.LeaderboardData);
    }
};

struct LobbiesQueryResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.LobbiesQueryResponse");

    // A RecordArray, unlike the leaderboard rows: its entries are built anew with each response
    // instead of being read over.
    RecordArray<LobbyInfo> Lobbies;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("Lobbies", self.Lobbies);
    }
};

struct LoginResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.LoginResponse");

    std::string UserName;
    std::string DisplayName;
    std::int32_t CoinCount = 0;
    std::int32_t EmeraldCount = 0;
    std::int32_t CrownCount = 0;
    // The level is not sent; LevelForExperience derives it from this value. For example, 250 gives
    // 250 / 100 + 1 = 3.5, cut to level 3, while 99 stays at level 1.
    float Experience = 0.0f;
    std::int16_t AvatarId = 0;
    // Plain text to the codec, which neither splits nor checks it. UnlockAvatar below is a string
    // with nearly the same name, so mixing the two up still compiles.
    std::string UnlockedAvatars;
    std::int16_t ClaimDay = 0;
    std::string UnlockAvatar;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("UserName", self.UserName);
        visit("DisplayName", self.DisplayName);
        // Three int32_t counts in a row: coins, emeralds, crowns. A swap among them goes unnoticed
        // by the compiler and the decoder and shows only as wrong numbers.
        visit("CoinCount", self.CoinCount);
        visit("EmeraldCount", self.EmeraldCount);
        visit("CrownCount", self.CrownCount);
        visit("Experience", self.Experience);
        visit("AvatarId", self.AvatarId);
        visit("UnlockedAvatars", self.UnlockedAvatars);
        visit("ClaimDay", self.ClaimDay);
        visit("UnlockAvatar", self.UnlockAvatar);
    }
};

struct LogoutResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.LogoutResponse");

    template <class Self, class Visitor>
    static void Visit(Self&, Visitor&) {}
};

struct MatchWinnerResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.MatchWinnerResponse");

    std::int32_t Id = 0;
    std::int32_t Countdown = 0;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("Id", self.Id);
        visit("Countdown", self.Countdown);
    }
};

struct PlayerDecreaseHealthResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.PlayerDecreaseHealthResponse");

    std::int32_t Id = 0;
    // Unsigned, so it cannot carry a value below 0: storing 1 - 2 here would send 255. The sender
    // has to stop at 0 before assigning.
    std::uint8_t NewHealth = 0;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("Id", self.Id);
        visit("NewHealth", self.NewHealth);
    }
};

struct PlayerJoinedResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.PlayerJoinedResponse");

    // One Player, reused for every packet of this type. Before the first packet, and again after
    // any record kind is registered, it is set to the factory's empty record. Otherwise decoding
    // overwrites just its wire properties, which is enough because the handler gets it as const
    // and cannot change the rest.
    Common::Player Player;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("Player", self.Player);
    }
};

struct PlayerLeftResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.PlayerLeftResponse");

    std::int32_t Id = 0;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("Id", self.Id);
    }
};

struct PlayerLoadedResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.PlayerLoadedResponse");

    // Both counts are single bytes, so neither can exceed 255; a count of 256 would be stored as
    // 0.
    std::uint8_t LoadedPlayerCount = 0;
    std::uint8_t TotalPlayer = 0;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("LoadedPlayerCount", self.LoadedPlayerCount);
        visit("TotalPlayer", self.TotalPlayer);
    }
};

struct PlayersInRoomResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.PlayersInRoomResponse");

    // The same record type as in JoinRoomResponse and PlayerJoinedResponse, so one registration of
    // Player serves all three.
    RecordArray<Player> Players;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("Players", self.Players);
    }
};

struct QuickGameResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.QuickGameResponse");

    std::string RoomCode;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("RoomCode", self.RoomCode);
    }
};

struct RoomHostChangedResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.RoomHostChangedResponse");

    std::int32_t Id = 0;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("Id", self.Id);
    }
};

struct RoomSettingsChangedResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.RoomSettingsChangedResponse");

    // Follows the order of ChangeRoomSettingRequest and, like it, holds all four settings, so a
    // receiver can overwrite its own copy without working out which one changed.
    std::uint8_t NewMode = 0;
    std::uint8_t NewLanguage = 0;
    std::uint8_t NewSpeed = 0;
    bool NewLobbyIsPrivate = false;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("NewMode", self.NewMode);
        visit("NewLanguage", self.NewLanguage);
        visit("NewSpeed", self.NewSpeed);
        visit("NewLobbyIsPrivate", self.NewLobbyIsPrivate);
    }
};

struct StartCountdownResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.StartCountdownResponse");

    std::int32_t Countdown = 0;
    std::string FirstWordPart;
    std::uint8_t TargetLength = 0;
    std::int32_t Timer = 0;
    // Entries have the same type as Player::Id. The length comes from the message and may be 0, so
    // a handler checks for an empty array before it takes the first entry.
    IntArray OrderOfPlayers;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("Countdown", self.Countdown);
        visit("FirstWordPart", self.FirstWordPart);
        visit("TargetLength", self.TargetLength);
        visit("Timer", self.Timer);
        visit("OrderOfPlayers", self.OrderOfPlayers);
    }
};

struct SubmitWordResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.SubmitWordResponse");

    // Comes first but does not decide what follows: Visit has no conditions, so the identifiers
    // and the word are written and read whatever value this has.
    std::uint8_t FailType = 0;
    std::int32_t Id = 0;
    std::int32_t SenderId = 0;
    std::string Word;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("FailType", self.FailType);
        // Id and SenderId are neighbours of the same type; swapping these calls on one side would
        // exchange them without an error.
        visit("Id", self.Id);
        visit("SenderId", self.SenderId);
        visit("Word", self.Word);
    }
};

struct TurnChangedResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.TurnChangedResponse");

    std::int32_t Id = 0;
    // Signed and not range-checked by this type, so a handler that uses it to index an array has
    // to rule out negative values as well as those past the end.
    std::int32_t Index = 0;
    std::string NewWordPart;
    std::uint8_t TargetLength = 0;
    std::int32_t Timer = 0;
    std::int16_t Round = 0;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("Id", self.Id);
        visit("Index", self.Index);
        // The word part, target length and timer come in the same order and types as in
        // StartCountdownResponse, though the first of them has another name there.
        visit("NewWordPart", self.NewWordPart);
        visit("TargetLength", self.TargetLength);
        visit("Timer", self.Timer);
        visit("Round", self.Round);
    }
};

struct UnlockAvatarResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.UnlockAvatarResponse");

    std::int32_t EmeraldCount = 0;
    std::string UnlockedAvatar;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("EmeraldCount", self.EmeraldCount);
        visit("UnlockedAvatar", self.UnlockedAvatar);
    }
};

struct UpdatePlayerInfoResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.UpdatePlayerInfoResponse");

    std::int32_t Id = 0;
    std::int16_t AvatarId = 0;
    // A float like Player::Experience, so it can be copied there without conversion; the level
    // then follows from Player::Level.
    float Experience = 0.0f;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("Id", self.Id);
        visit("AvatarId", self.AvatarId);
        visit("Experience", self.Experience);
    }
};

struct UpdateUserData {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.UpdateUserData");

    std::int32_t Id = 0;
    // Coin and Emerald are single bytes, while the counts in LoginResponse are int32_t. Assigning
    // 300 here would keep 300 - 256 = 44, so the sender must stay within 255. XP below is an
    // int16_t and ends at 32767.
    std::uint8_t Coin = 0;
    std::uint8_t Emerald = 0;
    std::int16_t XP = 0;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("Id", self.Id);
        visit("Coin", self.Coin);
        visit("Emerald", self.Emerald);
        visit("XP", self.XP);
    }
};

struct WordUpdateResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.WordUpdateResponse");

    // There is no player identifier beside the word, so the packet itself does not say whose word
    // it is.
    std::string Word;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("Word", self.Word);
    }
};

struct CountdownCompleteResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.CountdownCompleteResponse");

    // An int array like OrderOfPlayers, and like it possibly empty; no record kind has to be
    // registered to decode it.
    IntArray PlayersInLobby;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("PlayersInLobby", self.PlayersInLobby);
    }
};

struct PlayerStatResponse {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Response.PlayerStatResponse");

    std::int16_t Diamond = 0;
    std::string UnlockedAvatar;
    // An int32_t, while ClaimDay in LoginResponse is an int16_t. Copying from here to there
    // narrows the value: 40000 would become 40000 - 65536 = -25536.
    std::int32_t BonusDay = 0;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        // Diamond is an int16_t and the first property; widening it on one side alone would shift
        // where the string after it is read.
        visit("Diamond", self.Diamond);
        visit("UnlockedAvatar", self.UnlockedAvatar);
        visit("BonusDay", self.BonusDay);
    }
};

} // namespace TazmerinServer::Common::Packets::Response
