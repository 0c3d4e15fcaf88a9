// What the nodes of a cluster tell one another, and where the directory is: messages and room
// lists come back as they were encoded, a payload that is not ours is refused, and a directory
// URL is read, or refused with the reason (credentials in it among them).
#include <gtest/gtest.h>

#include <string>

#include "server/cluster/cluster_message.h"
#include "server/cluster/redis_connection.h"

namespace {

using namespace Tazmerin::Server;

TEST(ClusterMessage, EveryFieldComesBackAsItWasEncoded)
{
    ClusterMessage sent;
    sent.Type = ClusterMessage::Kind::Join;
    sent.From = "node-7";
    sent.Connection = 0x80000003u;
    sent.Code = "AB2CD";
    sent.Bytes = {0, 1, 2, 255};
    sent.Number = -12;
    sent.Profile = {.Account = 1LL << 40, .PlayerId = 1048577, .DisplayName = "Şule", .AvatarId = 4, .Crowns = 3,
                    .Experience = 12.5f};
    const std::optional<ClusterMessage> received = DecodeClusterMessage(EncodeClusterMessage(sent));
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(received->Type, sent.Type);
    EXPECT_EQ(received->From, sent.From);
    EXPECT_EQ(received->Connection, sent.Connection);
    EXPECT_EQ(received->Code, sent.Code);
    EXPECT_EQ(received->Bytes, sent.Bytes);
    EXPECT_EQ(received->Number, sent.Number);
    EXPECT_EQ(received->Profile.Account, sent.Profile.Account);
    EXPECT_EQ(received->Profile.PlayerId, sent.Profile.PlayerId);
    EXPECT_EQ(received->Profile.DisplayName, sent.Profile.DisplayName);
    EXPECT_EQ(received->Profile.AvatarId, sent.Profile.AvatarId);
    EXPECT_EQ(received->Profile.Crowns, sent.Profile.Crowns);
    EXPECT_EQ(received->Profile.Experience, sent.Profile.Experience);
}

TEST(ClusterMessage, APayloadThatIsNotOursIsRefused)
{
    for (const std::string& payload : {std::string(), std::string("hello"), std::string("\x81\xa1t\x63", 4),
                                      std::string("\x81\xa1t\x01", 4)}) {
        EXPECT_FALSE(DecodeClusterMessage(payload).has_value()) << payload;
    }
}

TEST(ClusterMessage, ARoomListComesBackInOrder)
{
    const std::vector<ListedRoom> rooms = {
        {.Info = {.Title = "Ayşe'nin odası", .Code = "XY3ZW", .PlayerCount = 3, .Language = 1, .Mode = 2, .GameType = 1},
         .IsPrivate = false, .IsFull = false, .InMatch = true, .CreatedMs = 1767225600000, .Sequence = 9},
        {.Info = {.Title = "B", .Code = "QQQQQ", .PlayerCount = 8, .Language = 0, .Mode = 0, .GameType = 0},
         .IsPrivate = true, .IsFull = true, .InMatch = false, .CreatedMs = 1, .Sequence = 1}};
    const auto received = DecodeListedRooms(EncodeListedRooms(rooms));
    ASSERT_TRUE(received.has_value());
    ASSERT_EQ(received->size(), 2u);
    for (std::size_t index = 0; index < rooms.size(); ++index) {
        const ListedRoom& room = (*received)[index];
        EXPECT_EQ(room.Info.Title, rooms[index].Info.Title);
        EXPECT_EQ(room.Info.Code, rooms[index].Info.Code);
        EXPECT_EQ(room.Info.PlayerCount, rooms[index].Info.PlayerCount);
        EXPECT_EQ(room.Info.Language, rooms[index].Info.Language);
        EXPECT_EQ(room.Info.Mode, rooms[index].Info.Mode);
        EXPECT_EQ(room.Info.GameType, rooms[index].Info.GameType);
        EXPECT_EQ(room.IsPrivate, rooms[index].IsPrivate);
        EXPECT_EQ(room.IsFull, rooms[index].IsFull);
        EXPECT_EQ(room.InMatch, rooms[index].InMatch);
        EXPECT_EQ(room.CreatedMs, rooms[index].CreatedMs);
        EXPECT_EQ(room.Sequence, rooms[index].Sequence);
    }
    EXPECT_FALSE(DecodeListedRooms("\x91\x01").has_value());
}

struct AddressCase {
    std::string Url;
    std::string Host; // empty: refused
    int Port = 0;
    std::string Error;
};

class DirectoryUrl : public ::testing::TestWithParam<AddressCase> {};

TEST_P(DirectoryUrl, IsReadOrRefusedWithTheReason)
{
    std::string error;
    const std::optional<RedisAddress> address = RedisAddress::Parse(GetParam().Url, error);
    if (GetParam().Host.empty()) {
        EXPECT_FALSE(address.has_value());
        EXPECT_NE(error.find(GetParam().Error), std::string::npos) << error;
        return;
    }
    ASSERT_TRUE(address.has_value()) << error;
    EXPECT_EQ(address->Host, GetParam().Host);
    EXPECT_EQ(address->Port, GetParam().Port);
}

INSTANTIATE_TEST_SUITE_P(
    Urls, DirectoryUrl,
    ::testing::Values(AddressCase{"redis://10.0.0.5:6380", "10.0.0.5", 6380, ""},
                      AddressCase{"redis://directory.internal", "directory.internal", 6379, ""},
                      AddressCase{"redis://localhost:6379/0", "localhost", 6379, ""},
                      AddressCase{"http://localhost:6379", "", 0, "redis://"},
                      AddressCase{"redis://:secret@localhost:6379", "", 0, "must not hold credentials"},
                      AddressCase{"redis://user:secret@localhost", "", 0, "must not hold credentials"},
                      AddressCase{"redis://localhost:0", "", 0, "port"},
                      AddressCase{"redis://localhost:70000", "", 0, "port"},
                      AddressCase{"redis://localhost:63x9", "", 0, "port"},
                      AddressCase{"redis://:6379", "", 0, "no host"}));

} // namespace
