// Packets from JSON: the bytes follow the wire rules, and input the wire cannot carry is refused
// with an error that names the property.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "protocol/type_identifier.h"
#include "support/bytes.h"
#include "tools/wire/hex.h"
#include "tools/wire/packet_types.h"

namespace Tazmerin::Tools {
namespace {

using Testing::Bytes;
using Testing::Concat;
using Testing::Repeat;
using Testing::Little;
using Testing::Text;
using Testing::WireString;

// These prefixes end in a dot, so a type name can be appended directly to give the full name from
// which the identifier is computed.
constexpr std::string_view kRequest = "TazmerinServer.Common.Packets.Request.";
constexpr std::string_view kResponse = "TazmerinServer.Common.Packets.Response.";
constexpr std::string_view kCommon = "TazmerinServer.Common.";

// Parsing and encoding both happen in this call, so a refusal case sees malformed JSON and
// unsuitable values through the same helper.
std::vector<std::uint8_t> Encode(std::string_view type, std::string_view json)
{
    return EncodePacketJson(type, ParseJson(json));
}

// The views point at string literals, which live as long as the program, so copying a case is
// harmless.
struct EncodeCase {
    // Used only to work out the expected identifier; the encoder is given the short type name
    // alone.
    std::string_view nameSpace;
    std::string_view type;
    std::string_view json;
    Bytes properties; // what follows the 8-byte identifier
};

void PrintTo(const EncodeCase& value, std::ostream* out) { *out << value.type << ' ' << value.json; }

class EncodesJson : public ::testing::TestWithParam<EncodeCase> {};

// The expected identifier is computed from the full name instead of being read from the packet
// type, so a type registered under the wrong namespace would fail here. It comes first, as 8
// little-endian bytes.
TEST_P(EncodesJson, AsIdentifierThenPropertiesInWireOrder)
{
    const EncodeCase& c = GetParam();
    const std::string fullName = std::string(c.nameSpace) + std::string(c.type);
    const Bytes expected = Concat({Little(TazmerinServer::Common::TypeIdentifier(fullName), 8), c.properties});
    // Hex strings make a mismatch readable, because the failure shows both packets byte by byte.
    EXPECT_EQ(ToHex(Encode(c.type, c.json)), ToHex(expected));
}

// Numbers are little-endian: the short -2 is fe ff, and the float 1.5, 0x3fc00000, is 00 00 c0 3f.
// Strings have a four-byte length prefix and arrays a two-byte count. A property absent from the
// JSON is still written with its default, so LeaveRoomRequest from {} has four zero bytes, and the
// single zero after "ka" is the TargetLength left out. A null string is written as an empty one,
// and 5.0 passes as an int because it has no fraction.
INSTANTIATE_TEST_SUITE_P(Packets, EncodesJson, ::testing::Values(
    EncodeCase{kRequest, "KickPlayerRequest", R"({"Id": 5})", {0x05, 0x00, 0x00, 0x00}},
    EncodeCase{kRequest, "ChatMessageRequest", R"({"Message": "hi"})", {0x02, 0x00, 0x00, 0x00, 0x68, 0x69}},
    // Identifier, four bytes, two bools: 14 bytes.
    EncodeCase{kRequest, "CreateRoomRequest",
               R"({"GameMode": 1, "GameType": 1, "GameLanguage": 4, "GameSpeed": 2, "IsPrivate": true, "IsMobile": false})",
               {0x01, 0x01, 0x04, 0x02, 0x01, 0x00}},
    EncodeCase{kRequest, "CreateRoomRequest", "{}", {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    // Properties in wire order whatever their order in the JSON; the digest is a 36-byte string.
    EncodeCase{kRequest, "LoginRequest", R"({"Password": "5f4dcc3b5aa765d61d8327deb882cf99", "UserName": "ayşe"})",
               Concat({{0x05, 0x00, 0x00, 0x00, 0x61, 0x79, 0xc5, 0x9f, 0x65},
                       WireString("5f4dcc3b5aa765d61d8327deb882cf99")})},
    EncodeCase{kRequest, "GameStartRequest", "{}", {}},
    EncodeCase{kRequest, "LeaveRoomRequest", "{}", {0x00, 0x00, 0x00, 0x00}},
    // The prefix counts UTF-8 bytes: eight letters, ten bytes.
    EncodeCase{kRequest, "ChatMessageRequest", R"({"Message": "Günaydın"})",
               Concat({{0x0a, 0x00, 0x00, 0x00}, Text("G\xC3\xBCnayd\xC4\xB1n")})},
    EncodeCase{kRequest, "ChatMessageRequest", R"({"Message": null})", {0x00, 0x00, 0x00, 0x00}},
    EncodeCase{kRequest, "RegisterRequest", R"({"AvatarId": -2})",
               {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xfe, 0xff}},
    EncodeCase{kRequest, "UnlockAvatarRequest", R"({"Id": 32767})", {0xff, 0x7f}},
    EncodeCase{kRequest, "QuickGameRequest", R"({"Language": 255})", {0xff}},
    EncodeCase{kRequest, "GiftPlayerRequest", R"({"TargetId": -2147483648})", {0x00, 0x00, 0x00, 0x80}},
    EncodeCase{kRequest, "KickPlayerRequest", R"({"Id": 5.0})", {0x05, 0x00, 0x00, 0x00}},
    EncodeCase{kRequest, "UpdateDisplayNameResponse", R"({"DisplayName": "x", "EmeraldCount": 2})",
               {0x01, 0x00, 0x00, 0x00, 0x78, 0x02, 0x00, 0x00, 0x00}},
    EncodeCase{kCommon, "PlayerConnectionResponse", R"({"Id": 1})", {0x01, 0x00, 0x00, 0x00}},
    EncodeCase{kResponse, "UpdatePlayerInfoResponse", R"({"Id": 7, "AvatarId": 3, "Experience": 1.5})",
               {0x07, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0xc0, 0x3f}},
    EncodeCase{kResponse, "UpdatePlayerInfoResponse", R"({"Experience": "-Infinity"})",
               {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0xff}},
    EncodeCase{kResponse, "StartCountdownResponse",
               R"({"Countdown": 3, "FirstWordPart": "ka", "Timer": 10, "OrderOfPlayers": [4, -1]})",
               Concat({Little(3, 4), WireString("ka"), {0x00}, Little(10, 4), {0x02, 0x00}, Little(4, 4),
                       {0xff, 0xff, 0xff, 0xff}})},
    EncodeCase{kResponse, "CountdownCompleteResponse", R"({"PlayersInLobby": []})", {0x00, 0x00}},
    EncodeCase{kResponse, "JoinRoomResponse",
               R"({"RoomCode": "AB", "HostId": 9, "Players": [{"Id": 9, "UserName": "Öz", "AvatarId": 2,
                   "GameLoaded": true, "CrownCount": 1, "Experience": 250}]})",
               Concat({WireString("AB"), WireString(""), {0x00, 0x00, 0x00, 0x00, 0x00}, Little(9, 4), {0x01, 0x00},
                       Little(9, 4), WireString("\xC3\x96z"), {0x02, 0x00, 0x01}, Little(1, 4),
                       {0x00, 0x00, 0x7a, 0x43}})},
    EncodeCase{kResponse, "PlayerJoinedResponse", R"({"Player": {"UserName": "a"}})",
               Concat({Little(0, 4), WireString("a"), {0x00, 0x00, 0x00}, Little(0, 4), Little(0, 4)})},
    EncodeCase{kResponse, "LeaderboardResponse",
               R"({"LeaderboardData": [{"DisplayName": "a", "WinCount": 1, "CoinCount": 2, "AvatarID": 3}, {}]})",
               Concat({{0x02, 0x00}, WireString("a"), {0x01, 0x00}, Little(2, 4), {0x03, 0x00},
                       WireString(""), {0x00, 0x00}, Little(0, 4), {0x00, 0x00}})},
    EncodeCase{kResponse, "LobbiesQueryResponse",
               R"({"Lobbies": [{"Title": "t", "Code": "C", "PlayerCount": 8, "Language": 1, "Mode": 2, "GameType": 1}]})",
               Concat({{0x01, 0x00}, WireString("t"), WireString("C"), Little(8, 4), {0x01, 0x02, 0x01}})}));

// One input that must be refused, with the text its error has to contain.
struct RefusalCase {
    std::string_view type;
    std::string_view json;
    std::string_view message; // a part of the error
};

void PrintTo(const RefusalCase& value, std::ostream* out) { *out << value.type << ' ' << value.json; }

class RefusesJson : public ::testing::TestWithParam<RefusalCase> {};

// The error is caught by hand because its text has to be checked as well as its type.
TEST_P(RefusesJson, WithAnErrorNamingTheFault)
{
    try {
        // The bytes are of no interest: if the call returns at all, the next line records the
        // failure.
        Encode(GetParam().type, GetParam().json);
        ADD_FAILURE() << "encoded without an error";
    } catch (const PacketJsonError& error) {
        // Only a part of the text is compared, so a case can pin down the path and the fault
        // without repeating the whole message.
        EXPECT_THAT(error.what(), ::testing::HasSubstr(GetParam().message));
    }
}

// Errors name the place by its path, with array positions counted from 0: the second player is
// Players[1]. Type and property names are case-sensitive, so "AvatarId" is refused where the
// record spells it AvatarID. Range cases sit just past the limit, such as 2147483648 for an int.
// 18446744073709551616 is 2 to the power of 64, too big for any 64-bit integer, and must still be
// reported as out of range. By contrast, 1e999 does not even fit a double and counts as malformed
// JSON.
INSTANTIATE_TEST_SUITE_P(Input, RefusesJson, ::testing::Values(
    RefusalCase{"NoSuchRequest", "{}", R"(unknown packet type "NoSuchRequest")"},
    RefusalCase{"kickplayerrequest", "{}", "unknown packet type"},
    RefusalCase{"KickPlayerRequest", R"({"Id": 5)", "malformed JSON"},
    RefusalCase{"KickPlayerRequest", R"({"Id": 5} x)", "malformed JSON"},
    RefusalCase{"KickPlayerRequest", R"({"Id": 1e999})", "malformed JSON"},
    RefusalCase{"KickPlayerRequest", R"({"Id": 1, "Id": 2})", R"(the key "Id" appears twice)"},
    RefusalCase{"KickPlayerRequest", "[5]", "KickPlayerRequest: expected an object"},
    RefusalCase{"KickPlayerRequest", R"({"Idd": 5})", R"(KickPlayerRequest: no property named "Idd" (properties: Id))"},
    RefusalCase{"GameStartRequest", R"({"Id": 5})", "(it has no properties)"},
    RefusalCase{"JoinRoomResponse", R"({"Players": [{}, {"Name": "x"}]})",
                R"(JoinRoomResponse.Players[1]: no property named "Name")"},
    RefusalCase{"KickPlayerRequest", R"({"Id": "5"})", R"(KickPlayerRequest.Id: expected an int, got string "5")"},
    RefusalCase{"KickPlayerRequest", R"({"Id": 1.5})", "KickPlayerRequest.Id: expected an integer (an int)"},
    RefusalCase{"CreateRoomRequest", R"({"IsPrivate": 1})", "CreateRoomRequest.IsPrivate: expected a bool"},
    RefusalCase{"CreateRoomRequest", R"({"GameMode": 300})", "GameMode: 300 is out of range for a byte (0..255)"},
    RefusalCase{"CreateRoomRequest", R"({"GameSpeed": -1})", "GameSpeed: -1 is out of range for a byte"},
    RefusalCase{"UnlockAvatarRequest", R"({"Id": 40000})", "Id: 40000 is out of range for a short (-32768..32767)"},
    RefusalCase{"UnlockAvatarRequest", R"({"Id": -32769})", "out of range for a short"},
    RefusalCase{"KickPlayerRequest", R"({"Id": 2147483648})", "out of range for an int"},
    RefusalCase{"KickPlayerRequest", R"({"Id": 18446744073709551616})", "out of range for an int"},
    RefusalCase{"UpdatePlayerInfoResponse", R"({"Experience": 1e39})", "Experience: 1e+39 is out of range for a float"},
    RefusalCase{"UpdatePlayerInfoResponse", R"({"Experience": -3.4028236e38})", "is out of range for a float"},
    RefusalCase{"UpdatePlayerInfoResponse", R"({"Experience": "fast"})", "Experience: expected a float"},
    RefusalCase{"ChatMessageRequest", R"({"Message": 5})", "ChatMessageRequest.Message: expected a string"},
    RefusalCase{"StartCountdownResponse", R"({"OrderOfPlayers": {"a": 1}})", "OrderOfPlayers: expected an array"},
    RefusalCase{"StartCountdownResponse", R"({"OrderOfPlayers": [1, "x"]})", "OrderOfPlayers[1]: expected an int"},
    RefusalCase{"PlayerJoinedResponse", R"({"Player": 5})", "PlayerJoinedResponse.Player: expected an object"},
    RefusalCase{"LeaderboardResponse", R"({"LeaderboardData": [{"AvatarId": 1}]})",
                R"(no property named "AvatarId" (properties: DisplayName, WinCount, CoinCount, AvatarID))"}));

// The codec would silently cut what goes past these limits; the tool refuses it instead.
TEST(EncodeLimits, ArraysHoldAtMost65535Elements)
{
    // Writes count - 1 elements with a comma and a last one without, since JSON allows no trailing
    // comma. The count must be at least 1, or the subtraction wraps around.
    const auto ints = [](std::size_t count) {
        return R"({"OrderOfPlayers": [)" + Repeat("7,", count - 1) + "7]}";
    };
    // The terms follow the wire order: identifier, Countdown, the length prefix of the empty
    // FirstWordPart, TargetLength, Timer, the array count, then four bytes for each int. That
    // makes 262163 bytes.
    EXPECT_EQ(Encode("StartCountdownResponse", ints(65535)).size(), 8u + 4 + 4 + 1 + 4 + 2 + 4 * 65535);
    // The count has two bytes, and 65536 is the first value that does not fit in them.
    EXPECT_THROW(Encode("StartCountdownResponse", ints(65536)), PacketJsonError);
    // Repeat gives 65535 records and the closing "{}" one more, so this array is also one over the
    // limit. It shows that the limit holds for arrays of records as well as of ints.
    EXPECT_THROW(Encode("PlayersInRoomResponse", R"({"Players": [)" + Repeat("{},", 65535) + "{}]}"),
                 PacketJsonError);
}

// The limit counts UTF-16 units, while the length prefix and the packet size count UTF-8 bytes.
// The tests therefore check both sides of the limit with text where the two agree and with text
// where they differ.
TEST(EncodeLimits, PacketStringsHoldAtMost32767Utf16Units)
{
    // The text goes into the JSON as it is, so it must not contain a quote, a backslash or a
    // control character.
    const auto chat = [](const std::string& text) { return R"({"Message": ")" + text + R"("})"; };
    // Each ASCII letter is one unit and one byte, so the size shows the limit directly.
    EXPECT_EQ(Encode("ChatMessageRequest", chat(Repeat("a", 32767))).size(), 8u + 4 + 32767);
    EXPECT_THROW(Encode("ChatMessageRequest", chat(Repeat("a", 32768))), PacketJsonError);
    // A code point above U+FFFF takes two units: 16383 of them and one more letter fit.
    EXPECT_EQ(Encode("ChatMessageRequest", chat(Repeat("\xF0\x9F\x98\x80", 16383) + "a")).size(), 8u + 4 + 65533);
    // Only 16384 code points, but 32768 units, one too many.
    EXPECT_THROW(Encode("ChatMessageRequest", chat(Repeat("\xF0\x9F\x98\x80", 16384))), PacketJsonError);
}

} // namespace
} // namespace Tazmerin::Tools
