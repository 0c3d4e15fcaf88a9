// A match on a small English word list and a manual clock, with a channel that records every
// message and an award sink that records every award: the players are scripted by the test.
#pragma once

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "server/match/match.h"
#include "words/dictionary.h"

namespace Tazmerin::Testing {

// Runs a match in steps that the test controls, with no waiting in real time. The fixture builds
// the match on a small word list and hands it a clock, a channel and an award sink that it keeps
// itself. Each Advance moves the clock and then ticks the match, and whatever the match sends or
// awards piles up in the recorders for the test to inspect. StartPlaying has to come before the
// helpers that look at the current turn, and Solution searches the word list for an answer that
// fits that turn.
inline const std::vector<std::string>& FixtureWords()
{
    static const std::vector<std::string> words{
        "ARTS", "BATS", "BATTLE", "BLEAT", "CAST", "CASTLE", "CATS", "CATTLE", "CLEAT", "LAST", "LATE", "LEAST",
        "PASTE", "PLATE", "RATE", "RATES", "RATS", "SALT", "SCAT", "SLATE", "STALE", "STAR", "STARE", "STATE",
        "STEAL", "TABLE", "TALE", "TALES", "TASTE", "TEAR", "TEARS", "TREAT", "TREATS", "WATER", "WASTE",
        "AREA", "BEAST", "BEAT", "BEST", "BOAST", "CARE", "CART", "CASE", "COAST", "DATE", "EAST", "EATS", "FAST",
        "FATE", "GATE", "HATE", "HEAT", "MAST", "MATE", "MEAT", "NEAT", "PAST", "RACE", "REST", "ROAST", "SEAT",
        "SETS", "SITE", "STATES", "STEP", "STREET", "TAKE", "TAPE", "TASTES", "TEAM", "TEST", "TIES", "TOAST",
        "TOES", "TREES", "VAST", "VEST", "WEST", "ZEST"};
    return words;
}

class ManualClock final : public Server::ServerClock {
public:
    std::chrono::steady_clock::time_point Steady() const override { return _now; }
    // Wall time is the same offset from its own epoch as steady time, so both move together: after
    // Advance(1500 ms) each reads one hour and 1.5 seconds.
    std::chrono::system_clock::time_point Wall() const override { return std::chrono::system_clock::time_point{} + (_now - std::chrono::steady_clock::time_point{}); }
    void Advance(std::chrono::milliseconds by) { _now += by; }

private:
    // Starts an hour past the epoch, so a default-constructed time point already lies in the past.
    std::chrono::steady_clock::time_point _now{std::chrono::hours(1)};
};

struct SentMessage {
    Server::Audience To;
    Server::MatchMessage Message;
};

class RecordingMatchChannel final : public Server::MatchChannel {
public:
    void Send(const Server::Audience& audience, const Server::MatchMessage& message) override
    {
        Messages.push_back({audience, message});
    }
    // Copies out the messages holding exactly this packet type, in the order they were sent;
    // Packet must be one of the message variant's alternatives.
    template <class Packet> std::vector<Packet> All() const
    {
        std::vector<Packet> found;
        for (const SentMessage& sent : Messages) {
            if (const auto* packet = std::get_if<Packet>(&sent.Message)) {
                found.push_back(*packet);
            }
        }
        return found;
    }
    template <class Packet> std::optional<Packet> Last() const
    {
        const auto all = All<Packet>();
        return all.empty() ? std::nullopt : std::optional<Packet>(all.back());
    }
    std::vector<SentMessage> Messages;
};

struct StoredAward {
    std::int32_t Player = 0;
    std::optional<std::int64_t> Account;
    Server::MatchAward Award;
};

class RecordingAwards final : public Server::AwardSink {
public:
    void Store(std::int32_t player, std::optional<std::int64_t> account, const Server::MatchAward& award,
               Announce announce) override
    {
        if (!Storing) {
            return;
        }
        Stored.push_back({player, account, award});
        announce();
    }
    std::vector<StoredAward> Stored;
    // False: every award is refused, as by a full disk.
    bool Storing = true;
};

struct MatchFixture {
    explicit MatchFixture(Server::MatchSettings settings = {}, int players = 2) : playerCount(players)
    {
        dictionary = Words::Dictionary::FromLists(
            Words::WordLanguage::English,
            {Words::WordList::FromWords(FixtureWords()), Words::WordList::FromWords(FixtureWords())});
        // Room code and thresholds are set here whatever the test passed in; its other settings
        // are kept.
        settings.RoomCode = "ABCDE";
        settings.Thresholds = {4, 3, 2, 1};
        std::vector<Server::MatchPlayer> seats;
        for (int id = 1; id <= players; ++id) {
            // Ids count from 1 and accounts from 101, so the second seat is id 2, "Player 2",
            // account 102.
            seats.push_back({id, "Player " + std::to_string(id), std::int64_t{100} + id, false});
        }
        // The log callback captures this fixture, so the fixture must stay where it was built
        // while the match lives.
        match = std::make_unique<Server::Match>(
            settings, seats,
            Server::Match::Dependencies{*dictionary, clock, channel, awards,
                                        [this](std::string_view line) { log.emplace_back(line); }},
            7u);
    }

    // Starts, loads everyone and runs the countdown: the first turn is on.
    void StartPlaying()
    {
        match->Start();
        for (std::int32_t id : Ids()) {
            match->OnLoadingComplete(id);
        }
        // One jump over the whole countdown, followed by a single tick.
        Advance(std::chrono::seconds(Server::Match::kCountdownSeconds));
    }

    std::vector<std::int32_t> Ids() const
    {
        std::vector<std::int32_t> ids;
        for (int id = 1; id <= playerCount; ++id) {
            ids.push_back(id);
        }
        return ids;
    }

    void Advance(std::chrono::milliseconds by)
    {
        // The clock moves first so that the tick sees the new time.
        clock.Advance(by);
        match->Tick();
    }

    std::int32_t OnTurn() const { return match->CurrentTurn().value().Player; }
    // Keeps a copy in the fixture to return by reference; the next call, also one made through
    // Solution, overwrites it.
    const Server::TurnRule& Rule() const { return rule = match->CurrentTurn().value().Rule; }

    // A fixture word the current turn accepts, not used yet.
    std::string Solution(const std::vector<std::string>& used = {}) const
    {
        const Server::TurnRule& turn = Rule();
        for (const std::string& word : FixtureWords()) {
            const bool fits = turn.Wheel ? Server::WordJudge::Spellable(word, turn.Part) && word.size() >= 3
                                         : word.find(turn.Part) != std::string::npos;
            // A target length of 0 accepts any length. Without a wheel, part "AT" gives BATS, or
            // BLEAT when the target is 5.
            const bool length = turn.TargetLength == 0 || word.size() == static_cast<std::size_t>(turn.TargetLength);
            if (fits && length && std::find(used.begin(), used.end(), word) == used.end()) {
                return word;
            }
        }
        // Empty when no unused word fits, so a test should check before playing it.
        return {};
    }

    int playerCount = 2;
    ManualClock clock;
    RecordingMatchChannel channel;
    RecordingAwards awards;
    std::vector<std::string> log;
    std::unique_ptr<Words::Dictionary> dictionary;
    std::unique_ptr<Server::Match> match;
    mutable Server::TurnRule rule;
};

} // namespace Tazmerin::Testing
