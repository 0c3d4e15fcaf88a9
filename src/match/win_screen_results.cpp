/*
 * Works out a match's result from the player list without changing that list. Compose ties the
 * parts together: it finds the winner, fills the winner's panel and the earnings, takes the other
 * players in sorted order from Places, renumbers them and adds three statistics. EliminationOrder
 * stands apart from this path: it computes a place at the moment a player goes out.
 */
#include "match/win_screen_results.h"

#include <algorithm>

#include "progression/avatars/avatar_manager.h"
#include "session/localization/language.h"

namespace WinScreenResults {

namespace {

// The first player with the largest `value`, or null.
template <class Value>
const Player* Best(const Lobby::PlayerList& players, Value value)
{
    const Player* best = nullptr;
    for (const auto& player : players) {
        // Strictly greater keeps the earlier player on a tie: scores 5, 9, 9 give the second
        // player. Testing best for null first lets the first player in whatever its value, so a
        // list of zeros still has a holder.
        if (player && (best == nullptr || value(*player) > value(*best))) {
            best = player.get();
        }
    }
    return best;
}

WinScreenOwnedStat StatOf(const Player* holder, std::string_view key, std::int32_t value)
{
    // With no holder the row keeps its caption, owner and value stay empty, and the number passed
    // in is ignored.
    if (holder == nullptr) {
        return {"", Language::Get(key), ""};
    }
    return {holder->UserName, Language::Get(key), std::to_string(value)};
}

} // namespace

std::int32_t EliminationOrder(const Lobby::PlayerList& players, std::int32_t id)
{
    // The player itself is left out of the count, so the result is the same whether or not it is
    // already marked dead. Of 4 players with nobody else out it is 4; with two others out it is 4
    // - 2 = 2.
    const auto othersOut = std::count_if(players.begin(), players.end(),
                                         [id](const auto& player) { return player && player->Id != id && player->IsDead; });
    return static_cast<std::int32_t>(players.size() - static_cast<std::size_t>(othersOut));
}

const Player* FindPlayer(const Lobby::PlayerList& players, std::int32_t id)
{
    const auto found = std::find_if(players.begin(), players.end(), [id](const auto& player) { return player && player->Id == id; });
    return found != players.end() ? found->get() : nullptr;
}

std::vector<Player> Places(const Lobby::PlayerList& players, std::int32_t winnerId)
{
    std::vector<Player> places;
    for (const auto& player : players) {
        if (player && player->Id != winnerId) {
            // Copied by value, so that Compose can renumber the places without touching the list's
            // own players.
            places.push_back(*player);
        }
    }
    std::stable_sort(places.begin(), places.end(),
                     [](const Player& a, const Player& b) { return a.EliminationOrder < b.EliminationOrder; });
    return places;
}

const Player* HighestScore(const Lobby::PlayerList& players)
{
    return Best(players, [](const Player& player) { return player.Score; });
}

const Player* HighestCombo(const Lobby::PlayerList& players)
{
    return Best(players, [](const Player& player) { return player.MaxCombo; });
}

MatchResult Compose(const Lobby::PlayerList& players, std::int32_t winnerId, const MatchTotals& totals,
                    const Player* outsideWinner)
{
    MatchResult result;
    WinScreenDetails& details = result.Details;
    const Player* winner = FindPlayer(players, winnerId);
    // The list's own entry wins; the outside record is used only when its id matches the winner's.
    if (winner == nullptr && outsideWinner != nullptr && outsideWinner->Id == winnerId) {
        winner = outsideWinner;
    }
    if (winner != nullptr) {
        details.FirstPlaceAvatar = AvatarManager::GetAvatar(winner->AvatarId);
        details.FirstPlaceOwner = winner->UserName;
        details.FirstPlaceScore = std::to_string(winner->Score);
    } else {
        details.FirstPlaceOwner = Language::Get("WIN_NO_WINNER");
    }
    details.EarnedXP = totals.EarnedXP;
    details.EarnedCoin = totals.EarnedCoin;
    details.EarnedEmerald = totals.EarnedEmerald;
    details.EarnedCrown = totals.EarnedCrown;
    details.Players = Places(players, winnerId);
    // The place shown is the row's: a player who dropped out without being eliminated still
    // follows the others rather than showing the value a match starts with.
    for (std::size_t i = 0; i < details.Players.size(); ++i) {
        // Row 0 becomes place 2 because place 1 is kept for the winner, even when none was found.
        // Sorted values 2, 4 close up to 2, 3.
        details.Players[i].EliminationOrder = static_cast<std::int32_t>(i) + 2;
    }
    details.OwnPlayerId = totals.LocalPlayerId;

    result.Stats.push_back({totals.LongestWordOwnerName, Language::Get("GAME_LONGESTWORD"), totals.LongestWord});
    const Player* topScore = HighestScore(players);
    result.Stats.push_back(StatOf(topScore, "GAME_HIGHEST_SCORE", topScore ? topScore->Score : 0));
    const Player* topCombo = HighestCombo(players);
    result.Stats.push_back(StatOf(topCombo, "GAME_HIGHEST_COMBO", topCombo ? topCombo->MaxCombo : 0));
    return result;
}

} // namespace WinScreenResults
