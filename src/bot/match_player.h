// `tazmerin-bot play`: creates a room, starts it and plays whole matches as one of its players,
// finding its words in the same word data as the server. Every match event is printed as a
// line: "turn ID GROUP", "word ID WORD VERDICT", "health ID N", "eliminated ID" and
// "winner ID NAME".
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bot/bot_client.h"
#include "words/dictionary.h"
#include "words/word_fit.h"

namespace Tazmerin::Bot {

struct PlayCommand {
    std::uint8_t Type = 0;
    std::uint8_t Mode = 0;
    std::uint8_t Language = 0;
    std::uint8_t Speed = 0;
    // Other players to wait for before starting (people joining by code, or the server's bots
    // of a public room that waits); 0 starts at once, and a host alone gets the server's bots.
    int Opponents = 0;
    int Matches = 1;
    std::string DisplayName;
    // How long the server may stay silent before the bot gives up.
    std::chrono::milliseconds AnswerLimit{5000};
    // How long to wait for the opponents.
    std::chrono::milliseconds OpponentWait{120000};
    std::uint32_t Seed = std::random_device{}();
};

// Words for a turn from one language: the most common few that fit and are not used yet (the
// shortest entries, then the shortest forms, only when no common word fits),
// one of them at random, each checked as the server checks it.
class WordChooser {
public:
    static constexpr std::size_t kChoices = 8;

    WordChooser(const Words::Dictionary& dictionary, std::uint32_t seed) : _dictionary(dictionary), _random(seed) {}

    // Empty when no word fits.
    std::string Choose(const Words::TurnAsk& ask, const std::set<std::string>& avoid);

private:
    const Words::Dictionary& _dictionary;
    std::mt19937 _random;
};

// Runs `command` on a signed-in bot; returns 0 after the last winner, 4 after a refusal (its
// key printed), 3 when the server went silent or the connection ended.
int RunPlay(BotClient& bot, const PlayCommand& command, const Words::Dictionary& dictionary, std::FILE* out);

} // namespace Tazmerin::Bot
