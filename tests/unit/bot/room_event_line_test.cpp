// The lines the bot prints for room events and room-list entries.
#include <gtest/gtest.h>

#include "bot/room_commands.h"

namespace {

namespace Response = TazmerinServer::Common::Packets::Response;
using Tazmerin::Bot::Answer;
using Tazmerin::Bot::EventLine;

// Checks the text the bot prints for room events and room-list entries. Each case pairs a response
// packet with the line EventLine should make of it, or with no value when the packet is not a room
// event. Fields are given distinct numbers where possible, so swapped ones show up in the text.
struct EventCase {
    const char* name;
    Answer answer;
    std::optional<std::string> line;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in EventCase's namespace;
// without it a failure would print the struct's raw bytes.
void PrintTo(const EventCase& event, std::ostream* out) { *out << event.name; }

class RoomEventLine : public ::testing::TestWithParam<EventCase> {};

TEST_P(RoomEventLine, IsOneLineInTheDocumentedShape)
{
    EXPECT_EQ(EventLine(GetParam().answer), GetParam().line);
}

Response::PlayerJoinedResponse Joined()
{
    Response::PlayerJoinedResponse joined;
    joined.Player.Id = 7;
    joined.Player.UserName = "Gül Ayşe";
    return joined;
}

// The settings line runs language, mode, speed, private, which is not the packet's field order: 4
// 1 2 1. Chat text goes through unchanged, markup and spaces included.
INSTANTIATE_TEST_SUITE_P(
    Events, RoomEventLine,
    ::testing::Values(EventCase{"Joined", Joined(), "joined 7 Gül Ayşe"},
                      EventCase{"Left", Response::PlayerLeftResponse{.Id = 3}, "left 3"},
                      EventCase{"Host", Response::RoomHostChangedResponse{.Id = 4}, "host 4"},
                      EventCase{"Kicked", Response::KickPlayerResponse{.Id = 5}, "kicked 5"},
                      EventCase{"Chat", Response::ChatMessageResponse{.Id = 2, .Message = "<b>şu</b> an"}, "chat 2 <b>şu</b> an"},
                      EventCase{"Gift", Response::GiftPlayerResponse{.Sender = 2, .Target = 9}, "gift 2 9"},
                      EventCase{"Settings",
                                Response::RoomSettingsChangedResponse{.NewMode = 1, .NewLanguage = 4, .NewSpeed = 2,
                                                                      .NewLobbyIsPrivate = true},
                                "settings 4 1 2 1"},
                      EventCase{"NotAnEvent", Response::QuickGameResponse{.RoomCode = "ABCDE"}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The 8 is not taken from the entry, and the title is left out of the line.
TEST(RoomListLine, ShowsCodePlayersLanguageModeAndType)
{
    EXPECT_EQ(Tazmerin::Bot::RoomListLine({.Title = "x", .Code = "K7PQR", .PlayerCount = 3, .Language = 1, .Mode = 2, .GameType = 0}),
              "K7PQR 3/8 1 2 0");
}

} // namespace
