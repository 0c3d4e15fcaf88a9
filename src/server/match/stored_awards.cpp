/*
 * Adds an award to the player's account when there is one; only SQLite exceptions are caught and
 * logged, so other errors still reach the match.
 */
#include "server/match/stored_awards.h"

#include <SQLiteCpp/Exception.h>

#include <string>

namespace Tazmerin::Server {

void StoredAwards::Store(std::int32_t playerId, std::optional<std::int64_t> account, const MatchAward& award)
{
    if (!account) {
        return;
    }
    try {
        _store.AddMatchAward(*account, award);
    } catch (const SQLite::Exception& error) {
        _log.Error("the award of player " + std::to_string(playerId) + " was not stored: " + error.what());
    }
}

} // namespace Tazmerin::Server
