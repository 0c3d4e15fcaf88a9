// One match of a room, from the game's start to its winner: loading, the countdown, turns in a
// random order with timers that shrink each round, letter groups or wheel letters, verdicts,
// hearts, elimination, the winner and the awards (stored at once). It is driven by calls (a
// request of a player, a player leaving, Tick() on the server's clock) and answers through a
// MatchChannel, so that the room owns the connections and tests can script the players.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "server/match/letter_group_picker.h"
#include "server/match/match_awards.h"
#include "server/match/match_channel.h"
#include "server/match/word_judge.h"
#include "server/server_clock.h"
#include "words/dictionary.h"

namespace Tazmerin::Server {

// The countdown before the first turn, as the client counts it down.
inline constexpr int kDefaultCountdownSeconds = 5;

struct MatchSettings {
    std::string RoomCode;
    int GameType = 0; // 0 typed game, 1 letter wheel
    int Mode = 0;     // 0 a new group each turn, 1 continuous, 2 length-limited
    int Speed = 1;    // 0 slow, 1 normal, 2 fast
    GroupThresholds Thresholds;
    // Seconds from the countdown's start to the first turn.
    int CountdownSeconds = kDefaultCountdownSeconds;
    // When set, every turn lasts this long instead of the speed's time (quick test matches).
    int TurnSeconds = 0;
};

struct MatchPlayer {
    std::int32_t Id = 0;
    std::string Name;
    std::optional<std::int64_t> Account;
    bool Bot = false;
};

// The turn as a player on it sees it: what the bots play from.
struct TurnView {
    std::int32_t Player = 0;
    TurnRule Rule;
    int Round = 1;
    int Seconds = 0;
    std::chrono::steady_clock::time_point Started;
    std::chrono::steady_clock::time_point Deadline;
};

class Match {
public:
    static constexpr int kHearts = 2;
    static constexpr int kCountdownSeconds = kDefaultCountdownSeconds;
    static constexpr int kWinnerCountdownSeconds = 10;
    static constexpr auto kLoadingLimit = std::chrono::seconds(10);
    // Typing of the player on turn is relayed at most this often.
    static constexpr auto kWordChangeInterval = std::chrono::milliseconds(50);
    static constexpr int kWinnerExperience = 50;
    static constexpr int kCrownRound = 10;
    static constexpr int kWordsPerEmerald = 6;

    struct Dependencies {
        const Words::Dictionary& Dictionary;
        const ServerClock& Clock;
        MatchChannel& Channel;
        AwardSink& Awards;
        std::function<void(std::string_view line)> Log;
    };

    Match(MatchSettings settings, std::vector<MatchPlayer> players, Dependencies dependencies, std::uint32_t seed);

    // Sends GameStartResponse to everyone and starts waiting for the players to load.
    void Start();

    void OnLoadingComplete(std::int32_t player);
    void OnSubmitWord(std::int32_t player, std::string_view word);
    void OnWordChange(std::int32_t player, std::string_view word);
    // Leaving or disconnecting: out of the match (reason 1); on their turn the next one starts.
    void OnPlayerLeft(std::int32_t player);
    // Moves the match on by the clock: the loading limit, the countdown, an expired turn.
    void Tick();
    // The room lets the match go before anyone won (its last person left): the match is over
    // with no winner. Nothing happens to a match that has finished already.
    void Abandon();

    bool Finished() const { return _phase == Phase::Finished; }
    bool Playing() const { return _phase == Phase::Playing; }
    // The player on turn, while a turn runs.
    std::optional<TurnView> CurrentTurn() const;
    // Whether the player is in this match and not out of it.
    bool IsAlive(std::int32_t player) const;
    const std::vector<std::int32_t>& Order() const { return _order; }
    int Round() const { return _round; }
    std::optional<std::int32_t> Winner() const { return _winner; }
    // The words accepted so far, as the lists hold them.
    const std::set<std::string>& UsedWords() const { return _used; }
    const Words::Dictionary& Dictionary() const { return _dictionary; }
    // When the next Tick() can change something, for a server that sleeps until then.
    std::optional<std::chrono::steady_clock::time_point> NextDeadline() const;

private:
    enum class Phase { Created, Loading, Countdown, Playing, Finished };

    struct Seat {
        MatchPlayer Player;
        int Hearts = kHearts;
        bool Loaded = false;
        bool Out = false;
        int WordsInRow = 0;
        std::optional<std::chrono::steady_clock::time_point> LastWordChange;
        std::optional<std::string> PendingWordChange;
    };

    Seat* Find(std::int32_t player);
    const Seat* Find(std::int32_t player) const;
    std::size_t AliveCount() const;
    bool OnTurn(std::int32_t player) const;
    void SendLoaded();
    void BeginCountdown();
    void DrawPart(bool solved);
    void StartTurn(std::chrono::steady_clock::time_point now);
    void NextTurn(bool solved);
    void ExpireTurn();
    void Eliminate(Seat& seat, std::uint8_t reason);
    // Ends the match when one player (or none) is left; true when it did.
    bool EndIfDecided();
    void Award(const Seat& seat, const MatchAward& award);
    void LogEnd() const;
    void Log(const std::string& line) const;
    int TurnSeconds() const;

    MatchSettings _settings;
    std::vector<Seat> _seats;
    const Words::Dictionary& _dictionary;
    const ServerClock& _clock;
    MatchChannel& _channel;
    AwardSink& _awards;
    std::function<void(std::string_view)> _log;
    MatchRandom _random;
    LetterGroupPicker _picker;
    WordJudge _judge;

    Phase _phase = Phase::Created;
    std::chrono::steady_clock::time_point _phaseEnds{};
    std::vector<std::int32_t> _order;
    std::size_t _turn = 0;
    int _round = 1;
    int _seconds = 0;
    TurnRule _rule;
    int _unsolvedTurns = 0; // turns the current group has stood unsolved (continuous mode)
    std::chrono::steady_clock::time_point _turnStarted{};
    std::set<std::string> _used;
    std::optional<std::int32_t> _winner;
};

} // namespace Tazmerin::Server
