// What the nodes of a cluster tell one another through Redis's channels: the relay of a player
// connected to one node who plays in a room held by another (the room's requests one way, its
// messages the other), the seats those players take and lose, and sign-ins, which every node
// hears. Encoded as MessagePack maps, so that a field added later is ignored by older nodes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/transport/transport_types.h"
#include "server/rooms/player_directory.h"

namespace Tazmerin::Server {

struct ClusterMessage {
    enum class Kind : std::uint8_t {
        // From the player's node to the room's node.
        Join = 1,    // sit the player (Profile) in room Code
        Request,     // a room request the player sent (Bytes, as it came)
        Drop,        // the player's connection is gone: hold the seat
        Leave,       // the player leaves the room (sign-out, or a room elsewhere)
        Avatar,      // the player shows avatar Number now
        // From the room's node to the player's node.
        Deliver,     // send Bytes to the player
        Seated,      // the player has a live seat in room Code
        Unseated,    // the player has no seat any more
        Renumber,    // the player goes by id Number from now on (back in a held seat)
        // To every node.
        SignedIn,    // the account of Profile signed in on Connection of From
        SignInFailed,   // a failed sign-in for Name from Source, for the throttle
        SignInCleared,  // a sign-in for Name from Source succeeded
        Registered,     // an account was made from Source
    };

    Kind Type = Kind::Request;
    std::string From;                  // the sending node's id
    Net::ConnectionId Connection = 0;  // the player's connection on its own node
    std::string Code;
    std::vector<std::uint8_t> Bytes;
    RoomProfile Profile;
    std::int32_t Number = 0;
    std::string Name;   // an account name's key (NameKey)
    std::string Source; // a network address
};

std::string EncodeClusterMessage(const ClusterMessage& message);
// Nothing for a payload that is not a message of ours.
std::optional<ClusterMessage> DecodeClusterMessage(std::string_view payload);

} // namespace Tazmerin::Server

#include "server/rooms/listed_room.h"

namespace Tazmerin::Server {

// A node's rooms as the directory holds them.
std::string EncodeListedRooms(const std::vector<ListedRoom>& rooms);
// Nothing for a payload that is not a list of ours.
std::optional<std::vector<ListedRoom>> DecodeListedRooms(std::string_view payload);

} // namespace Tazmerin::Server
