// The match's result as the win screen shows it, worked out from the room's in-game players:
// the places players get as they go out, every other player below the winner by place, the
// holders of the highest score and combo, and the winner's panel, also for a winner the client
// does not know.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "match/win_screen_details.h"
#include "session/lobby.h"

namespace WinScreenResults {

using Player = TazmerinServer::Common::Player;

// The totals of the match the local player earned and the longest accepted word.
struct MatchTotals {
    std::int32_t EarnedXP = 0;
    std::int32_t EarnedCoin = 0;
    std::int32_t EarnedEmerald = 0;
    std::string LongestWord;
    std::string LongestWordOwnerName;
    bool EarnedCrown = false;
    std::int32_t LocalPlayerId = 0;
};

struct MatchResult {
    WinScreenDetails Details;
    // Longest word, highest score, highest combo, in this order.
    std::vector<WinScreenOwnedStat> Stats;
};

// The place of the player `id` going out now, when the others already out are marked dead:
// the first of N players out gets N, the last one before the winner 2.
std::int32_t EliminationOrder(const Lobby::PlayerList& players, std::int32_t id);
// The first in-game player with this id, or null.
const Player* FindPlayer(const Lobby::PlayerList& players, std::int32_t id);
// Every player but the winner, by elimination order, lowest (the last one out) first; ties and
// players who never went out keep list order, the latter after everyone who did.
std::vector<Player> Places(const Lobby::PlayerList& players, std::int32_t winnerId);
// The player with the highest score / highest combo of the match, the earliest on a tie; null
// for no players. Eliminated players count.
const Player* HighestScore(const Lobby::PlayerList& players);
const Player* HighestCombo(const Lobby::PlayerList& players);

// Everything the win screen shows. A winner id that is none of the in-game players still gives a
// screen: the winner panel shows `outsideWinner` (the room's record of that id, when the room has
// one) or else says that there is no winner, with no picture and no score.
MatchResult Compose(const Lobby::PlayerList& players, std::int32_t winnerId, const MatchTotals& totals,
                    const Player* outsideWinner = nullptr);

} // namespace WinScreenResults
