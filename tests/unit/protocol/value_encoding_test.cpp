// Byte-exact encodings of every value kind, and the sizes of requests that the server relies on.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "protocol/packet_catalog.h"
#include "protocol/packet_codec.h"
#include "support/bytes.h"

namespace TazmerinServer::Common {
namespace {

using namespace Packets::Request;
using namespace Packets::Response;
using Tazmerin::Testing::Bytes;
using Tazmerin::Testing::Concat;
using Tazmerin::Testing::Hex;
using Tazmerin::Testing::Little;
using Tazmerin::Testing::Text;
using Tazmerin::Testing::WireString;

// One row of the byte-exact table. The packet's type is hidden inside `encode`, so rows for
// unrelated packets fit one parameter type. The identifier is taken from the packet class, so a
// row checks that the codec writes it, not which value it has; the property bytes are spelled out
// by hand.
struct EncodeCase {
    std::string label;
    std::function<Bytes(PacketCodec&)> encode;
    std::uint64_t typeId;
    Bytes properties; // what must follow the 8-byte identifier
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failing case would be printed as raw object bytes.
void PrintTo(const EncodeCase& value, std::ostream* out) { *out << value.label; }

class EncodesAs : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodesAs, IdentifierThenPropertiesInOrder)
{
    PacketCodec codec;
    // The identifier takes eight little-endian bytes and the properties follow with nothing
    // between them. Both sides are compared as hexadecimal text, so a failure shows the bytes.
    const Bytes expected = Concat({Little(GetParam().typeId, 8), GetParam().properties});
    EXPECT_EQ(Hex(GetParam().encode(codec)), Hex(expected));
}

template <class P>
EncodeCase Case(std::string label, P packet, Bytes properties)
{
    // The lambda holds its own copy of the packet, because the cases are built before any test
    // runs and the argument is gone by then.
    return {std::move(label), [packet](PacketCodec& codec) { return codec.Encode(packet); }, P::TypeId,
            std::move(properties)};
}

// Numbers are little-endian: -2 is 0xfffffffe and becomes fe ff ff ff, and 258 is 0x0102 and
// becomes 02 01. A string has a four-byte length in front, an array or list a two-byte count. The
// float 1.5 is 0x3fc00000, so its bytes are 00 00 c0 3f.
INSTANTIATE_TEST_SUITE_P(Kinds, EncodesAs, ::testing::Values(
    Case("no properties", GameStartRequest{}, {}),
    Case("int", KickPlayerRequest{.Id = 5}, {0x05, 0x00, 0x00, 0x00}),
    Case("negative int", KickPlayerRequest{.Id = -2}, {0xfe, 0xff, 0xff, 0xff}),
    Case("int max", GiftPlayerRequest{.TargetId = std::numeric_limits<std::int32_t>::max()}, {0xff, 0xff, 0xff, 0x7f}),
    Case("short", UnlockAvatarRequest{.Id = 258}, {0x02, 0x01}),
    Case("negative short", UpdatePlayerInfoRequest{.AvatarId = -1}, {0xff, 0xff}),
    Case("byte", QuickGameRequest{.Language = 255}, {0xff}),
    Case("bools", PlayerStatRequest{.CreateRoom = true, .JoinRoom = false, .UnlockBox = true, .ClaimedDailyBonus = false},
         {0x01, 0x00, 0x01, 0x00}),
    Case("string", ChatMessageRequest{.Message = "hi"}, {0x02, 0x00, 0x00, 0x00, 0x68, 0x69}),
    Case("empty string", SubmitWordRequest{.Word = ""}, {0x00, 0x00, 0x00, 0x00}),
    // The prefix counts UTF-8 bytes: five letters, ten bytes.
    Case("turkish string", WordChangeRequest{.Word = "\xC3\x87\xC4\x9E\xC4\xB0\xC5\x9E\xC3\x9C"},
         Concat({{0x0a, 0x00, 0x00, 0x00}, Text("\xC3\x87\xC4\x9E\xC4\xB0\xC5\x9E\xC3\x9C")})),
    Case("byte then string", SuggestWordRequest{.Language = 1, .Word = "ev"}, Concat({{0x01}, WireString("ev")})),
    Case("float", UpdatePlayerInfoResponse{.Id = 1, .AvatarId = 3, .Experience = 1.5f},
         {0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0xc0, 0x3f}),
    Case("empty int array", CountdownCompleteResponse{}, {0x00, 0x00}),
    Case("int array", CountdownCompleteResponse{.PlayersInLobby = {1, -1}},
         {0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff}),
    Case("player record", PlayerJoinedResponse{.Player = [] {
             // The record is written as id, name, avatar, loaded flag, crowns and experience: 4 +
             // (4 + 3) + 2 + 1 + 4 + 4 = 22 bytes for these values.
             Player p;
             p.Id = 7;
             p.UserName = "Ada";
             p.AvatarId = 2;
             p.GameLoaded = true;
             p.CrownCount = 3;
             // As a float this is 0x42c80000, which gives the final bytes 00 00 c8 42.
             p.Experience = 100.0f;
             p.Score = 99; // never on the wire
             return p;
         }()},
         Concat({Little(7, 4), WireString("Ada"), Little(2, 2), {0x01}, Little(3, 4), {0x00, 0x00, 0xc8, 0x42}})),
    Case("lobby array", LobbiesQueryResponse{.Lobbies = {LobbyInfo{.Title = "T", .Code = "ABCDE", .PlayerCount = 4,
                                                                   .Language = 1, .Mode = 2, .GameType = 1}}},
         Concat({{0x01, 0x00}, WireString("T"), WireString("ABCDE"), Little(4, 4), {0x01, 0x02, 0x01}})),
    Case("leaderboard list", LeaderboardResponse{.LeaderboardData = {LeaderboardData{.DisplayName = "Zeynep",
                                                 .WinCount = 12, .CoinCount = 3400, .AvatarID = 9}}},
         Concat({{0x01, 0x00}, WireString("Zeynep"), Little(12, 2), Little(3400, 4), Little(9, 2)}))));

// A row that pins only the total length, identifier included, and leaves the contents to the table
// above.
struct SizeCase {
    std::string label;
    std::function<Bytes(PacketCodec&)> encode;
    std::size_t size;
};

void PrintTo(const SizeCase& value, std::ostream* out) { *out << value.label; }

class RequestSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(RequestSize, IsExact)
{
    PacketCodec codec;
    EXPECT_EQ(GetParam().encode(codec).size(), GetParam().size);
}

template <class P>
SizeCase Size(P packet, std::size_t size)
{
    return {std::string(P::TypeName), [packet](PacketCodec& codec) { return codec.Encode(packet); }, size};
}

// A request without properties is its 8-byte identifier alone. CreateRoomRequest has six
// properties in the six bytes after it, 14 in all; LoginRequest with an empty name is 8 + 4 + (4 +
// 32) = 48.
INSTANTIATE_TEST_SUITE_P(Requests, RequestSize, ::testing::Values(
    Size(GameStartRequest{}, 8), Size(GetLobbiesRequest{}, 8), Size(LeaderboardRequest{}, 8),
    Size(LoadingCompleteRequest{}, 8), Size(LogoutRequest{}, 8), Size(UnlockedAvatarsRequest{}, 8),
    Size(LeaveRoomRequest{}, 12),
    Size(CreateRoomRequest{.GameMode = 2, .GameType = 1, .GameLanguage = 4, .GameSpeed = 1, .IsPrivate = true,
                           .IsMobile = false}, 14),
    // A password digest is 32 hexadecimal digits: a 36-byte string on the wire.
    Size(LoginRequest{.UserName = "", .Password = "0123456789abcdef0123456789abcdef"}, 8 + 4 + 36)));

// The limit counts UTF-16 units, not bytes. Keeping just one unit of the emoji would leave half a
// surrogate pair, which has no valid UTF-8 form, so the cut falls before the whole character.
TEST(StringEncoding, PacketPropertyIsCutToTheLimitAtACodePoint)
{
    PacketCodec codec;
    // 32,766 ASCII units followed by an emoji (two units) would be 32,768: the emoji is left out.
    const std::string text = std::string(32766, 'a') + "\xF0\x9F\x98\x80";
    const Bytes bytes = codec.Encode(ChatMessageRequest{.Message = text});
    ASSERT_EQ(bytes.size(), 8u + 4u + 32766u);
    // The length prefix has to describe the text after the cut. With the original 32,770 bytes in
    // it, a reader would run past the end of the packet.
    EXPECT_EQ(Hex(Bytes(bytes.begin() + 8, bytes.begin() + 12)), Hex(Little(32766, 4)));
}

// The name is longer than the limit of the test above and still goes out whole: 40,004 bytes with
// its prefix, in a packet of 40,027.
TEST(StringEncoding, RecordStringsAreNotLimited)
{
    PacketCodec codec;
    Player player;
    player.UserName = std::string(40000, 'n');
    const Bytes bytes = codec.Encode(PlayerJoinedResponse{.Player = player});
    EXPECT_EQ(bytes.size(), 8u + 4u + (4u + 40000u) + 2u + 1u + 4u + 4u);
}

// One codec encodes twice, the second time with more data. If the first result shared storage with
// the codec, the later packet would change its size or its bytes.
TEST(CodecBuffer, EncodesAreIndependentCopies)
{
    PacketCodec codec;
    const Bytes first = codec.Encode(KickPlayerRequest{.Id = 1});
    const Bytes second = codec.Encode(ChatMessageRequest{.Message = "longer than the first"});
    EXPECT_EQ(first.size(), 12u);
    EXPECT_EQ(first[8], 0x01);
    EXPECT_EQ(second.size(), 8u + 4u + 21u);
}

} // namespace
} // namespace TazmerinServer::Common
