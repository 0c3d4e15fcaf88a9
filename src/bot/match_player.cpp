/*
 * Plays matches for one bot player as a chain of waits on the connection. RunPlay creates a room,
 * counts arrivals until enough opponents are in, then runs one event loop per match. In that loop
 * a turn announcement sets a plan with a due time, and a wait that ends at that time makes
 * WordChooser pick and send a word. Verdicts feed the sets of used and refused words, which narrow
 * the next choice. The creation step must succeed before anything else is sent, and a refusal or a
 * long silence ends the run early.
 */
#include "bot/match_player.h"

#include <algorithm>
#include <map>
#include <optional>

#include "words/word_folding.h"

namespace Tazmerin::Bot {

namespace {

namespace Request = TazmerinServer::Common::Packets::Request;
namespace Response = TazmerinServer::Common::Packets::Response;
using Clock = BotClient::Clock;
using std::chrono::milliseconds;

// The same numbers as kRoomExitNoAnswer and kRoomExitRefused in room_commands.h, which stand for
// the same outcomes there.
constexpr int kExitNoAnswer = 3;
constexpr int kExitRefused = 4;
// A person reads the group before typing; a refused word is followed quickly by another.
constexpr milliseconds kThink{300};
// Counted from the arrival of the refusal, not from the start of the turn.
constexpr milliseconds kRetry{100};
// After the countdown, so that the first word reaches a turn that has started.
constexpr milliseconds kAfterCountdown{250};
// The longest a match stays silent: a slow turn, the loading limit and the countdown.
constexpr milliseconds kLongestSilence{45000};

// Flushes after each line, so that a program reading the output through a pipe sees an event when
// it happens and not when a buffer fills.
void Print(std::FILE* out, const std::string& line)
{
    std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
}

// Collects the fitting words of a list of `size` words (`at` gives each), in the list's order.
template <class At>
std::vector<std::string_view> Fitting(std::size_t size, At at, const Words::TurnAsk& ask,
                                      const std::set<std::string>& avoid)
{
    // Holds views, not copies, so the list behind `at` must outlive the result.
    std::vector<std::string_view> words;
    for (std::size_t index = 0; index < size; ++index) {
        const std::string_view word = at(index);
        // The cheap test first: a typed word must hold the group.
        if (!ask.Wheel && word.find(ask.Part) == std::string_view::npos) {
            continue;
        }
        // The set lookup needs a temporary string, so it comes last and is paid for only by words
        // that fit.
        if (Words::Fits(word, Words::LetterCount(word), ask) && !avoid.contains(std::string(word))) {
            words.push_back(word);
        }
    }
    return words;
}

// The same from a sorted list, shortest first.
std::vector<std::string_view> FittingShortestFirst(const Words::WordList& list, const Words::TurnAsk& ask,
                                                   const std::set<std::string>& avoid)
{
    std::vector<std::string_view> words =
        Fitting(list.Size(), [&](std::size_t index) { return list.At(index); }, ask, avoid);
    // The order matters because Choose shuffles only the front of the list. The stable sort keeps
    // words of equal letter count in list order.
    std::stable_sort(words.begin(), words.end(), [](std::string_view a, std::string_view b) {
        return Words::LetterCount(a) < Words::LetterCount(b);
    });
    return words;
}

// A word still to be chosen: what the turn asks and when to answer. The word itself is picked only
// at `At`, so words accepted in the meantime are already excluded.
struct Plan {
    Clock::time_point At;
    std::string Part;
    int TargetLength = 0;
};

} // namespace

std::string WordChooser::Choose(const Words::TurnAsk& ask, const std::set<std::string>& avoid)
{
    // The common words first, the most common first, as a person plays; the dictionary's own
    // entries and then every generated form only when no common word fits, so that a match
    // the bot drives never stalls.
    const auto firstValid = [&](std::vector<std::string_view> words) {
        // With 200 fitting words only the first 8 are shuffled and the other 192 keep their order
        // as a reserve; with 3 fitting words all 3 are shuffled.
        const std::size_t choices = std::min(words.size(), kChoices);
        std::shuffle(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(choices), _random);
        // Goes past the shuffled front: if the first eight all fail the dictionary check, the
        // ninth is tried, and so on to the end.
        for (std::string_view word : words) {
            if (_dictionary.IsFoldedWord(word)) {
                return std::string(word);
            }
        }
        return std::string();
    };
    const Words::Commonness& common = _dictionary.Common();
    std::string word = firstValid(Fitting(common.Size(), [&](std::size_t rank) { return common.At(rank); }, ask, avoid));
    if (word.empty()) {
        word = firstValid(FittingShortestFirst(_dictionary.Bases(), ask, avoid));
    }
    if (word.empty()) {
        word = firstValid(FittingShortestFirst(_dictionary.Words(), ask, avoid));
    }
    return word;
}

int RunPlay(BotClient& bot, const PlayCommand& command, const Words::Dictionary& dictionary, std::FILE* out)
{
    const auto failed = [&](const std::string& key) {
        Print(out, key);
        return kExitRefused;
    };
    // The reason goes to stderr, while `out` gets one fixed word, so a reader of `out` need not
    // know the different causes.
    const auto silent = [&](const char* what) {
        std::fprintf(stderr, "tazmerin-bot: %s\n", what);
        Print(out, "unreachable");
        return kExitNoAnswer;
    };

    // The room is private exactly when no opponents are awaited.
    bot.Send(Request::CreateRoomRequest{.GameMode = command.Mode,
                                        .GameType = command.Type,
                                        .GameLanguage = command.Language,
                                        .GameSpeed = command.Speed,
                                        .IsPrivate = command.Opponents == 0});
    // Starts with the bot itself, so its own win can be printed with a name without a join event
    // for it.
    std::map<std::int32_t, std::string> names{{bot.PlayerId(), command.DisplayName}};
    for (;;) {
        // The deadline is renewed on each pass, so the limit applies between answers: with 5
        // seconds, an unrelated answer after 4 moves the end of the wait to 9.
        const std::optional<Answer> answer = bot.NextAnswer(Clock::now() + command.AnswerLimit);
        if (!answer) {
            return silent("no answer to creating the room");
        }
        if (const auto* failure = std::get_if<Response::FailedOperationResponse>(&*answer)) {
            return failed(failure->Error);
        }
        if (const auto* created = std::get_if<Response::CreateRoomResponse>(&*answer)) {
            Print(out, "code " + created->RoomCode);
            break;
        }
    }

    int others = 0;
    // Used both while waiting and during matches. A player who leaves lowers the count but stays
    // in `names`.
    const auto track = [&](const Answer& answer) {
        if (const auto* joined = std::get_if<Response::PlayerJoinedResponse>(&answer)) {
            names[joined->Player.Id] = joined->Player.UserName;
            ++others;
        } else if (std::holds_alternative<Response::PlayerLeftResponse>(answer)) {
            --others;
        }
    };
    // Fixed once, unlike the deadline above: joins and other answers do not extend the total wait
    // for opponents.
    const auto waitUntil = Clock::now() + command.OpponentWait;
    while (others < command.Opponents) {
        const std::optional<Answer> answer = bot.NextAnswer(waitUntil);
        if (!answer) {
            return silent("the opponents did not come");
        }
        track(*answer);
    }

    // Shared by all matches, so the random sequence runs on instead of starting again from the
    // seed.
    WordChooser chooser(dictionary, command.Seed);
    const bool wheel = command.Type == 1;
    for (int played = 0; played < command.Matches; ++played) {
        bot.Send(Request::GameStartRequest{});
        std::set<std::string> used;
        std::set<std::string> refused;
        // `plan` is emptied as soon as its word is handled, while `myTurn` stays until the next
        // turn, so that a refusal can build a new plan from it.
        std::optional<Plan> plan;   // the next word to send
        std::optional<Plan> myTurn; // what the bot's current turn asks
        // With the default limit this is 5 + 45 = 50 seconds, renewed by every answer below.
        auto silence = Clock::now() + command.AnswerLimit + kLongestSilence;
        const auto turn = [&](std::int32_t id, const std::string& part, int length, Clock::time_point at) {
            Print(out, "turn " + std::to_string(id) + " " + part);
            // Dropping the old plan keeps a word that was not sent in time from going out during
            // another player's turn. Refusals count only within one turn, whereas `used` lasts the
            // whole match.
            plan.reset();
            myTurn.reset();
            refused.clear();
            if (id == bot.PlayerId()) {
                plan = myTurn = Plan{at, part, length};
            }
        };
        bool won = false;
        while (!won) {
            // One wait serves both purposes: it ends at the planned send or at the silence limit,
            // whichever is earlier.
            const std::optional<Answer> answer = bot.NextAnswer(plan ? std::min(plan->At, silence) : silence);
            // Tested before the answer is read, so a lost connection is reported as that and not
            // as silence.
            if (!bot.IsConnected()) {
                return silent("the connection ended");
            }
            const auto now = Clock::now();
            if (!answer) {
                if (plan && now >= plan->At) {
                    std::set<std::string> avoid = used;
                    avoid.insert(refused.begin(), refused.end());
                    const std::string word =
                        chooser.Choose({wheel, plan->Part, plan->TargetLength}, avoid);
                    // Cleared even when no word was found. A plan left in place would already be
                    // due, and the loop would choose again on every pass; without it the bot waits
                    // for the next event.
                    plan.reset();
                    if (!word.empty()) {
                        bot.Send(Request::WordChangeRequest{.Word = word});
                        bot.Send(Request::SubmitWordRequest{.Word = word});
                    }
                } else if (now >= silence) {
                    return silent("the match went silent");
                }
                continue;
            }
            silence = now + command.AnswerLimit + kLongestSilence;
            track(*answer);
            if (const auto* failure = std::get_if<Response::FailedOperationResponse>(&*answer)) {
                return failed(failure->Error);
            }
            if (std::holds_alternative<Response::GameStartResponse>(*answer)) {
                bot.Send(Request::LoadingCompleteRequest{});
            } else if (const auto* countdown = std::get_if<Response::StartCountdownResponse>(&*answer)) {
                // An empty order has no front element to read, so no turn is set then.
                if (!countdown->OrderOfPlayers.empty()) {
                    // A countdown of 3 puts the first word 3.25 seconds after this answer.
                    turn(countdown->OrderOfPlayers.front(), countdown->FirstWordPart, countdown->TargetLength,
                         now + std::chrono::seconds(countdown->Countdown) + kAfterCountdown);
                }
            } else if (const auto* changed = std::get_if<Response::TurnChangedResponse>(&*answer)) {
                turn(changed->Id, changed->NewWordPart, changed->TargetLength, now + kThink);
            } else if (const auto* verdict = std::get_if<Response::SubmitWordResponse>(&*answer)) {
                Print(out, "word " + std::to_string(verdict->SenderId) + " " + verdict->Word + " " +
                               std::to_string(verdict->FailType));
                // Accepted words of all players go into `used`, not just the bot's own.
                if (verdict->FailType == 0) {
                    used.insert(verdict->Word);
                } else if (verdict->SenderId == bot.PlayerId() && !plan && myTurn) {
                    refused.insert(verdict->Word);
                    // Still on turn: another word.
                    plan = *myTurn;
                    // Replaces the copied time, which has already passed.
                    plan->At = now + kRetry;
                }
            } else if (const auto* health = std::get_if<Response::PlayerDecreaseHealthResponse>(&*answer)) {
                Print(out, "health " + std::to_string(health->Id) + " " + std::to_string(health->NewHealth));
            } else if (const auto* eliminated = std::get_if<Response::EliminatePlayerResponse>(&*answer)) {
                Print(out, "eliminated " + std::to_string(eliminated->Id));
            } else if (const auto* winner = std::get_if<Response::MatchWinnerResponse>(&*answer)) {
                // Looks up without inserting; a winner who was never seen joining is printed with
                // the id and an empty name.
                const auto name = names.find(winner->Id);
                Print(out, "winner " + std::to_string(winner->Id) + " " + (name != names.end() ? name->second : ""));
                won = true;
            }
        }
    }
    bot.Send(Request::LeaveRoomRequest{});
    // The leave goes out before the caller disconnects.
    bot.RunUntil([] { return false; }, Clock::now() + milliseconds(100));
    return 0;
}

} // namespace Tazmerin::Bot
