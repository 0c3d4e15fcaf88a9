// Decoding received messages: dispatch order, reusable objects, limits and malformed input.
#include "protocol/packet_codec.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "protocol/packet_catalog.h"
#include "support/bytes.h"
#include "support/packet_samples.h"

namespace TazmerinServer::Common {
namespace {

using namespace Packets::Response;
using Tazmerin::Testing::Bytes;
using Tazmerin::Testing::Concat;
using Tazmerin::Testing::ExpectSample;
using Tazmerin::Testing::Little;
using Tazmerin::Testing::Repeat;
using Tazmerin::Testing::Sample;
using Tazmerin::Testing::Text;
using Tazmerin::Testing::WireString;

// A packet starts with its type identifier, eight bytes with the lowest first, and its properties
// follow directly.
Bytes Id(std::uint64_t typeId) { return Little(typeId, 8); }

// A codec set up the way the client sets up its own, recording what reaches the handlers.
class ClientCodec : public ::testing::Test {
protected:
    ClientCodec() : codec([this](const std::string& line) { errors.push_back(line); })
    {
        // Packets that carry records decode only if the kind of record is registered; without
        // these lines they would end as UnregisteredRecord.
        codec.RegisterRecord<Player>();
        codec.RegisterRecord<LobbyInfo>();
        codec.RegisterRecord<LeaderboardData>();
        // Most handlers add a line to calls, so a test can compare what was called, in which order
        // and with which values, in one step. CountdownCompleteResponse is left without a handler
        // on purpose of one test below, so subscribing to it here would break that test.
        codec.Subscribe<PlayerConnectionResponse>([this](const auto& p) { calls.push_back("connection " + std::to_string(p.Id)); });
        codec.Subscribe<KickPlayerResponse>([this](const auto& p) { calls.push_back("kick " + std::to_string(p.Id)); });
        codec.Subscribe<GameStartResponse>([this](const auto&) { calls.push_back("start"); });
        codec.Subscribe<ChatMessageResponse>([this](const auto& p) { calls.push_back("chat " + p.Message); });
        codec.Subscribe<TurnChangedResponse>([this](const auto& p) {
            calls.push_back("turn " + std::to_string(p.Id) + " " + p.NewWordPart + " " + std::to_string(p.Round));
        });
        codec.Subscribe<JoinRoomResponse>([this](const auto& p) {
            // The packet is copied, because the codec reads the next one of this type into the
            // same object.
            joined.push_back(p);
            calls.push_back("join " + p.RoomCode + "/" + p.RoomTitle);
        });
        // Only the address is kept, so that a test can see the codec's own object change when a
        // second leaderboard arrives.
        codec.Subscribe<LeaderboardResponse>([this](const auto& p) { leaderboard = &p; });
        codec.Subscribe<RoomSettingsChangedResponse>([this](const auto& p) { settings = p; });
        codec.Subscribe<PlayerJoinedResponse>([this](const auto& p) { calls.push_back("player " + p.Player.UserName); });
    }

    DecodeResult Decode(const Bytes& message) { return codec.Decode(message); }

    // The codec is constructed before the lists that its callbacks write to, so no callback may
    // run until the constructor's body is reached.
    PacketCodec codec;
    std::vector<std::string> calls;
    std::vector<std::string> errors;
    std::vector<JoinRoomResponse> joined;
    const LeaderboardResponse* leaderboard = nullptr;
    RoomSettingsChangedResponse settings;
};

// Messages are put together by hand and not with Encode, so that decoding is checked against the
// wire layout itself. Only the id, the word part and the round vary; the other values are fixed.
Bytes Turn(int id, std::string_view part, int round)
{
    return Concat({Id(TurnChangedResponse::TypeId), Little(id, 4), Little(0, 4), WireString(part), {0x00},
                   Little(10, 4), Little(round, 2)});
}

// A record has no identifier of its own, since the packet around it tells its kind. The name is
// its four-byte length and its bytes, and the rest is fixed in size, so a player takes 19 bytes
// plus the name: 22 for "Ece".
Bytes PlayerBytes(int id, std::string_view name)
{
    return Concat({Little(id, 4), WireString(name), Little(1, 2), {0x00}, Little(0, 4), Little(0, 4)});
}

// The number of rows goes first, in two bytes, and the rows follow without separators. A row takes
// 12 bytes plus its name, so 13 for "a".
Bytes Board(std::initializer_list<std::string_view> names)
{
    Bytes out = Concat({Id(LeaderboardResponse::TypeId), Little(names.size(), 2)});
    for (const auto name : names) {
        out = Concat({out, WireString(name), Little(1, 2), Little(2, 4), Little(3, 2)});
    }
    return out;
}

TEST_F(ClientCodec, PacketWithoutPropertiesIsItsIdentifierAlone)
{
    const auto result = Decode(Id(GameStartResponse::TypeId));
    EXPECT_EQ(result.Status, DecodeStatus::Ok);
    EXPECT_EQ(calls, (std::vector<std::string>{"start"}));
}

TEST_F(ClientCodec, SeveralPacketsCallTheirHandlersInMessageOrder)
{
    const Bytes message = Concat({Concat({Id(KickPlayerResponse::TypeId), Little(3, 4)}), Id(GameStartResponse::TypeId),
                                  Concat({Id(ChatMessageResponse::TypeId), Little(1, 4), WireString("selam")})});
    EXPECT_EQ(Decode(message).PacketsHandled, 3u);
    EXPECT_EQ(calls, (std::vector<std::string>{"kick 3", "start", "chat selam"}));
}

TEST_F(ClientCodec, TwoPacketsOfOneTypeReuseItsObjectInOrder)
{
    // The handler must run before the next packet is read into the same object. If both were read
    // first, the two lines would show the second turn.
    Decode(Concat({Turn(1, "AR", 1), Turn(2, "KE", 2)}));
    EXPECT_EQ(calls, (std::vector<std::string>{"turn 1 AR 1", "turn 2 KE 2"}));
}

TEST_F(ClientCodec, UndefinedPacketStopsTheMessageAfterTheOnesBeforeIt)
{
    // The wire gives no packet length, so the codec cannot step over a type it does not know, and
    // the game start behind it is lost with it.
    const Bytes message = Concat({Concat({Id(KickPlayerResponse::TypeId), Little(4, 4)}), Id(0x1234),
                                  Id(GameStartResponse::TypeId)});
    const auto result = Decode(message);
    EXPECT_EQ(result.Status, DecodeStatus::UndefinedPacket);
    EXPECT_EQ(result.FailedTypeId, 0x1234u);
    EXPECT_EQ(calls, (std::vector<std::string>{"kick 4"}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("undefined packet"), std::string::npos);

    // The next message decodes normally.
    Decode(Id(GameStartResponse::TypeId));
    EXPECT_EQ(calls.back(), "start");
}

TEST_F(ClientCodec, UnhandledResponseTypesCountAsUndefined)
{
    // The type is a real one with a correct body, but the fixture has no handler for it. The chat
    // message behind it is therefore not reached.
    const Bytes message = Concat({Concat({Id(CountdownCompleteResponse::TypeId), Little(0, 2)}),
                                  Concat({Id(ChatMessageResponse::TypeId), Little(1, 4), WireString("x")})});
    EXPECT_EQ(Decode(message).Status, DecodeStatus::UndefinedPacket);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(errors.size(), 1u);
}

// The number handled serves twice: as the packets the codec reports and as the handler calls the
// fixture recorded.
struct TruncationCase {
    std::string label;
    Bytes message;
    std::size_t handled;
};

void PrintTo(const TruncationCase& value, std::ostream* out) { *out << value.label; }

// ClientCodec already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base.
class TruncatedMessage : public ClientCodec, public ::testing::WithParamInterface<TruncationCase> {};

// A message that ends inside a packet: that packet's handler is not called and an error is logged.
TEST_P(TruncatedMessage, DropsTheIncompletePacketWithoutReadingPastTheEnd)
{
    const auto result = Decode(GetParam().message);
    EXPECT_EQ(result.Status, DecodeStatus::Truncated);
    EXPECT_EQ(result.PacketsHandled, GetParam().handled);
    EXPECT_EQ(calls.size(), GetParam().handled);
    EXPECT_EQ(errors.size(), 1u);
}

// The cases end at different depths: in the identifier, in a number, in a string that claims 100
// bytes and has 2, at a record count with no records behind it, and in a record that lacks its
// last four bytes.
INSTANTIATE_TEST_SUITE_P(Cases, TruncatedMessage, ::testing::Values(
    TruncationCase{"three bytes left for an identifier", Concat({Id(GameStartResponse::TypeId), {0x01, 0x02, 0x03}}), 1},
    TruncationCase{"int cut short", Concat({Id(KickPlayerResponse::TypeId), {0x01, 0x00}}), 0},
    TruncationCase{"string longer than the message", Concat({Id(ChatMessageResponse::TypeId), Little(1, 4), Little(100, 4), Text("ab")}), 0},
    TruncationCase{"65535 records claimed in 20 bytes",
                   Concat({Id(JoinRoomResponse::TypeId), Little(0, 4), Little(0, 4), {0, 0, 0, 0, 0}, Little(0, 4), {0xff, 0xff}}), 0},
    TruncationCase{"last field of a record missing",
                   Concat({Id(PlayerJoinedResponse::TypeId), Little(1, 4), WireString("a"), Little(1, 2), {0x00}, Little(0, 4)}), 0},
    TruncationCase{"leaderboard row cut", [] {
                       // Two rows of 13 bytes lose their last byte. The first row is still whole,
                       // yet the packet counts as not handled, because a handler gets all rows or
                       // is not called.
                       Bytes board = Board({"a", "b"});
                       board.pop_back();
                       return board;
                   }(), 0}));

TEST_F(ClientCodec, StringOverTheByteLimitReadsEmptyAndDecodingGoesOn)
{
    // The code is one byte over the 65,534 that are accepted. It reads as empty, but its bytes
    // must still be stepped over, or the title and the host id after it would come out wrong.
    const Bytes message = Concat({Id(JoinRoomResponse::TypeId), Little(65535, 4), Bytes(65535, 'x'), WireString("Room"),
                                  {0x01, 0x00, 0x02, 0x01, 0x01}, Little(9, 4), Little(0, 2)});
    ASSERT_EQ(Decode(message).Status, DecodeStatus::Ok);
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0].RoomCode, "");
    EXPECT_EQ(joined[0].RoomTitle, "Room");
    EXPECT_EQ(joined[0].HostId, 9);
}

struct LimitCase {
    std::string label;
    std::string text;
    bool kept;
};

void PrintTo(const LimitCase& value, std::ostream* out) { *out << value.label; }

class StringLimit : public ClientCodec, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(StringLimit, AppliesToPacketPropertiesInUtf16Units)
{
    Decode(Concat({Id(ChatMessageResponse::TypeId), Little(1, 4), WireString(GetParam().text)}));
    ASSERT_EQ(calls.size(), 1u);
    // The two checks together allow only the whole text or the empty string. A text cut at the
    // limit would fail here, unlike on the sending side, where long text is cut.
    EXPECT_EQ(calls[0] == "chat " + GetParam().text, GetParam().kept);
    EXPECT_EQ(calls[0] == "chat ", !GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(Cases, StringLimit, ::testing::Values(
    LimitCase{"32767 ascii units", std::string(32767, 'a'), true},
    LimitCase{"32768 ascii units", std::string(32768, 'a'), false},
    // 21,845 three-byte letters: 65,535 bytes, over the byte limit though few units.
    LimitCase{"65535 bytes of three-byte letters", Repeat("\xE2\x82\xAC", 21845), false},
    // 16,383 emoji: 65,532 bytes but 32,766 units, under both limits.
    LimitCase{"emoji under the limit", Repeat("\xF0\x9F\x98\x80", 16383), true}));

TEST_F(ClientCodec, RecordStringsHaveNoLimit)
{
    // The length is over the 32,767 units at which a packet's own string reads as empty, yet the
    // name arrives whole because it belongs to a record.
    const std::string name(40000, 'n');
    Decode(Concat({Id(PlayerJoinedResponse::TypeId), PlayerBytes(5, name)}));
    EXPECT_EQ(calls, (std::vector<std::string>{"player " + name}));
}

TEST_F(ClientCodec, NonPositiveStringLengthReadsEmptyAndSkipsNothing)
{
    // A length of -5 must leave the read position right behind the length itself. Had it moved
    // back or forward, the host id 2 and the player "Ece" would not be read from their places.
    const Bytes message = Concat({Id(JoinRoomResponse::TypeId), Little(-5, 4), Little(0, 4), {0, 0, 0, 0, 0},
                                  Little(2, 4), Concat({Little(1, 2), PlayerBytes(8, "Ece")})});
    ASSERT_EQ(Decode(message).Status, DecodeStatus::Ok);
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0].RoomCode, "");
    EXPECT_EQ(joined[0].HostId, 2);
    ASSERT_EQ(joined[0].Players.size(), 1u);
    EXPECT_EQ(joined[0].Players[0].UserName, "Ece");
}

TEST_F(ClientCodec, MalformedUtf8IsReplacedNotPassedOn)
{
    // The byte FF cannot occur in UTF-8 and becomes U+FFFD, three bytes long. The literals are
    // split before the b, which the hex escape would otherwise take as a digit.
    Decode(Concat({Id(ChatMessageResponse::TypeId), Little(1, 4), WireString("a\xFF" "b")}));
    EXPECT_EQ(calls, (std::vector<std::string>{"chat a\xEF\xBF\xBD" "b"}));
}

TEST_F(ClientCodec, AnyNonZeroBoolByteIsTrue)
{
    Decode(Concat({Id(RoomSettingsChangedResponse::TypeId), {0x01, 0x02, 0x00, 0x02}}));
    EXPECT_TRUE(settings.NewLobbyIsPrivate);
    EXPECT_EQ(settings.NewLanguage, 2);
}

TEST_F(ClientCodec, ShorterSecondLeaderboardLeavesExactlyTheNewRows)
{
    Decode(Board({"a", "b", "c"}));
    ASSERT_NE(leaderboard, nullptr);
    // The address is compared after the next message. It must stay the same, since going from
    // three rows to one gives no cause to move the storage.
    const LeaderboardData* firstRow = &leaderboard->LeaderboardData[0];
    Decode(Board({"z"}));
    ASSERT_EQ(leaderboard->LeaderboardData.size(), 1u);
    EXPECT_EQ(leaderboard->LeaderboardData[0].DisplayName, "z");
    EXPECT_EQ(&leaderboard->LeaderboardData[0], firstRow) << "entries are read over in place";
    // Growing again from one row to two must fill the second with the new name and not with what
    // an earlier board left there.
    Decode(Board({"p", "q"}));
    EXPECT_EQ(leaderboard->LeaderboardData.size(), 2u);
    EXPECT_EQ(leaderboard->LeaderboardData[1].DisplayName, "q");
}

TEST_F(ClientCodec, EmptyRecordArrayStillDecodes)
{
    // A count of zero is a complete packet: the message ends right after it and the handler is
    // still called.
    Decode(Concat({Id(JoinRoomResponse::TypeId), WireString("ABCDE"), WireString("T"), {0, 0, 0, 0, 0}, Little(1, 4),
                   Little(0, 2)}));
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_TRUE(joined[0].Players.empty());
}

TEST(PacketCodec, RecordOfAnUnregisteredKindIsAnError)
{
    std::vector<std::string> errors;
    PacketCodec codec([&](const std::string& line) { errors.push_back(line); });
    int handled = 0;
    codec.Subscribe<PlayerJoinedResponse>([&](const auto&) { ++handled; });
    // The bytes are well formed, so the missing registration is the only cause of the error. The
    // handler is not called with a half-read packet.
    const auto result = codec.Decode(Concat({Id(PlayerJoinedResponse::TypeId), PlayerBytes(1, "a")}));
    EXPECT_EQ(result.Status, DecodeStatus::UnregisteredRecord);
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(errors.size(), 1u);
}

TEST(PacketCodec, RecordsComeFromTheRegisteredFactory)
{
    PacketCodec codec;
    codec.RegisterRecord<Player>([] {
        Player player;
        // The room code is not among a player's bytes on the wire, so the value seen by the
        // handler can only come from the factory.
        player.RoomCode = "from factory";
        return player;
    });
    std::string roomCode;
    codec.Subscribe<PlayerJoinedResponse>([&](const auto& p) { roomCode = p.Player.RoomCode; });
    codec.Decode(Concat({Id(PlayerJoinedResponse::TypeId), PlayerBytes(1, "a")}));
    EXPECT_EQ(roomCode, "from factory");
}

TEST(PacketCodec, SecondSubscriptionReplacesTheFirst)
{
    PacketCodec codec;
    std::vector<std::string> calls;
    codec.Subscribe<GameStartResponse>([&](const auto&) { calls.push_back("first"); });
    // A type has one handler, so the second call takes the place of the first and does not add to
    // it.
    codec.Subscribe<GameStartResponse>([&](const auto&) { calls.push_back("second"); });
    codec.Decode(Id(GameStartResponse::TypeId));
    EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
}

TEST(PacketCodec, HandlerMayReplaceItsOwnSubscription)
{
    PacketCodec codec;
    int calls = 0;
    // The handler replaces itself while it is running, so the codec has to keep the running one
    // alive until it returns. The first packet adds 1 and the second reaches the new handler,
    // which adds 10: 11 in all.
    codec.Subscribe<GameStartResponse>([&](const auto&) {
        ++calls;
        codec.Subscribe<GameStartResponse>([&](const auto&) { calls += 10; });
    });
    codec.Decode(Concat({Id(GameStartResponse::TypeId), Id(GameStartResponse::TypeId)}));
    EXPECT_EQ(calls, 11);
}

// Every property of every type carries a value of its own, so a property the codec drops,
// truncates or reads into another comes back wrong.
TEST(PacketCodec, EveryCatalogueTypeRoundTripsThroughItsDeclaration)
{
    PacketCodec codec;
    codec.RegisterRecord<Player>();
    codec.RegisterRecord<LobbyInfo>();
    codec.RegisterRecord<LeaderboardData>();
    std::size_t handled = 0;
    // ForEach calls this once for each type in a catalogue. The handler refers to the local
    // decoded, which ends with the call, so a type must be decoded only in its own turn. A failed
    // ASSERT leaves just this lambda, and the remaining types are still tried.
    const auto roundTrip = [&]<class T>() {
        std::optional<T> decoded;
        codec.Subscribe<T>([&](const T& packet) {
            ++handled;
            decoded = packet;
        });
        const auto bytes = codec.Encode(Sample<T>());
        EXPECT_EQ(codec.Decode(bytes).Status, DecodeStatus::Ok) << T::TypeName;
        ASSERT_TRUE(decoded) << T::TypeName;
        ExpectSample(*decoded);
    };
    AllRequests::ForEach(roundTrip);
    AllResponses::ForEach(roundTrip);
    // One call for each type: a handler that was skipped, or one that ran twice, shows up in the
    // total.
    EXPECT_EQ(handled, AllRequests::Size + AllResponses::Size);
}

} // namespace
} // namespace TazmerinServer::Common
