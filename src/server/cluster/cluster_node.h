// This server as one node of several behind one address, sharing a Redis directory: the rooms
// of every node (so that codes are unique, and quick game and the room list see them all), the
// nodes alive (a lease each node renews), blocks of player ids (unique across nodes), sign-ins
// (a newer sign-in anywhere signs the account out here, and a seat held here goes back to it),
// and the relay of players who play in a room held by another node: their room requests go to
// that node and its messages come back, through the nodes' channels. When a node's lease runs
// out, the players here in its rooms go back to the menu, and its players' seats here are held.
// Every Redis exchange runs on the link's threads; the rest runs on the game loop.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "protocol/requests.h"
#include "server/cluster/cluster_link.h"
#include "server/cluster/cluster_message.h"
#include "server/outbox.h"
#include "server/rooms/listed_room.h"
#include "server/rooms/player_directory.h"
#include "server/rooms/room_codes.h"
#include "server/rooms/room_registry.h"
#include "server/rooms/seat_watcher.h"
#include "server/server_log.h"

namespace Tazmerin::Server {

// What the node needs of the server it is part of.
class ClusterHost {
public:
    virtual ~ClusterHost() = default;
    // Sends an encoded packet to a connection of this server, when it is still open.
    virtual void SendToLocal(Net::ConnectionId connection, std::span<const std::uint8_t> message) = 0;
    // A room request of a player held elsewhere, decoded and handled for `relayed`.
    virtual void HandleRelayed(Net::ConnectionId relayed, std::span<const std::uint8_t> message) = 0;
    // The local connection goes by `playerId` from now on (its player is back in a held seat).
    virtual void RenumberLocal(Net::ConnectionId connection, std::int32_t playerId) = 0;
    // The account signed in on another node in place of its session on `connection` here, which
    // ends as taken over (when it is still that account's).
    virtual void SignOutTakenOver(AccountId account, Net::ConnectionId connection) = 0;
    // What the sign-in throttle and the registration limit of another node counted.
    virtual void FailureElsewhere(const std::string& nameKey, const std::string& source) = 0;
    virtual void SuccessElsewhere(const std::string& nameKey, const std::string& source) = 0;
    virtual void RegistrationElsewhere(const std::string& source) = 0;
    // The signed-in player on a local connection; nothing when it is closed or signed out.
    virtual std::optional<RoomProfile> LocalProfile(Net::ConnectionId connection) const = 0;
};

class ClusterNode final : public SeatWatcher {
public:
    struct Settings {
        std::string NodeId;
        RedisAddress Address;
        std::string Password;
        // A node whose lease is older than this is taken for dead.
        std::chrono::milliseconds Lease{4000};
        // How often the node renews its lease, writes its rooms and reads the others'.
        std::chrono::milliseconds Refresh{1000};
    };

    // Connects to the directory, refuses a node id that a live node holds, and takes a first
    // block of player ids; throws std::runtime_error when it cannot.
    ClusterNode(Settings settings, ServerLog& log, ClusterHost& host, Outbox& out, std::function<void()> wake);
    // Takes the node out of the directory at once, so that the others need not wait for its
    // lease to run out.
    ~ClusterNode() override;
    ClusterNode(const ClusterNode&) = delete;
    ClusterNode& operator=(const ClusterNode&) = delete;

    // The registry whose rooms this node holds; set once, before the first Poll().
    void Attach(RoomRegistry& rooms) { _rooms = &rooms; }
    const std::string& NodeId() const { return _settings.NodeId; }

    // A player id no other node gives.
    std::int32_t NextPlayerId();

    // A connection that stands here for a player connected to another node.
    static bool IsRelayed(Net::ConnectionId connection) { return connection >= kFirstRelayed; }
    void Deliver(Net::ConnectionId relayed, std::span<const std::uint8_t> message);
    std::optional<RoomProfile> ProfileOf(Net::ConnectionId relayed) const;
    void RenumberRelayed(Net::ConnectionId relayed, std::int32_t playerId);

    void OnSeated(Net::ConnectionId connection, const std::string& code) override;
    void OnUnseated(Net::ConnectionId connection) override;

    // The local connections' sessions and requests.
    void OnSignedIn(Net::ConnectionId connection, const RoomProfile& profile);
    void OnSignedOut(Net::ConnectionId connection, bool takenOver);
    void OnDisconnected(Net::ConnectionId connection);
    void OnAvatarChanged(Net::ConnectionId connection, std::int16_t avatarId);
    // What this node's sign-in throttle and registration limit counted, told to the others.
    void TellSignInFailed(const std::string& nameKey, const std::string& source);
    void TellSignInCleared(const std::string& nameKey, const std::string& source);
    void TellRegistered(const std::string& source);
    // Each true when the node has taken the request (answered it, or will); false leaves it to
    // the local rooms.
    bool Route(Net::ConnectionId connection, const TazmerinServer::Common::Packets::Request::CreateRoomRequest& request);
    bool Route(Net::ConnectionId connection, const TazmerinServer::Common::Packets::Request::JoinRoomRequest& request);
    bool Route(Net::ConnectionId connection, const TazmerinServer::Common::Packets::Request::QuickGameRequest& request);
    bool Route(Net::ConnectionId connection, const TazmerinServer::Common::Packets::Request::GetLobbiesRequest& request);
    // Any other room request: relayed, as it came, when the player's seat is on another node.
    bool Forward(Net::ConnectionId connection, std::span<const std::uint8_t> message);

    // Runs what the link finished, handles the other nodes' messages and refreshes the directory
    // when due. Game loop.
    void Poll(std::chrono::steady_clock::time_point now);
    std::chrono::steady_clock::time_point NextRefresh() const { return _nextRefresh; }

    std::size_t RelayedPlayers() const { return _relayed.size(); }
    std::size_t PlayersElsewhere() const { return _elsewhere.size(); }
    std::size_t OtherRooms() const { return _otherRooms.size(); }
    std::size_t LiveNodes() const { return _liveNodes.size() + 1; }

private:
    static constexpr Net::ConnectionId kFirstRelayed = 0x80000000u;

    // A player of another node seated (or joining) here.
    struct Relayed {
        std::string Node;
        Net::ConnectionId Connection = 0;
        RoomProfile Profile;
    };
    // A local player's seat in a room of another node.
    struct Elsewhere {
        std::string Node;
        std::string Code;
    };
    struct NodeRooms {
        std::string Token; // the node's lease: a new one is a restarted node
        std::vector<ListedRoom> Rooms;
    };

    void Handle(const ClusterMessage& message);
    void HandleSignedIn(const ClusterMessage& message);
    void HandleLimits(const ClusterMessage& message);
    void Send(const std::string& node, ClusterMessage message);
    void Broadcast(ClusterMessage message);
    Net::ConnectionId RelayedFor(const std::string& node, Net::ConnectionId connection, const RoomProfile& profile);
    std::optional<Net::ConnectionId> FindRelayed(const std::string& node, Net::ConnectionId connection) const;
    void ForgetRelayed(Net::ConnectionId relayed);
    // Leaves the seat the connection has on another node, if any.
    void LeaveElsewhere(Net::ConnectionId connection);
    std::vector<ListedRoom> AllRooms() const;
    std::string CurrentCode(Net::ConnectionId connection) const;
    void Refresh();
    void ApplyDirectory(std::map<std::string, NodeRooms> nodes);
    void OnNodeGone(const std::string& node);
    void RefuseForDirectory(Net::ConnectionId connection, const std::string& what);
    void PrefetchIdBlock();

    Settings _settings;
    ServerLog& _log;
    ClusterHost& _host;
    Outbox& _out;
    RoomRegistry* _rooms = nullptr;
    std::string _token;
    RepeatedLines _directoryLines;
    RoomCodes _codes;
    ClusterLink _link;

    std::chrono::steady_clock::time_point _nextRefresh{};
    bool _refreshing = false;
    // Until then a node missing from the directory is not taken for dead (Redis was away).
    std::chrono::steady_clock::time_point _deathsWaitUntil{};
    std::set<std::string> _publishedCodes;
    std::map<std::string, NodeRooms> _liveNodes; // the other nodes alive at the last refresh
    std::set<std::string> _goneNodes;            // seen gone since, and not back
    std::vector<ListedRoom> _otherRooms;
    std::map<std::string, std::string> _codeNodes; // code → node, of the other nodes' rooms

    Net::ConnectionId _nextRelayed = kFirstRelayed;
    std::unordered_map<Net::ConnectionId, Relayed> _relayed;
    std::map<std::pair<std::string, Net::ConnectionId>, Net::ConnectionId> _relayedByOrigin;
    std::unordered_map<Net::ConnectionId, Elsewhere> _elsewhere;

    std::int32_t _nextId = 0;
    std::int32_t _blockEnd = 0;
    std::optional<std::int32_t> _nextBlock;
    long long _blockCounter = 0; // the directory's count of blocks when this node last took one
    bool _fetchingBlock = false;
};

} // namespace Tazmerin::Server
