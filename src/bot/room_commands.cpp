/*
 * Sends one room request for a signed-in bot, waits for its answer and, once in a room, loops
 * until the stay ends. RunRoomCommand picks the request and hands over to Stay after a create or a
 * join, while a list ends once its rows are printed. AwaitAnswer and Stay both turn room events
 * into text through EventLine, so events that arrive before the awaited answer are printed too. A
 * refusal or a missing answer ends the command and decides the exit code.
 */
#include "bot/room_commands.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>

namespace Tazmerin::Bot {

namespace {

namespace Request = TazmerinServer::Common::Packets::Request;
namespace Response = TazmerinServer::Common::Packets::Response;
using Clock = BotClient::Clock;

// Upper bound on one wait in Stay, so the end of input is noticed within about 100 ms even when
// the server sends nothing.
constexpr std::chrono::milliseconds kInputCheck{100};

// Joins several lambdas into one visitor for std::visit. Overload resolution prefers an exact
// non-template match, so the generic lambda in EventLine catches only the types without a lambda
// of their own.
template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};

// Flushes after each line, because output to a pipe is block-buffered and its reader would
// otherwise see events late.
void Print(std::FILE* out, const std::string& line)
{
    std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
}

// True once `input` has reached its end (or is unusable); never blocks.
bool InputEnded(int input)
{
    pollfd watched{input, POLLIN, 0};
    // The zero timeout makes poll return at once: 0 means nothing to read, and a failed poll also
    // counts as not ended.
    if (poll(&watched, 1, 0) <= 0) {
        return false;
    }
    // Input that does arrive is read and thrown away, up to 256 bytes a call; only a result of 0
    // (end) or -1 (error) counts as the end.
    char buffer[256];
    return read(input, buffer, sizeof buffer) <= 0;
}

// Waits for the answer that ends a request: one of `Wanted`, or a refusal. Room events that
// arrive meanwhile are printed.
template <class Wanted>
std::optional<Wanted> AwaitAnswer(BotClient& bot, std::FILE* out, std::chrono::milliseconds limit,
                                  std::optional<std::string>& refusal)
{
    // One deadline covers the whole wait, so events do not extend it: with a limit of 5000 ms, an
    // event after 4000 ms leaves 1000 ms.
    const auto deadline = Clock::now() + limit;
    while (auto answer = bot.NextAnswer(deadline)) {
        if (auto* wanted = std::get_if<Wanted>(&*answer)) {
            return *wanted;
        }
        if (auto* failure = std::get_if<Response::FailedOperationResponse>(&*answer)) {
            refusal = failure->Error;
            return std::nullopt;
        }
        if (const auto line = EventLine(*answer)) {
            Print(out, *line);
        }
    }
    // `refusal` stays empty here, which is how the caller tells silence from a refusal.
    return std::nullopt;
}

int Unanswered(std::FILE* out)
{
    Print(out, "unreachable");
    std::fprintf(stderr, "tazmerin-bot: no answer from the server\n");
    return kRoomExitNoAnswer;
}

int Refused(std::FILE* out, const std::string& key)
{
    Print(out, key);
    return kRoomExitRefused;
}

// In the room: sends what the command asks for, prints every event, and leaves when the stay
// is over, when the bot is kicked, or at a refusal.
int Stay(BotClient& bot, const RoomCommand& command, std::FILE* out, int input)
{
    if (command.Gift) {
        bot.Send(Request::GiftPlayerRequest{.TargetId = *command.Gift});
    }
    if (command.Kick) {
        bot.Send(Request::KickPlayerRequest{.Id = *command.Kick});
    }
    const auto start = Clock::now();
    const std::optional<Clock::time_point> end =
        command.Stay ? std::optional<Clock::time_point>(start + *command.Stay) : std::nullopt;
    std::size_t said = 0;
    auto nextSay = start;
    for (;;) {
        const auto now = Clock::now();
        // The end is tested before the chat, so lines not yet due are dropped: with a stay of 3000
        // ms and an interval of 2000 ms, lines go out at about 0 and 2000 ms and a third is not
        // sent. With neither a time nor an input, only a kick, a refusal or a lost connection ends
        // the loop.
        if ((end && now >= *end) || (!end && input >= 0 && InputEnded(input))) {
            break;
        }
        if (said < command.Say.size() && now >= nextSay) {
            bot.Send(Request::ChatMessageRequest{.Message = command.Say[said++]});
            nextSay = now + command.SayInterval;
        }
        // The wait for an answer lasts until the nearest of the input check, the end of the stay
        // and the next chat line.
        auto wake = now + kInputCheck;
        if (end) {
            wake = std::min(wake, *end);
        }
        if (said < command.Say.size()) {
            wake = std::min(wake, nextSay);
        }
        const std::optional<Answer> answer = bot.NextAnswer(wake);
        if (!bot.IsConnected()) {
            return Unanswered(out);
        }
        if (!answer) {
            continue;
        }
        // A refused gift, kick or chat line alike ends the stay, without a leave request.
        if (auto* failure = std::get_if<Response::FailedOperationResponse>(&*answer)) {
            return Refused(out, failure->Error);
        }
        if (const auto line = EventLine(*answer)) {
            Print(out, *line);
        }
        // The bot's own kick was printed just above; it ends the stay with success, and no leave
        // request is sent.
        if (auto* kick = std::get_if<Response::KickPlayerResponse>(&*answer); kick != nullptr && kick->Id == bot.PlayerId()) {
            return kRoomExitOk;
        }
    }
    bot.Send(Request::LeaveRoomRequest{});
    return kRoomExitOk;
}

} // namespace

std::optional<std::string> EventLine(const Answer& answer)
{
    return std::visit(
        Overloaded{
            [](const Response::PlayerJoinedResponse& joined) -> std::optional<std::string> {
                return "joined " + std::to_string(joined.Player.Id) + " " + joined.Player.UserName;
            },
            [](const Response::PlayerLeftResponse& left) -> std::optional<std::string> {
                return "left " + std::to_string(left.Id);
            },
            [](const Response::RoomHostChangedResponse& host) -> std::optional<std::string> {
                return "host " + std::to_string(host.Id);
            },
            [](const Response::KickPlayerResponse& kick) -> std::optional<std::string> {
                return "kicked " + std::to_string(kick.Id);
            },
            [](const Response::ChatMessageResponse& chat) -> std::optional<std::string> {
                return "chat " + std::to_string(chat.Id) + " " + chat.Message;
            },
            [](const Response::GiftPlayerResponse& gift) -> std::optional<std::string> {
                return "gift " + std::to_string(gift.Sender) + " " + std::to_string(gift.Target);
            },
            [](const Response::RoomSettingsChangedResponse& settings) -> std::optional<std::string> {
                return "settings " + std::to_string(settings.NewLanguage) + " " + std::to_string(settings.NewMode) + " " +
                       std::to_string(settings.NewSpeed) + " " + (settings.NewLobbyIsPrivate ? "1" : "0");
            },
            [](const auto&) -> std::optional<std::string> { return std::nullopt; },
        },
        answer);
}

// Three players in room ABCDE with language 1, mode 0 and type 2 give "ABCDE 3/8 1 0 2".
std::string RoomListLine(const TazmerinServer::Common::LobbyInfo& room)
{
    return room.Code + " " + std::to_string(room.PlayerCount) + "/8 " + std::to_string(room.Language) + " " +
           std::to_string(room.Mode) + " " + std::to_string(room.GameType);
}

int RunRoomCommand(BotClient& bot, const RoomCommand& command, std::FILE* out, int input)
{
    std::optional<std::string> refusal;
    // Captures `refusal` by reference, so it reads what the latest AwaitAnswer stored there.
    const auto failed = [&] { return refusal ? Refused(out, *refusal) : Unanswered(out); };
    switch (command.What) {
    case RoomCommand::Action::List: {
        bot.Send(Request::GetLobbiesRequest{});
        const auto list = AwaitAnswer<Response::LobbiesQueryResponse>(bot, out, command.AnswerLimit, refusal);
        if (!list) {
            return failed();
        }
        for (const auto& room : list->Lobbies) {
            Print(out, RoomListLine(room));
        }
        return kRoomExitOk;
    }
    case RoomCommand::Action::Create: {
        bot.Send(Request::CreateRoomRequest{.GameMode = command.Mode,
                                            .GameType = command.Type,
                                            .GameLanguage = command.Language,
                                            .GameSpeed = command.Speed,
                                            .IsPrivate = command.Private,
                                            .IsMobile = false});
        const auto created = AwaitAnswer<Response::CreateRoomResponse>(bot, out, command.AnswerLimit, refusal);
        if (!created) {
            return failed();
        }
        Print(out, "code " + created->RoomCode);
        return Stay(bot, command, out, input);
    }
    case RoomCommand::Action::Quick:
    case RoomCommand::Action::Join: {
        std::string code = command.Code;
        // Quick first asks for a code, then shares the join path below; each of its two requests
        // gets a full AnswerLimit.
        if (command.What == RoomCommand::Action::Quick) {
            bot.Send(Request::QuickGameRequest{.Language = command.Language});
            const auto quick = AwaitAnswer<Response::QuickGameResponse>(bot, out, command.AnswerLimit, refusal);
            if (!quick) {
                return failed();
            }
            // An empty code means no room was offered; that counts as a normal outcome, so the
            // exit code is 0.
            if (quick->RoomCode.empty()) {
                Print(out, "none");
                return kRoomExitOk;
            }
            Print(out, "code " + quick->RoomCode);
            code = quick->RoomCode;
        }
        bot.Send(Request::JoinRoomRequest{.RoomCode = code, .IsMobile = false});
        if (!AwaitAnswer<Response::JoinRoomResponse>(bot, out, command.AnswerLimit, refusal)) {
            return failed();
        }
        return Stay(bot, command, out, input);
    }
    }
    return kRoomExitNoAnswer;
}

} // namespace Tazmerin::Bot
