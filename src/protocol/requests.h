// Every request the client can send, with its wire properties in order.
#pragma once

#include <cstdint>
#include <string>

#include "protocol/packet.h"

namespace TazmerinServer::Common::Packets::Request {

// Carries the full set of settings, not just the changed one: no property can be marked as unset,
// so a Speed left at its default goes out as a real 0. The sender fills in the current value of
// whatever it wants to keep. The game type is absent; among the requests, CreateRoomRequest alone
// carries it.
struct ChangeRoomSettingRequest {
    // The identifier depends on this string, namespace included, and the receiver finds the
    // handler by identifier. Editing the string makes this a different packet type to a peer that
    // still uses the old one.
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.ChangeRoomSettingRequest");

    std::uint8_t Mode = 0;
    std::uint8_t Language = 0;
    std::uint8_t Speed = 0;
    bool IsPrivate = false;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        // Mode, Language and Speed share one type, so swapping two of these calls still compiles
        // and still decodes without an error. With Mode 1 and Language 2 sent, a reader with the
        // first two swapped would end up with Mode 2 and Language 1.
        visit("Mode", self.Mode);
        visit("Language", self.Language);
        visit("Speed", self.Speed);
        visit("IsPrivate", self.IsPrivate);
    }
};

struct ChatMessageRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.ChatMessageRequest");

    std::string Message;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("Message", self.Message);
    }
};

struct CheatCodeRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.CheatCodeRequest");

    std::string Code;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("Code", self.Code);
    }
};

struct CreateRoomRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.CreateRoomRequest");

    std::uint8_t GameMode = 0;
    std::uint8_t GameType = 0;
    std::uint8_t GameLanguage = 0;
    std::uint8_t GameSpeed = 0;
    bool IsPrivate = false;
    bool IsMobile = false;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        // The game type sits between mode and language here, while ChangeRoomSettingRequest goes
        // straight from mode to language, so the two lists do not match by position.
        visit("GameMode", self.GameMode);
        visit("GameType", self.GameType);
        visit("GameLanguage", self.GameLanguage);
        visit("GameSpeed", self.GameSpeed);
        visit("IsPrivate", self.IsPrivate);
        visit("IsMobile", self.IsMobile);
    }
};

struct GameStartRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.GameStartRequest");

    // The empty list has to exist: encoding and decoding go through Visit for packets without
    // properties too. The WirePacket concept does not check for it, so leaving it out would show
    // up only where the packet is encoded or subscribed.
    template <class Self, class Visitor>
    static void Visit(Self&, Visitor&) {}
};

// Has the same empty body as GameStartRequest, so the identifier is all that tells the two apart
// on the wire.
struct GetLobbiesRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.GetLobbiesRequest");

    template <class Self, class Visitor>
    static void Visit(Self&, Visitor&) {}
};

struct GiftPlayerRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.GiftPlayerRequest");

    // The giver is not part of the request; GiftPlayerResponse is the packet that names both
    // sides.
    std::int32_t TargetId = 0;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("TargetId", self.TargetId);
    }
};

struct JoinRoomRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.JoinRoomRequest");

    std::string RoomCode;
    bool IsMobile = false;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("RoomCode", self.RoomCode);
        visit("IsMobile", self.IsMobile);
    }
};

// Has the same layout as LeaveRoomRequest, one int32_t. Handlers are looked up by type identifier,
// so a handler of one is never given the other.
struct KickPlayerRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.KickPlayerRequest");

    std::int32_t Id = 0;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("Id", self.Id);
    }
};

struct LeaderboardRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.LeaderboardRequest");

    template <class Self, class Visitor>
    static void Visit(Self&, Visitor&) {}
};

struct LeaveRoomRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.LeaveRoomRequest");

    // Left unset, this goes out as 0, and the receiver cannot tell that from a 0 chosen on
    // purpose.
    std::int32_t Id = 0;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("Id", self.Id);
    }
};

struct LoadingCompleteRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.LoadingCompleteRequest");

    template <class Self, class Visitor>
    static void Visit(Self&, Visitor&) {}
};

struct LoginRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.LoginRequest");

    std::string UserName;
    std::string Password;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        // Two strings in a row: with these calls swapped on one side, the password would arrive as
        // the user name and nothing would report an error.
        visit("UserName", self.UserName);
        visit("Password", self.Password);
    }
};

struct LogoutRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.LogoutRequest");

    template <class Self, class Visitor>
    static void Visit(Self&, Visitor&) {}
};

struct PlayerStatRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.PlayerStatRequest");

    // Four independent flags; the type allows any combination, including none. A sender sets the
    // ones it means on a fresh object, because a reused one would send again the flags set
    // earlier.
    bool CreateRoom = false;
    bool JoinRoom = false;
    bool UnlockBox = false;
    bool ClaimedDailyBonus = false;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("CreateRoom", self.CreateRoom);
        visit("JoinRoom", self.JoinRoom);
        visit("UnlockBox", self.UnlockBox);
        visit("ClaimedDailyBonus", self.ClaimedDailyBonus);
    }
};

struct QuickGameRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.QuickGameRequest");

    std::uint8_t Language = 0;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("Language", self.Language);
    }
};

struct RegisterRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.RegisterRequest");

    std::string UserName;
    std::string Password;
    // Uses the same int16_t as Player::AvatarId and the avatar ids in the other requests, so
    // values pass between them without narrowing.
    std::int16_t AvatarId = 0;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("UserName", self.UserName);
        visit("Password", self.Password);
        visit("AvatarId", self.AvatarId);
    }
};

struct RemoveAccountRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.RemoveAccountRequest");

    std::string Password;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("Password", self.Password);
    }
};

struct SubmitWordRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.SubmitWordRequest");

    std::string Word;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("Word", self.Word);
    }
};

struct SuggestWordRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.SuggestWordRequest");

    std::uint8_t Language = 0;
    std::string Word;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        // The two properties differ in type, so a peer that read them in the opposite order would
        // take the language byte for the start of the string.
        visit("Language", self.Language);
        visit("Word", self.Word);
    }
};

struct UnlockAvatarRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.UnlockAvatarRequest");

    // An int16_t, although the Id of KickPlayerRequest and LeaveRoomRequest is an int32_t. Passing
    // one of those values here could narrow it.
    std::int16_t Id = 0;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("Id", self.Id);
    }
};

struct UnlockedAvatarsRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.UnlockedAvatarsRequest");

    template <class Self, class Visitor>
    static void Visit(Self&, Visitor&) {}
};

struct UpdatePlayerInfoRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.UpdatePlayerInfoRequest");

    std::int16_t AvatarId = 0;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("AvatarId", self.AvatarId);
    }
};

// Holds a single string just as SubmitWordRequest does. Keeping them as two types gives each its
// own handler without a flag in the packet.
struct WordChangeRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.WordChangeRequest");

    std::string Word;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        visit("Word", self.Word);
    }
};

struct UpdateDisplayNameRequest {
    TAZMERIN_PACKET("TazmerinServer.Common.Packets.Request.UpdateDisplayNameRequest");

    std::string DisplayName;

    template <class Self, class Visitor>
    static void Visit(Self& self, Visitor& visit)
    {
        // UpdateDisplayNameResponse also starts with this property, then adds an emerald count.
        visit("DisplayName", self.DisplayName);
    }
};

} // namespace TazmerinServer::Common::Packets::Request
