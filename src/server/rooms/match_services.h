// What a room's matches run on, shared by every room: the dictionaries, the bots' vocabularies,
// the clock, where awards are stored, the log, new ids for bots, and how matches and bots are
// set up.
#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

#include "server/bots/bot_vocabulary.h"
#include "server/bots/server_bot.h"
#include "server/match/match_awards.h"
#include "server/server_clock.h"
#include "words/dictionary.h"

namespace Tazmerin::Server {

struct MatchOptions {
    int CountdownSeconds = 5;
    // 0: turns last as the room's speed says.
    int TurnSeconds = 0;
};

struct BotOptions {
    bool Enabled = true;
    // Bots joined when a host starts alone, or into a public room waiting with one person.
    int Count = 3;
    // How long a public room waits with one person before bots join it.
    std::chrono::seconds JoinWait{30};
    BotDifficulty Difficulty = BotDifficulty::Normal;
};

class MatchServices {
public:
    virtual ~MatchServices() = default;
    // Nothing for a language whose words are not loaded.
    virtual const Words::Dictionary* DictionaryFor(std::uint8_t language) const = 0;
    virtual const BotVocabulary& VocabularyFor(const Words::Dictionary& dictionary) = 0;
    virtual const ServerClock& Clock() const = 0;
    virtual AwardSink& Awards() = 0;
    virtual void LogLine(std::string_view line) = 0;
    virtual std::uint32_t NextSeed() = 0;
    // An ordinary player id for a bot, from the same count as the connections'.
    virtual std::int32_t NextPlayerId() = 0;
    virtual const MatchOptions& Matches() const = 0;
    virtual const BotOptions& Bots() const = 0;
    // A room's match began, or finished and was let go: counted for the server's metrics.
    virtual void OnMatchStarted() {}
    virtual void OnMatchEnded() {}
};

} // namespace Tazmerin::Server
