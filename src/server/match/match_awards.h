// What a match gives a player, stored the moment it is won: coins and experience per accepted
// word, an emerald for every sixth word in a row, and for the winner experience, a win and, from
// round 10, a crown.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace Tazmerin::Server {

struct MatchAward {
    int Coins = 0;
    int Emeralds = 0;
    int Experience = 0;
    int Wins = 0;
    int Crowns = 0;
};

class AwardSink {
public:
    // Runs on the network thread once the award is stored.
    using Announce = std::function<void()>;

    virtual ~AwardSink() = default;
    // `account` is the player's signed-in account; bots and guests without one have none.
    // `announce` runs once the award is stored (at once when there is nothing to store), and
    // never when it could not be stored yet and is kept to be stored later: nobody is told of
    // an award the account does not hold.
    virtual void Store(std::int32_t playerId, std::optional<std::int64_t> account, const MatchAward& award,
                       Announce announce) = 0;
};

} // namespace Tazmerin::Server
