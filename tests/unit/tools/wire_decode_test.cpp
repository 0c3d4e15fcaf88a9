// Messages to JSON lines: every packet of a message in order, the line layout, text and float
// fidelity, and stopping cleanly at unknown or incomplete packets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "protocol/packet_catalog.h"
#include "protocol/packet_codec.h"
#include "support/bytes.h"
#include "tools/wire/hex.h"
#include "tools/wire/json_line.h"
#include "tools/wire/message_dissector.h"
#include "tools/wire/packet_types.h"

namespace Tazmerin::Tools {
namespace {

using namespace TazmerinServer::Common::Packets::Request;
using namespace TazmerinServer::Common::Packets::Response;
using TazmerinServer::Common::DecodeStatus;
using TazmerinServer::Common::PacketCodec;
using TazmerinServer::Common::Player;
using Testing::Bytes;
using Testing::Concat;
using Testing::Little;
using Testing::WireString;

// Encodes the packets one after another and joins their bytes without any separator or length
// between them, which is how a message with several packets looks on the wire. The braced list
// evaluates its elements from left to right, so the bytes follow the argument order.
template <class... Packets>
Bytes Message(const Packets&... packets)
{
    PacketCodec codec;
    return Concat({codec.Encode(packets)...});
}

// Renders each dissected packet on its own, so a test can compare whole lines, including the order
// of the keys and the spacing. A packet that could not be decoded is not in Packets and gives no
// line here.
std::vector<std::string> Lines(const DissectedMessage& dissected)
{
    std::vector<std::string> lines;
    for (const Json& packet : dissected.Packets) {
        lines.push_back(ToJsonLine(packet));
    }
    return lines;
}

// GoogleTest builds a new fixture object for each test, so no test sees a dissector that another
// one has used.
class Dissect : public ::testing::Test {
protected:
    DissectedMessage Run(const Bytes& message) { return _dissector.Dissect(message); }

private:
    MessageDissector _dissector;
};

// The five packets cover an int, a UTF-8 string, a packet with no properties at all, an array of
// records and an array of ints. The empty second leaderboard record shows that default values are
// printed rather than left out.
TEST_F(Dissect, PrintsEveryPacketOfAMessageInOrder)
{
    const DissectedMessage dissected = Run(Message(
        KickPlayerRequest{.Id = 5}, ChatMessageResponse{.Id = 3, .Message = "Merhaba dünya, ığüşöçİ"},
        GameStartResponse{},
        LeaderboardResponse{.LeaderboardData = {{.DisplayName = "Ece", .WinCount = 4, .CoinCount = -1, .AvatarID = 2},
                                                {}}},
        StartCountdownResponse{.Countdown = 3, .FirstWordPart = "ka", .TargetLength = 5, .Timer = 10,
                               .OrderOfPlayers = {2, 1}}));

    EXPECT_EQ(dissected.Status, DecodeStatus::Ok);
    EXPECT_EQ(dissected.Error, "");
    // ElementsAre checks the number of lines as well as their order, so an extra or a missing
    // packet fails too.
    EXPECT_THAT(Lines(dissected), ::testing::ElementsAre(
        R"({"type": "KickPlayerRequest", "Id": 5})",
        R"({"type": "ChatMessageResponse", "Id": 3, "Message": "Merhaba dünya, ığüşöçİ"})",
        R"({"type": "GameStartResponse"})",
        R"({"type": "LeaderboardResponse", "LeaderboardData": [{"DisplayName": "Ece", "WinCount": 4, "CoinCount": -1, "AvatarID": 2}, )"
        R"({"DisplayName": "", "WinCount": 0, "CoinCount": 0, "AvatarID": 0}]})",
        R"({"type": "StartCountdownResponse", "Countdown": 3, "FirstWordPart": "ka", "TargetLength": 5, "Timer": 10, "OrderOfPlayers": [2, 1]})"));
}

// A nested record becomes an object without a "type" key of its own, since only the packet on the
// outside carries one. Unset fields still appear: an empty array prints as [], an unset bool as
// false and an unset byte as the number 0.
TEST_F(Dissect, RecordsAreObjectsByFieldName)
{
    Player player;
    player.Id = 9;
    player.UserName = "Öz";
    player.AvatarId = 2;
    player.GameLoaded = true;
    player.CrownCount = 1;
    player.Experience = 250.5f;
    JoinRoomResponse joined;
    joined.RoomCode = "AB";
    joined.HostId = 9;
    const DissectedMessage dissected = Run(Message(PlayerJoinedResponse{.Player = player}, joined));
    EXPECT_THAT(Lines(dissected), ::testing::ElementsAre(
        R"({"type": "PlayerJoinedResponse", "Player": {"Id": 9, "UserName": "Öz", "AvatarId": 2, "GameLoaded": true, "CrownCount": 1, "Experience": 250.5}})",
        R"({"type": "JoinRoomResponse", "RoomCode": "AB", "RoomTitle": "", "GameMode": 0, "GameType": 0, "GameLanguage": 0, "GameSpeed": 0, "IsPrivate": false, "HostId": 9, "Players": []})"));
}

// The input literal is split before the letter e because a hex escape takes every hex digit that
// follows it: "\x01e" would be a single escape instead of the control character and a letter.
TEST_F(Dissect, EscapesTextAsJsonRequiresAndRepairsBadUtf8)
{
    // Quote, backslash, newline, a control character, then a lone continuation byte.
    const Bytes message = Concat({Little(ChatMessageRequest::TypeId, 8), WireString("a\"b\\c\nd\x01" "e\x80")});
    EXPECT_THAT(Lines(Run(message)),
                ::testing::ElementsAre(R"({"type": "ChatMessageRequest", "Message": "a\"b\\c\nd\u0001e�"})"));
}

// A packet carries no length, so once an identifier is unknown there is no telling where the next
// packet begins. The GameStartResponse at the end is well formed and must still not be printed.
TEST_F(Dissect, StopsAtAnUnknownIdentifierAfterPrintingThePacketsBefore)
{
    const std::uint64_t unknown = 0x0123456789abcdefull;
    const Bytes message = Concat({Message(KickPlayerRequest{.Id = 5}), Little(unknown, 8), Little(7, 4),
                                  Message(GameStartResponse{})});
    const DissectedMessage dissected = Run(message);
    EXPECT_EQ(dissected.Status, DecodeStatus::UndefinedPacket);
    EXPECT_THAT(Lines(dissected), ::testing::ElementsAre(R"({"type": "KickPlayerRequest", "Id": 5})"));
    // The offset is where the unknown identifier starts: the KickPlayerRequest before it takes 8
    // bytes of identifier and 4 of int, which makes 12. The identifier itself is reported in
    // decimal.
    EXPECT_THAT(dissected.Error, ::testing::HasSubstr("undefined packet " + std::to_string(unknown) + " at byte 12"));
}

// One message that ends too early, with the number of whole packets that come before the break.
struct TruncatedCase {
    std::string label;
    Bytes message;
    std::size_t packetsBefore;
};

// GoogleTest finds this overload through the namespace of the type and prints the label as the
// test's parameter instead of a dump of the struct's bytes.
void PrintTo(const TruncatedCase& value, std::ostream* out) { *out << value.label; }

class DissectTruncated : public ::testing::TestWithParam<TruncatedCase> {
protected:
    MessageDissector dissector;
};

// The incomplete packet itself must not show up in Packets, not even with the properties that were
// read before the data ran out.
TEST_P(DissectTruncated, IsAnErrorAfterThePacketsBefore)
{
    const DissectedMessage dissected = dissector.Dissect(GetParam().message);
    EXPECT_EQ(dissected.Status, DecodeStatus::Truncated);
    EXPECT_EQ(dissected.Packets.size(), GetParam().packetsBefore);
    EXPECT_NE(dissected.Error, "");
}

// Works on its own copy, so the argument stays whole. The number of dropped bytes must not exceed
// the size, because the unsigned subtraction would wrap around.
Bytes Cut(Bytes bytes, std::size_t dropped)
{
    bytes.resize(bytes.size() - dropped);
    return bytes;
}

// The cases break off in different places: inside a value (11 of 12 bytes), inside an identifier
// (3 of 8 bytes), and after a length or count that promises more than is left. In the last case
// the count is 3, which needs 12 bytes, but only 4 follow.
INSTANTIATE_TEST_SUITE_P(Messages, DissectTruncated, ::testing::Values(
    TruncatedCase{"int cut short", Cut(Message(KickPlayerRequest{.Id = 5}), 1), 0},
    TruncatedCase{"identifier cut short", Concat({Message(KickPlayerRequest{}), {0xe9, 0x75, 0xd2}}), 1},
    TruncatedCase{"string longer than the message",
                  Concat({Little(ChatMessageRequest::TypeId, 8), Little(1000, 4), {0x68, 0x69}}), 0},
    TruncatedCase{"player count beyond the message",
                  Concat({Message(GameStartResponse{}), Little(PlayersInRoomResponse::TypeId, 8), {0xff, 0xff},
                          Little(1, 4)}), 1},
    TruncatedCase{"int array count beyond the message",
                  Concat({Little(CountdownCompleteResponse::TypeId, 8), {0x03, 0x00}, Little(1, 4)}), 0}));

// A float goes out as the shortest text that reads back as the same float, and comes back from
// that text to the same bytes.
struct FloatCase {
    float value;
    // The value exactly as it stands in the JSON line, so the infinities and NaN include their
    // quotes.
    std::string_view text;
};

void PrintTo(const FloatCase& value, std::ostream* out) { *out << value.text; }

class FloatText : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FloatText, IsShortAndRoundTrips)
{
    MessageDissector dissector;
    const Bytes message = Message(UpdatePlayerInfoResponse{.Id = 1, .AvatarId = 2, .Experience = GetParam().value});
    // at(0) throws if nothing was decoded, so a failed dissection ends the test here instead of
    // reading past an empty list.
    const std::string line = ToJsonLine(dissector.Dissect(message).Packets.at(0));
    EXPECT_EQ(line, R"({"type": "UpdatePlayerInfoResponse", "Id": 1, "AvatarId": 2, "Experience": )" +
                        std::string(GetParam().text) + "}");

    // The type goes to the encoder as a separate argument, and a key that is not a property of the
    // packet is refused, so "type" has to go before encoding.
    Json properties = ParseJson(line);
    properties.erase("type");
    // Comparing bytes is stricter than comparing floats: 0.0 and -0.0 are equal as floats, and NaN
    // is not even equal to itself.
    EXPECT_EQ(ToHex(EncodePacketJson("UpdatePlayerInfoResponse", properties)), ToHex(message));
}

// Whole numbers keep a ".0", and very large or small values use an exponent. The smallest denormal
// is about 1.4e-45, yet "1e-45" is enough because no other float is nearer to it. JSON has no
// number for the infinities and NaN, so these are written as strings.
INSTANTIATE_TEST_SUITE_P(Values, FloatText, ::testing::Values(
    FloatCase{0.0f, "0.0"}, FloatCase{-0.0f, "-0.0"}, FloatCase{1.0f, "1.0"}, FloatCase{0.1f, "0.1"},
    FloatCase{-123.456f, "-123.456"}, FloatCase{16777216.0f, "16777216.0"}, FloatCase{1e20f, "1e+20"},
    FloatCase{std::numeric_limits<float>::max(), "3.4028235e+38"}, FloatCase{-std::numeric_limits<float>::max(), "-3.4028235e+38"},
    FloatCase{std::numeric_limits<float>::denorm_min(), "1e-45"},
    // The shortest text of this float would read back as its neighbour through a double, so its
    // exact value is written instead.
    FloatCase{std::bit_cast<float>(0x15ae43fdu), "7.038530691851209e-26"},
    FloatCase{std::numeric_limits<float>::infinity(), R"("Infinity")"},
    FloatCase{-std::numeric_limits<float>::infinity(), R"("-Infinity")"},
    FloatCase{std::numeric_limits<float>::quiet_NaN(), R"("NaN")"}));

} // namespace
} // namespace Tazmerin::Tools
