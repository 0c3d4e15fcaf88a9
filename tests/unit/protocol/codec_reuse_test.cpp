// What the codec keeps between packets: the encode buffer it sends from, and the records of a
// reused response object, which are read over in place instead of being made again.
#include "protocol/packet_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/packet_catalog.h"
#include "support/allocation_counter.h"
#include "support/bytes.h"

namespace TazmerinServer::Common {
namespace {

using namespace Packets::Response;
using Packets::Request::ChatMessageRequest;
using Tazmerin::Testing::AllocationCount;
using Tazmerin::Testing::Repeat;

Player Seat(int id, std::string name)
{
    Player player;
    player.Id = id;
    player.UserName = std::move(name);
    player.AvatarId = static_cast<std::int16_t>(id % 7);
    player.GameLoaded = id % 2 == 0;
    player.CrownCount = id * 3;
    player.Experience = 12.5f * static_cast<float>(id);
    return player;
}

JoinRoomResponse Room(std::vector<std::string> names)
{
    JoinRoomResponse join;
    join.RoomCode = "K7QZ";
    join.RoomTitle = "G\xC3\xBCl\xC5\x9F" "en'in odas\xC4\xB1";
    join.HostId = 1;
    for (std::size_t i = 0; i < names.size(); ++i) {
        join.Players.push_back(Seat(static_cast<int>(i) + 1, names[i]));
    }
    return join;
}

TEST(EncodeView, IsTheSameBytesAsTheCopyAndAllocatesNothingOnceGrown)
{
    PacketCodec codec;
    const JoinRoomResponse join = Room({"Ay\xC5\x9F" "e", "G\xC3\xB6khan", "\xC4\xB0" "brahim"});
    const TurnChangedResponse turn{.Id = 3, .NewWordPart = "\xC3\xA7\xC4\xB1", .Timer = 9, .Round = 4};
    const std::vector<std::uint8_t> joinBytes = codec.Encode(join);
    const std::vector<std::uint8_t> turnBytes = codec.Encode(turn);

    const long before = AllocationCount();
    for (int i = 0; i < 20; ++i) {
        const auto joinView = codec.EncodeView(join);
        EXPECT_EQ(std::vector<std::uint8_t>(joinView.begin(), joinView.end()), joinBytes);
        const auto turnView = codec.EncodeView(turn);
        EXPECT_EQ(std::vector<std::uint8_t>(turnView.begin(), turnView.end()), turnBytes);
        EXPECT_EQ(turnView.data(), joinView.data()) << "one buffer, reused for every packet";
    }
    // The comparisons above copy; only they may allocate.
    EXPECT_EQ(AllocationCount() - before, 20 * 2);
}

TEST(WireBuffer, GrowsKeepingWhatIsWritten)
{
    WireBuffer buffer(4);
    std::uint8_t* first = buffer.Extend(3);
    first[0] = 1, first[1] = 2, first[2] = 3;
    std::uint8_t* more = buffer.Extend(200);
    for (int i = 0; i < 200; ++i) {
        more[i] = static_cast<std::uint8_t>(i);
    }
    ASSERT_EQ(buffer.Size(), 203u);
    EXPECT_EQ(buffer.View()[0], 1);
    EXPECT_EQ(buffer.View()[2], 3);
    EXPECT_EQ(buffer.View()[202], 199);
    buffer.Clear();
    EXPECT_EQ(buffer.Size(), 0u);
    EXPECT_GE(buffer.Capacity(), 203u);
}

// Packets whose size is not the sum of their values as given: cut strings and capped counts.
// The space reserved must be exactly what is written, since the writer does not check for room.
TEST(EncodedSize, CountsCutStringsAsWritten)
{
    const std::vector<std::pair<std::string, std::size_t>> texts = {
        {std::string(40000, 'a'), 32767},                  // cut to the unit limit
        {Repeat("\xE2\x82\xAC", 30000), 65532},            // cut to the byte limit, between letters
        {"a" + Repeat("\xF0\x9F\x98\x80", 20000), 1 + 4 * 16383}, // a pair is never split
        {Repeat("\xC4\x9F", 100), 200}};                   // within both limits
    for (const auto& [text, kept] : texts) {
        const ChatMessageRequest chat{.Message = text};
        std::vector<std::uint8_t> exact(EncodedSize(chat));
        EXPECT_EQ(exact.size(), 8 + 4 + kept);
        EXPECT_EQ(WritePacket(exact.data(), chat), exact.data() + exact.size());
        PacketCodec codec;
        EXPECT_EQ(codec.Encode(chat), exact);
    }
}

TEST(EncodedSize, CapsAnIntArrayAtItsCount)
{
    StartCountdownResponse countdown;
    countdown.OrderOfPlayers.assign(70000, 7);
    std::vector<std::uint8_t> exact(EncodedSize(countdown));
    EXPECT_EQ(WritePacket(exact.data(), countdown), exact.data() + exact.size());
    EXPECT_EQ(exact.size(), 8 + 4 + 4 + 1 + 4 + 2 + 4u * 0xFFFF);
}

// A client-like codec whose Player factory is counted and marks what it makes.
class ReusedRecords : public ::testing::Test {
protected:
    ReusedRecords()
    {
        codec.RegisterRecord<Player>([this] {
            ++made;
            Player player;
            player.RoomCode = "made";
            return player;
        });
        codec.Subscribe<JoinRoomResponse>([this](const JoinRoomResponse& join) { last = &join; });
    }

    // Registers the Player kind again, with a factory that marks what it makes `mark`.
    void RegisterAgain(std::string mark)
    {
        codec.RegisterRecord<Player>([mark] {
            Player player;
            player.RoomCode = mark;
            return player;
        });
    }

    void Receive(const JoinRoomResponse& join)
    {
        const std::vector<std::uint8_t> bytes = sender.Encode(join);
        ASSERT_EQ(codec.Decode(bytes).Status, DecodeStatus::Ok);
        ASSERT_NE(last, nullptr);
    }

    // The names and the never-sent field of every player received.
    std::vector<std::string> Seats() const
    {
        std::vector<std::string> seats;
        for (const Player& player : last->Players) {
            seats.push_back(std::to_string(player.Id) + " " + player.UserName + " " + player.RoomCode);
        }
        return seats;
    }

    PacketCodec sender;
    PacketCodec codec;
    const JoinRoomResponse* last = nullptr;
    int made = 0;
};

TEST_F(ReusedRecords, TheFactoryMakesOnlyTheElementsThatAreNew)
{
    const int atRegistration = made;
    Receive(Room({"Ece", "Can", "Nil"}));
    EXPECT_EQ(made - atRegistration, 3);
    EXPECT_EQ(Seats(), (std::vector<std::string>{"1 Ece made", "2 Can made", "3 Nil made"}));

    Receive(Room({"\xC3\x96zlem", "Su"}));
    EXPECT_EQ(made - atRegistration, 3) << "both players are read over kept elements";
    EXPECT_EQ(Seats(), (std::vector<std::string>{"1 \xC3\x96zlem made", "2 Su made"}));

    Receive(Room({"a", "b", "c", "d"}));
    EXPECT_EQ(made - atRegistration, 5);
    EXPECT_EQ(Seats(), (std::vector<std::string>{"1 a made", "2 b made", "3 c made", "4 d made"}));
}

TEST_F(ReusedRecords, AKeptElementHoldsExactlyWhatANewRecordWould)
{
    JoinRoomResponse first = Room({"Ece"});
    first.Players[0].Score = 40; // never sent: a sender's own match state stays with it
    Receive(first);
    Receive(Room({"Can"}));
    const Player& player = last->Players.at(0);
    Player expected = Seat(1, "Can");
    expected.RoomCode = "made";
    EXPECT_EQ(player.UserName, expected.UserName);
    EXPECT_EQ(player.AvatarId, expected.AvatarId);
    EXPECT_EQ(player.GameLoaded, expected.GameLoaded);
    EXPECT_EQ(player.CrownCount, expected.CrownCount);
    EXPECT_EQ(player.Experience, expected.Experience);
    EXPECT_EQ(player.RoomCode, "made");
    EXPECT_EQ(player.Score, 0);
}

TEST_F(ReusedRecords, TheSameRoomAgainAllocatesNothing)
{
    const JoinRoomResponse room = Room({"Ay\xC5\x9F" "e Y\xC4\xB1lmaz", "G\xC3\xB6khan", "\xC3\x87" "a\xC4\x9Fla",
                                        "\xC4\xB0" "brahim \xC5\x9E" "en"});
    const std::vector<std::uint8_t> bytes = sender.Encode(room);
    ASSERT_EQ(codec.Decode(bytes).Status, DecodeStatus::Ok);
    const long before = AllocationCount();
    ASSERT_EQ(codec.Decode(bytes).Status, DecodeStatus::Ok);
    EXPECT_EQ(AllocationCount(), before);
    EXPECT_EQ(last->Players.size(), 4u);
    EXPECT_EQ(last->Players[3].UserName, "\xC4\xB0" "brahim \xC5\x9E" "en");
}


// Kept elements are set to the empty record only when it may have changed: after a kind is
// registered again they must take the new factory's values, even when a packet cut short came
// between and set none of them.
TEST_F(ReusedRecords, AKindRegisteredAgainSetsEveryKeptElementToItsNewEmptyRecord)
{
    Receive(Room({"Ece", "Can", "Nil"}));
    RegisterAgain("again");
    Receive(Room({"\xC3\x96zlem", "Su"}));
    EXPECT_EQ(Seats(), (std::vector<std::string>{"1 \xC3\x96zlem again", "2 Su again"}));
}

TEST_F(ReusedRecords, APacketCutShortDoesNotStopTheNextFromSettingEveryKeptElement)
{
    Receive(Room({"Ece", "Can", "Nil"}));
    RegisterAgain("again");
    std::vector<std::uint8_t> cut = sender.Encode(Room({"Ece", "Can", "Nil"}));
    cut.resize(cut.size() - 20); // too short for three players: none of them is read
    const auto* before = last;
    EXPECT_EQ(codec.Decode(cut).Status, DecodeStatus::Truncated);
    EXPECT_EQ(last, before);
    Receive(Room({"a", "b", "c"}));
    EXPECT_EQ(Seats(), (std::vector<std::string>{"1 a again", "2 b again", "3 c again"}));
}

TEST_F(ReusedRecords, ARecordPropertyTakesTheFactoryRegisteredNow)
{
    std::vector<std::string> seen;
    codec.Subscribe<PlayerJoinedResponse>([&](const PlayerJoinedResponse& joined) {
        seen.push_back(joined.Player.UserName + " " + joined.Player.RoomCode);
    });
    const auto receive = [&](std::string name) {
        const std::vector<std::uint8_t> bytes = sender.Encode(PlayerJoinedResponse{.Player = Seat(1, std::move(name))});
        EXPECT_EQ(codec.Decode(bytes).Status, DecodeStatus::Ok);
    };
    receive("Ece");
    receive("Can");
    RegisterAgain("again");
    receive("Nil");
    EXPECT_EQ(seen, (std::vector<std::string>{"Ece made", "Can made", "Nil again"}));
}

} // namespace
} // namespace TazmerinServer::Common
