// A server-side player: on its turn it thinks for a while (longer for a harder group), types its
// word letter by letter at a person's speed, now and then hits a wrong key and corrects it, and
// submits. Now and then it first submits a word the server refuses (one used already, or the
// word it means with the group's letters jumbled) and then the right one. Sometimes it cannot
// think of a word, more often when the timer is short: then it usually makes a false start
// (types the group and takes it back) before the bomb goes off. How often each happens is the
// difficulty's; with the same seed a bot plays the same way. It never types faster than a quick
// human.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "server/bots/bot_vocabulary.h"
#include "server/match/match.h"

namespace Tazmerin::Server {

enum class BotDifficulty : std::uint8_t { Easy = 0, Normal = 1, Hard = 2 };

// How a bot of one difficulty plays.
struct BotStyle {
    std::chrono::milliseconds Think{1400};      // before the first letter, for an easy group
    std::chrono::milliseconds HardGroupThink{1200}; // added for the hardest groups
    std::chrono::milliseconds PerLetter{190};   // the typing pace
    double Mistypes = 0.08;                     // chance of a wrong key per word
    double Blank = 0.10;                        // chance of not finding a word at all
    double PressureBlank = 0.20;                // added at the shortest timers
    double RefusedTries = 0.10;                 // chance of submitting a refused word first
    double FalseStarts = 0.60;                  // chance of a false start when giving up

    static BotStyle For(BotDifficulty difficulty);
};

class ServerBot {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    // A quick human types about eight letters a second; a bot never beats that.
    static constexpr std::chrono::milliseconds kFastestLetter{120};
    // A longer turn than this does not make a bot any calmer.
    static constexpr int kRelaxedSeconds = 15;

    struct Action {
        enum class Kind { Type, Submit };
        Kind What = Kind::Type;
        std::string Text;
    };

    ServerBot(std::int32_t id, BotStyle style, std::uint32_t seed);

    std::int32_t Id() const { return _id; }

    // The actions due by `now` on the current turn (nothing when it is not the bot's turn).
    std::vector<Action> Update(TimePoint now, const std::optional<TurnView>& turn, const std::set<std::string>& used,
                               const BotVocabulary& vocabulary);
    // When the next planned action is due.
    std::optional<TimePoint> NextAction() const;
    // When Update next has something to do on `turn`: at once when the turn is the bot's and it
    // has not planned for it yet, or its word was refused and it tries again; else the next
    // planned action. Nothing when the turn is another player's.
    std::optional<TimePoint> NextUpdate(const std::optional<TurnView>& turn) const;

private:
    struct Step {
        TimePoint At;
        Action Do;
    };

    void Plan(TimePoint now, const TurnView& turn, const std::set<std::string>& used, const BotVocabulary& vocabulary,
              bool retry);
    // Types `word` from `at` on (with a wrong key now and then when `mayMistype`) and submits it.
    void PlanTyping(TimePoint at, const std::string& word, bool mayMistype);
    // Giving up: the group typed and taken back, done before the timer runs out; or nothing.
    void PlanFalseStart(TimePoint now, const TurnView& turn);
    // A word the server will refuse for this turn, close to what a person might send: one used
    // already, or `meant` with letters of the group swapped; empty when there is none.
    std::string RefusedTry(const TurnView& turn, const std::set<std::string>& used, const std::string& meant,
                           const Words::Dictionary& dictionary);
    std::chrono::milliseconds ThinkTime(const TurnView& turn, const BotVocabulary& vocabulary);
    std::chrono::milliseconds Jitter(std::chrono::milliseconds base, double spread);
    bool Chance(double probability);

    std::int32_t _id;
    BotStyle _style;
    MatchRandom _random;
    std::optional<TimePoint> _turnStarted; // the turn planned for
    bool _submitted = false;
    int _attempts = 0;
    std::deque<Step> _steps;
};

} // namespace Tazmerin::Server
