// The bot's room commands on a signed-in connection: create, join, quick and list, then (in a
// room) chat, a gift or a kick, staying for a time or until standard input closes. Every room
// event received is printed as one line.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "bot/bot_client.h"

namespace Tazmerin::Bot {

struct RoomCommand {
    enum class Action { Create, Join, Quick, List };

    Action What = Action::List;
    // Create; Language also for Quick.
    std::uint8_t Type = 0;
    std::uint8_t Mode = 0;
    std::uint8_t Language = 0;
    std::uint8_t Speed = 0;
    bool Private = false;
    std::string Code; // Join
    // In the room: chat lines, in order, a gift and a kick, each sent once.
    std::vector<std::string> Say;
    std::optional<std::int32_t> Gift;
    std::optional<std::int32_t> Kick;
    // How long to stay; nothing: until `input` closes.
    std::optional<std::chrono::milliseconds> Stay;
    // Chat lines are spaced by the server's chat limit, so that none is dropped.
    std::chrono::milliseconds SayInterval{2000};
    // How long to wait for each answer.
    std::chrono::milliseconds AnswerLimit{5000};
};

inline constexpr int kRoomExitOk = 0;
inline constexpr int kRoomExitNoAnswer = 3;
inline constexpr int kRoomExitRefused = 4;

// The line printed for a room event: "joined ID NAME", "left ID", "host ID", "kicked ID",
// "chat ID TEXT", "gift FROM TO" or "settings LANGUAGE MODE SPEED PRIVATE" (PRIVATE 0 or 1);
// nothing for answers that are not room events.
std::optional<std::string> EventLine(const Answer& answer);

// One line of the room list: "CODE players/8 language mode type".
std::string RoomListLine(const TazmerinServer::Common::LobbyInfo& room);

// Runs `command` on a bot that is signed in; prints to `out` ("code XXXXX", "none", list lines,
// event lines, or a refusal's key). `input` is the descriptor whose end finishes the stay when
// no time is given (-1: none). Returns the exit code: 0, 4 after a refusal, 3 when the server
// did not answer or the connection ended.
int RunRoomCommand(BotClient& bot, const RoomCommand& command, std::FILE* out, int input);

} // namespace Tazmerin::Bot
