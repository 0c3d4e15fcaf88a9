// Who is signed in on a connection, as a room shows them: the rooms ask, the accounts answer;
// and the player id a connection goes by, which a returning player takes back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "net/transport/transport_types.h"
#include "server/accounts/account_store.h"

namespace Tazmerin::Server {

struct RoomProfile {
    AccountId Account = 0;
    std::int32_t PlayerId = 0;
    std::string DisplayName;
    std::int16_t AvatarId = 0;
    std::int32_t Crowns = 0;
    float Experience = 0.0f;
};

class PlayerDirectory {
public:
    virtual ~PlayerDirectory() = default;
    // The signed-in player on `connection`; nothing when nobody is signed in there.
    virtual std::optional<RoomProfile> SignedIn(Net::ConnectionId connection) const = 0;
    // `connection` goes by `playerId` from now on: the id of the dropped connection whose seat
    // its player takes back. A connection still open under that id moves to a fresh one.
    virtual void Renumber(Net::ConnectionId connection, std::int32_t playerId) = 0;
};

} // namespace Tazmerin::Server
