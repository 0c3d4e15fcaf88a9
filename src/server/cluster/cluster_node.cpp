#include "server/cluster/cluster_node.h"

#include <sodium.h>

#include <algorithm>

#include "protocol/responses.h"
#include "server/failure_keys.h"
#include "server/rooms/room_codes.h"

namespace Tazmerin::Server {

namespace {

namespace Request = TazmerinServer::Common::Packets::Request;
namespace Response = TazmerinServer::Common::Packets::Response;
using Kind = ClusterMessage::Kind;
using Net::ConnectionId;

const std::string kPrefix = "tazmerin:";
const std::string kNodes = kPrefix + "nodes";
const std::string kIdBlocks = kPrefix + "id-block";
const std::string kEveryone = kPrefix + "all";

std::string LeaseKey(const std::string& node) { return kPrefix + "node:" + node; }
std::string RoomsKey(const std::string& node) { return kPrefix + "rooms:" + node; }
std::string CodeKey(const std::string& code) { return kPrefix + "code:" + code; }
std::string SessionKey(AccountId account) { return kPrefix + "session:" + std::to_string(account); }
std::string Channel(const std::string& node) { return kPrefix + "to:" + node; }

// Player ids come in blocks of 2^20 (about a million connections), numbered 1 to 2047 so that
// every id stays a positive 32-bit number.
constexpr int kBlockBits = 20;
constexpr long long kBlocks = 2047;
std::int32_t FirstIdOf(long long counter)
{
    const long long block = (counter - 1) % kBlocks + 1;
    return static_cast<std::int32_t>(block << kBlockBits);
}

const std::string kRaiseCounter =
    "if tonumber(redis.call('GET', KEYS[1]) or '0') < tonumber(ARGV[1]) then redis.call('SET', KEYS[1], ARGV[1]) end";

// A room code stays in the directory this long after its node last wrote it.
constexpr std::chrono::milliseconds kCodeLifetime{6000};
constexpr int kCodeCandidates = 8;
// The newest session of each account is remembered this long (a day: longer than any session
// that matters for a takeover; a stale entry names a session that is gone, which is harmless).
constexpr std::chrono::milliseconds kSessionLifetime{24 * 3600 * 1000};

std::string NewToken()
{
    unsigned char bytes[12];
    randombytes_buf(bytes, sizeof bytes);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string token;
    for (const unsigned char byte : bytes) {
        token += kHex[byte >> 4];
        token += kHex[byte & 15];
    }
    return token;
}

ClusterMessage Of(Kind type, ConnectionId connection, std::string code = {}, std::vector<std::uint8_t> bytes = {},
                  std::int32_t number = 0)
{
    ClusterMessage message;
    message.Type = type;
    message.Connection = connection;
    message.Code = std::move(code);
    message.Bytes = std::move(bytes);
    message.Number = number;
    return message;
}

ClusterMessage WithProfile(ClusterMessage message, const RoomProfile& profile)
{
    message.Profile = profile;
    return message;
}

std::string Millis(std::chrono::milliseconds time) { return std::to_string(time.count()); }

} // namespace

ClusterNode::ClusterNode(Settings settings, ServerLog& log, ClusterHost& host, Outbox& out, std::function<void()> wake)
    : _settings(std::move(settings)), _log(log), _host(host), _out(out), _token(NewToken()), _directoryLines(log),
      _codes(randombytes_random()),
      _link({.Address = _settings.Address,
             .Password = _settings.Password,
             .Channels = {Channel(_settings.NodeId), kEveryone}},
            log, std::move(wake))
{
    try {
        RedisConnection connection(_settings.Address, _settings.Password, std::chrono::milliseconds(3000));
        const std::string lease = LeaseKey(_settings.NodeId);
        const RedisReply claimed =
            connection.Command({"SET", lease, _token, "NX", "PX", Millis(_settings.Lease)});
        if (claimed.IsNil()) {
            throw std::runtime_error("node id \"" + _settings.NodeId +
                                     "\" is held by a node that is running (its lease has not run out)");
        }
        connection.Command({"SADD", kNodes, _settings.NodeId});
        _blockCounter = connection.Command({"INCR", kIdBlocks}).Integer;
        _nextId = FirstIdOf(_blockCounter);
        _blockEnd = _nextId + (1 << kBlockBits) - 1;
    } catch (const RedisError& error) {
        _link.Stop();
        throw std::runtime_error(std::string("the directory cannot be used: ") + error.what());
    } catch (...) {
        _link.Stop();
        throw;
    }
    _log.Info("directory: node \"" + _settings.NodeId + "\" joined " + _settings.Address.ToString() +
              "; player ids from " + std::to_string(_nextId));
}

ClusterNode::~ClusterNode()
{
    _link.Stop();
    try {
        RedisConnection connection(_settings.Address, _settings.Password, std::chrono::milliseconds(1000));
        std::vector<std::vector<std::string>> commands = {{"DEL", LeaseKey(_settings.NodeId)},
                                                          {"DEL", RoomsKey(_settings.NodeId)},
                                                          {"SREM", kNodes, _settings.NodeId}};
        for (const std::string& code : _publishedCodes) {
            commands.push_back({"DEL", CodeKey(code)});
        }
        connection.Pipeline(commands);
        _log.Info("directory: node \"" + _settings.NodeId + "\" left the directory");
    } catch (const RedisError& error) {
        _log.Error(std::string("directory: could not take this node out at once (its lease runs out by itself): ") +
                   error.what());
    }
}

std::int32_t ClusterNode::NextPlayerId()
{
    if (_nextId >= _blockEnd) {
        if (_nextBlock) {
            _nextId = *_nextBlock;
            _blockEnd = _nextId + (1 << kBlockBits) - 1;
            _nextBlock.reset();
        } else {
            // The directory did not answer: the block's ids are used again, long after their
            // connections have gone.
            _log.Error("directory: no new block of player ids; this block's ids are given again");
            _nextId = _blockEnd - (1 << kBlockBits) + 1;
        }
    }
    if (!_nextBlock && !_fetchingBlock && _blockEnd - _nextId < (1 << (kBlockBits - 1))) {
        PrefetchIdBlock();
    }
    return _nextId++;
}

void ClusterNode::PrefetchIdBlock()
{
    _fetchingBlock = true;
    _link.Post(
        [this](RedisConnection& connection) -> ClusterLink::Continuation {
            const long long counter = connection.Command({"INCR", kIdBlocks}).Integer;
            return [this, counter] {
                _fetchingBlock = false;
                _blockCounter = std::max(_blockCounter, counter);
                _nextBlock = FirstIdOf(counter);
            };
        },
        [this] { _fetchingBlock = false; });
}

void ClusterNode::Send(const std::string& node, ClusterMessage message)
{
    message.From = _settings.NodeId;
    if (!_link.Publish(Channel(node), EncodeClusterMessage(message))) {
        _directoryLines.Write(ServerLog::Level::Error,
                              "directory: the queue to Redis is full; a message to node " + node + " was dropped",
                              std::chrono::steady_clock::now());
    }
}

void ClusterNode::Broadcast(ClusterMessage message)
{
    message.From = _settings.NodeId;
    if (!_link.Publish(kEveryone, EncodeClusterMessage(message))) {
        _directoryLines.Write(ServerLog::Level::Error,
                              "directory: the queue to Redis is full; a message to every node was dropped",
                              std::chrono::steady_clock::now());
    }
}

ConnectionId ClusterNode::RelayedFor(const std::string& node, ConnectionId connection, const RoomProfile& profile)
{
    const auto key = std::make_pair(node, connection);
    if (const auto found = _relayedByOrigin.find(key); found != _relayedByOrigin.end()) {
        _relayed.at(found->second).Profile = profile;
        return found->second;
    }
    const ConnectionId relayed = _nextRelayed++;
    if (_nextRelayed == 0) {
        _nextRelayed = kFirstRelayed;
    }
    _relayed[relayed] = {.Node = node, .Connection = connection, .Profile = profile};
    _relayedByOrigin[key] = relayed;
    return relayed;
}

std::optional<ConnectionId> ClusterNode::FindRelayed(const std::string& node, ConnectionId connection) const
{
    const auto found = _relayedByOrigin.find({node, connection});
    return found == _relayedByOrigin.end() ? std::nullopt : std::optional<ConnectionId>(found->second);
}

void ClusterNode::ForgetRelayed(ConnectionId relayed)
{
    const auto found = _relayed.find(relayed);
    if (found == _relayed.end()) {
        return;
    }
    _relayedByOrigin.erase({found->second.Node, found->second.Connection});
    _relayed.erase(found);
}

void ClusterNode::Deliver(ConnectionId relayed, std::span<const std::uint8_t> message)
{
    const auto found = _relayed.find(relayed);
    if (found == _relayed.end()) {
        return;
    }
    Send(found->second.Node, Of(Kind::Deliver, found->second.Connection, {}, {message.begin(), message.end()}));
}

std::optional<RoomProfile> ClusterNode::ProfileOf(ConnectionId relayed) const
{
    const auto found = _relayed.find(relayed);
    return found == _relayed.end() ? std::nullopt : std::optional<RoomProfile>(found->second.Profile);
}

void ClusterNode::RenumberRelayed(ConnectionId relayed, std::int32_t playerId)
{
    const auto found = _relayed.find(relayed);
    if (found == _relayed.end()) {
        return;
    }
    found->second.Profile.PlayerId = playerId;
    Send(found->second.Node, Of(Kind::Renumber, found->second.Connection, {}, {}, playerId));
}

void ClusterNode::OnSeated(ConnectionId connection, const std::string& code)
{
    if (const auto found = _relayed.find(connection); found != _relayed.end()) {
        Send(found->second.Node, Of(Kind::Seated, found->second.Connection, code));
    }
}

void ClusterNode::OnUnseated(ConnectionId connection)
{
    if (const auto found = _relayed.find(connection); found != _relayed.end()) {
        Send(found->second.Node, Of(Kind::Unseated, found->second.Connection));
    }
}

// The account's session is claimed in Redis, which answers with the session it replaces: only
// that one is signed out, by its node. Two sign-ins on two nodes at the same moment are put in
// one order by Redis, so that exactly one of them stays.
void ClusterNode::OnSignedIn(ConnectionId connection, const RoomProfile& profile)
{
    ClusterMessage message = WithProfile(Of(Kind::SignedIn, connection), profile);
    message.From = _settings.NodeId;
    const std::string owner = _settings.NodeId + " " + std::to_string(connection);
    const bool posted = _link.Post(
        [message = std::move(message), owner](RedisConnection& redis) mutable -> ClusterLink::Continuation {
            const RedisReply previous = redis.Command(
                {"SET", SessionKey(message.Profile.Account), owner, "GET", "PX", Millis(kSessionLifetime)});
            message.Name = previous.Text;
            redis.Command({"PUBLISH", kEveryone, EncodeClusterMessage(message)});
            return {};
        },
        [this] {
            _directoryLines.Write(ServerLog::Level::Error,
                                  "directory: a sign-in could not be told to the other nodes; Redis did not answer",
                                  std::chrono::steady_clock::now());
        });
    if (!posted) {
        _directoryLines.Write(ServerLog::Level::Error, "directory: the queue to Redis is full; a sign-in was not told",
                              std::chrono::steady_clock::now());
    }
}

void ClusterNode::OnSignedOut(ConnectionId connection, bool takenOver)
{
    const auto found = _elsewhere.find(connection);
    if (found == _elsewhere.end()) {
        return;
    }
    // Taken over: the seat is held for the newer sign-in, which the room's node hears of.
    Send(found->second.Node, Of(takenOver ? Kind::Drop : Kind::Leave, connection));
    _elsewhere.erase(found);
}

void ClusterNode::OnDisconnected(ConnectionId connection)
{
    if (const auto found = _elsewhere.find(connection); found != _elsewhere.end()) {
        Send(found->second.Node, Of(Kind::Drop, connection));
        _elsewhere.erase(found);
    }
}

void ClusterNode::OnAvatarChanged(ConnectionId connection, std::int16_t avatarId)
{
    if (const auto found = _elsewhere.find(connection); found != _elsewhere.end()) {
        Send(found->second.Node, Of(Kind::Avatar, connection, {}, {}, avatarId));
    }
}

void ClusterNode::TellSignInFailed(const std::string& nameKey, const std::string& source)
{
    if (nameKey.empty()) {
        return; // counted per connection only, which is this node's own
    }
    ClusterMessage message = Of(Kind::SignInFailed, 0);
    message.Name = nameKey;
    message.Source = source;
    Broadcast(std::move(message));
}

void ClusterNode::TellSignInCleared(const std::string& nameKey, const std::string& source)
{
    ClusterMessage message = Of(Kind::SignInCleared, 0);
    message.Name = nameKey;
    message.Source = source;
    Broadcast(std::move(message));
}

void ClusterNode::TellRegistered(const std::string& source)
{
    ClusterMessage message = Of(Kind::Registered, 0);
    message.Source = source;
    Broadcast(std::move(message));
}

void ClusterNode::HandleLimits(const ClusterMessage& message)
{
    if (message.From == _settings.NodeId) {
        return; // counted when it happened
    }
    if (message.Type == Kind::SignInFailed) {
        _host.FailureElsewhere(message.Name, message.Source);
    } else if (message.Type == Kind::SignInCleared) {
        _host.SuccessElsewhere(message.Name, message.Source);
    } else {
        _host.RegistrationElsewhere(message.Source);
    }
}

void ClusterNode::LeaveElsewhere(ConnectionId connection)
{
    if (const auto found = _elsewhere.find(connection); found != _elsewhere.end()) {
        Send(found->second.Node, Of(Kind::Leave, connection));
        _elsewhere.erase(found);
    }
}

void ClusterNode::RefuseForDirectory(ConnectionId connection, const std::string& what)
{
    _directoryLines.Write(ServerLog::Level::Error, "directory: " + what + " failed: Redis did not answer",
                          std::chrono::steady_clock::now());
    if (_host.LocalProfile(connection)) {
        _out.Fail(connection, FailureKeys::ServerError);
    }
}

// The code is reserved in the directory first (SET NX), so that no two nodes give the same one.
bool ClusterNode::Route(ConnectionId connection, const Request::CreateRoomRequest& request)
{
    if (!_host.LocalProfile(connection) || !request.FieldOutOfRange().empty()) {
        return false; // refused by the rooms as on one server
    }
    std::vector<std::string> candidates;
    for (int index = 0; index < kCodeCandidates; ++index) {
        candidates.push_back(_codes.Next([this](const std::string& code) {
            return _codeNodes.contains(code) || _rooms->Find(code) != nullptr;
        }));
    }
    const bool posted = _link.Post(
        [this, candidates, node = _settings.NodeId, connection, request](RedisConnection& redis) -> ClusterLink::Continuation {
            std::optional<std::string> reserved;
            for (const std::string& code : candidates) {
                if (!redis.Command({"SET", CodeKey(code), node, "NX", "PX", Millis(kCodeLifetime)}).IsNil()) {
                    reserved = code;
                    break;
                }
            }
            return [this, connection, request, reserved] {
                if (!_host.LocalProfile(connection)) {
                    return; // gone meanwhile; the code's entry runs out
                }
                if (!reserved) {
                    return RefuseForDirectory(connection, "reserving a room code");
                }
                LeaveElsewhere(connection);
                _publishedCodes.insert(*reserved);
                _rooms->CreateWithCode(connection, request, *reserved);
            };
        },
        [this, connection] { RefuseForDirectory(connection, "reserving a room code"); });
    if (!posted) {
        RefuseForDirectory(connection, "reserving a room code");
    }
    return true;
}

// A code held here is joined here; any other is looked up in the directory, then relayed.
bool ClusterNode::Route(ConnectionId connection, const Request::JoinRoomRequest& request)
{
    const std::optional<std::string> code = RoomCodes::Normalize(request.RoomCode);
    if (!code || _rooms->Find(*code) != nullptr || !_host.LocalProfile(connection)) {
        return false;
    }
    const bool posted = _link.Post(
        [this, connection, code = *code](RedisConnection& redis) -> ClusterLink::Continuation {
            const RedisReply holder = redis.Command({"GET", CodeKey(code)});
            return [this, connection, code, node = holder.Text] {
                const std::optional<RoomProfile> profile = _host.LocalProfile(connection);
                if (!profile) {
                    return;
                }
                // A node seen gone may still hold codes until they run out; a node too new to
                // have been seen yet is joined all the same.
                const bool gone = _goneNodes.contains(node) && !_liveNodes.contains(node);
                if (node.empty() || node == _settings.NodeId || gone) {
                    if (_rooms->Find(code) != nullptr) {
                        return _rooms->Handle(connection, Request::JoinRoomRequest{.RoomCode = code});
                    }
                    return _out.Fail(connection, FailureKeys::RoomNotFound);
                }
                const auto current = _elsewhere.find(connection);
                if (current != _elsewhere.end() && current->second.Code == code) {
                    return _out.Fail(connection, FailureKeys::AlreadyInRoom);
                }
                LeaveElsewhere(connection);
                _rooms->Handle(connection, Request::LeaveRoomRequest{});
                Send(node, WithProfile(Of(Kind::Join, connection, code), *profile));
            };
        },
        [this, connection] { RefuseForDirectory(connection, "looking up a room code"); });
    if (!posted) {
        RefuseForDirectory(connection, "looking up a room code");
    }
    return true;
}

std::vector<ListedRoom> ClusterNode::AllRooms() const
{
    std::vector<ListedRoom> rooms = _rooms->Listed();
    rooms.insert(rooms.end(), _otherRooms.begin(), _otherRooms.end());
    return rooms;
}

std::string ClusterNode::CurrentCode(ConnectionId connection) const
{
    if (const auto found = _elsewhere.find(connection); found != _elsewhere.end()) {
        return found->second.Code;
    }
    return _rooms->CodeOf(connection);
}

bool ClusterNode::Route(ConnectionId connection, const Request::QuickGameRequest& request)
{
    const std::vector<ListedRoom> rooms = AllRooms();
    const std::optional<std::string> chosen = ChooseQuickGame(rooms, request.Language, CurrentCode(connection));
    _out.Send(connection, Response::QuickGameResponse{.RoomCode = chosen.value_or(std::string())});
    return true;
}

bool ClusterNode::Route(ConnectionId connection, const Request::GetLobbiesRequest&)
{
    const std::vector<ListedRoom> rooms = AllRooms();
    _out.Send(connection, Response::LobbiesQueryResponse{.Lobbies = OpenRooms(rooms, RoomRegistry::kListedRooms)});
    return true;
}

bool ClusterNode::Forward(ConnectionId connection, std::span<const std::uint8_t> message)
{
    const auto found = _elsewhere.find(connection);
    if (found == _elsewhere.end()) {
        return false;
    }
    Send(found->second.Node, Of(Kind::Request, connection, {}, {message.begin(), message.end()}));
    return true;
}

void ClusterNode::Poll(std::chrono::steady_clock::time_point now)
{
    _link.RunCompleted();
    for (const std::string& payload : _link.TakeMessages()) {
        if (const std::optional<ClusterMessage> message = DecodeClusterMessage(payload)) {
            Handle(*message);
        } else {
            _directoryLines.Write(ServerLog::Level::Error, "directory: a message on this node's channel is not ours",
                                  now);
        }
    }
    if (now >= _nextRefresh && !_refreshing) {
        _nextRefresh = now + _settings.Refresh;
        Refresh();
    }
    _directoryLines.Flush(now);
}

void ClusterNode::Handle(const ClusterMessage& message)
{
    switch (message.Type) {
    case Kind::Join: {
        const ConnectionId relayed = RelayedFor(message.From, message.Connection, message.Profile);
        return _rooms->Handle(relayed, Request::JoinRoomRequest{.RoomCode = message.Code});
    }
    case Kind::Request:
        if (const auto relayed = FindRelayed(message.From, message.Connection)) {
            _host.HandleRelayed(*relayed, message.Bytes);
        }
        return;
    case Kind::Drop:
        if (const auto relayed = FindRelayed(message.From, message.Connection)) {
            _rooms->OnDisconnected(*relayed);
            ForgetRelayed(*relayed);
        }
        return;
    case Kind::Leave:
        if (const auto relayed = FindRelayed(message.From, message.Connection)) {
            _rooms->Handle(*relayed, Request::LeaveRoomRequest{});
        }
        return;
    case Kind::Avatar:
        if (const auto relayed = FindRelayed(message.From, message.Connection)) {
            _relayed.at(*relayed).Profile.AvatarId = static_cast<std::int16_t>(message.Number);
            _rooms->OnAvatarChanged(*relayed, static_cast<std::int16_t>(message.Number));
        }
        return;
    case Kind::Deliver:
        return _host.SendToLocal(message.Connection, message.Bytes);
    case Kind::Seated:
        if (_host.LocalProfile(message.Connection)) {
            _elsewhere[message.Connection] = {.Node = message.From, .Code = message.Code};
        } else {
            // Gone before the seat was taken: the room's node holds it for its return.
            Send(message.From, Of(Kind::Drop, message.Connection));
        }
        return;
    case Kind::Unseated:
        if (const auto found = _elsewhere.find(message.Connection);
            found != _elsewhere.end() && found->second.Node == message.From) {
            _elsewhere.erase(found);
        }
        return;
    case Kind::Renumber:
        return _host.RenumberLocal(message.Connection, message.Number);
    case Kind::SignedIn:
        return HandleSignedIn(message);
    case Kind::SignInFailed:
    case Kind::SignInCleared:
    case Kind::Registered:
        return HandleLimits(message);
    }
}

// Every node hears every sign-in: a session of the account here ends as taken over (the newer
// sign-in wins, as on one server), and a seat of the account in a room here goes back to it.
void ClusterNode::HandleSignedIn(const ClusterMessage& message)
{
    const AccountId account = message.Profile.Account;
    const bool mine = message.From == _settings.NodeId;
    // Name: the session this sign-in replaced, "NODE CONNECTION" (one of this node's own was
    // signed out when it happened).
    const auto space = message.Name.rfind(' ');
    if (!mine && space != std::string::npos && message.Name.substr(0, space) == _settings.NodeId) {
        try {
            _host.SignOutTakenOver(account, static_cast<ConnectionId>(std::stoul(message.Name.substr(space + 1))));
        } catch (const std::exception&) {
            // not a connection of ours
        }
    }
    if (!_rooms->HasSeatOf(account)) {
        return;
    }
    const ConnectionId newcomer =
        mine ? message.Connection : RelayedFor(message.From, message.Connection, message.Profile);
    if (_rooms->CodeOf(newcomer).empty()) {
        _rooms->HoldLiveSeatOf(account);
    }
    _rooms->OnSignedIn(newcomer);
}

void ClusterNode::Refresh()
{
    const std::vector<ListedRoom> rooms = _rooms->Listed();
    std::set<std::string> codes;
    for (const ListedRoom& room : rooms) {
        codes.insert(room.Info.Code);
    }
    std::vector<std::string> removed;
    std::set_difference(_publishedCodes.begin(), _publishedCodes.end(), codes.begin(), codes.end(),
                        std::back_inserter(removed));
    _publishedCodes = codes;
    std::vector<std::vector<std::string>> writes = {
        {"SET", LeaseKey(_settings.NodeId), _token, "PX", Millis(_settings.Lease)},
        {"SADD", kNodes, _settings.NodeId},
        {"SET", RoomsKey(_settings.NodeId), EncodeListedRooms(rooms), "PX", Millis(kCodeLifetime)},
        // A Redis that restarted empty gets back the count of id blocks handed out, so that no
        // block in use is given again.
        {"EVAL", kRaiseCounter, "1", kIdBlocks, std::to_string(_blockCounter)}};
    for (const std::string& code : codes) {
        writes.push_back({"SET", CodeKey(code), _settings.NodeId, "PX", Millis(kCodeLifetime)});
    }
    for (const std::string& code : removed) {
        writes.push_back({"DEL", CodeKey(code)});
    }
    writes.push_back({"SMEMBERS", kNodes});
    _refreshing = true;
    const bool posted = _link.Post(
        [this, writes = std::move(writes), self = _settings.NodeId](RedisConnection& redis) -> ClusterLink::Continuation {
            const std::vector<RedisReply> written = redis.Pipeline(writes);
            std::vector<std::string> members;
            for (const RedisReply& member : written.back().Elements) {
                if (member.Text != self) {
                    members.push_back(member.Text);
                }
            }
            std::vector<std::vector<std::string>> reads;
            for (const std::string& member : members) {
                reads.push_back({"GET", LeaseKey(member)});
                reads.push_back({"GET", RoomsKey(member)});
            }
            const std::vector<RedisReply> read = reads.empty() ? std::vector<RedisReply>() : redis.Pipeline(reads);
            std::map<std::string, NodeRooms> nodes;
            std::vector<std::vector<std::string>> forget;
            for (std::size_t index = 0; index < members.size(); ++index) {
                const RedisReply& lease = read.at(2 * index);
                if (lease.Type != RedisReply::Kind::String) {
                    forget.push_back({"SREM", kNodes, members[index]});
                    continue;
                }
                NodeRooms& node = nodes[members[index]];
                node.Token = lease.Text;
                const RedisReply& listed = read.at(2 * index + 1);
                if (listed.Type == RedisReply::Kind::String) {
                    node.Rooms = DecodeListedRooms(listed.Text).value_or(std::vector<ListedRoom>());
                }
            }
            if (!forget.empty()) {
                redis.Pipeline(forget);
            }
            return [this, nodes = std::move(nodes)]() mutable {
                _refreshing = false;
                ApplyDirectory(std::move(nodes));
            };
        },
        [this] {
            _refreshing = false;
            // The others could not renew their leases either: none is taken for dead until
            // they have had a lease's time to renew them after Redis is back.
            _deathsWaitUntil = std::chrono::steady_clock::now() + 2 * _settings.Lease;
            _directoryLines.Write(ServerLog::Level::Error,
                                  "directory: could not renew this node's lease and rooms; Redis did not answer",
                                  std::chrono::steady_clock::now());
        });
    if (!posted) {
        _refreshing = false;
    }
}

void ClusterNode::ApplyDirectory(std::map<std::string, NodeRooms> nodes)
{
    const bool afterOutage = std::chrono::steady_clock::now() < _deathsWaitUntil;
    std::vector<std::string> gone;
    for (const auto& [node, known] : _liveNodes) {
        const auto now = nodes.find(node);
        if (now != nodes.end() && now->second.Token == known.Token) {
            continue;
        }
        if (afterOutage && now == nodes.end()) {
            nodes[node] = known; // not renewed yet since Redis came back
        } else {
            gone.push_back(node);
        }
    }
    _liveNodes = std::move(nodes);
    for (const auto& [node, held] : _liveNodes) {
        _goneNodes.erase(node);
    }
    _otherRooms.clear();
    _codeNodes.clear();
    for (const auto& [node, held] : _liveNodes) {
        for (const ListedRoom& room : held.Rooms) {
            _otherRooms.push_back(room);
            _codeNodes[room.Info.Code] = node;
        }
    }
    for (const std::string& node : gone) {
        OnNodeGone(node);
    }
}

// The players here whose room was on that node go back to the menu, signed in (the kick of
// their own id is what makes the client leave a room from any screen); its players' seats in
// the rooms here are held, as after a drop, for their return through another node.
void ClusterNode::OnNodeGone(const std::string& node)
{
    _log.Error("directory: node \"" + node + "\" is gone (its lease ran out or it restarted)");
    _goneNodes.insert(node);
    std::vector<ConnectionId> stranded;
    for (const auto& [connection, seat] : _elsewhere) {
        if (seat.Node == node) {
            stranded.push_back(connection);
        }
    }
    for (const ConnectionId connection : stranded) {
        _elsewhere.erase(connection);
        if (const std::optional<RoomProfile> profile = _host.LocalProfile(connection)) {
            _out.Send(connection, Response::KickPlayerResponse{.Id = profile->PlayerId});
        }
    }
    std::vector<ConnectionId> orphans;
    for (const auto& [relayed, origin] : _relayed) {
        if (origin.Node == node) {
            orphans.push_back(relayed);
        }
    }
    for (const ConnectionId relayed : orphans) {
        _rooms->OnDisconnected(relayed);
        ForgetRelayed(relayed);
    }
    if (!stranded.empty() || !orphans.empty()) {
        _log.Info("directory: " + std::to_string(stranded.size()) + " players here were in its rooms, " +
                  std::to_string(orphans.size()) + " of its players' seats here are held");
    }
}

} // namespace Tazmerin::Server
