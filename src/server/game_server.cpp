#include "server/game_server.h"

#include "protocol/packet_catalog.h"

namespace Tazmerin::Server {

namespace {

using TazmerinServer::Common::AllRequests;
using TazmerinServer::Common::DecodeStatus;
using TazmerinServer::Common::PlayerConnectionResponse;

Net::ServerOptions TransportOptions(const ServerSettings& settings)
{
    Net::ServerOptions options;
    options.BindAddress = settings.BindAddress;
    options.Port = settings.UdpPort;
    options.ConnectionKey = settings.ConnectionKey;
    return options;
}

} // namespace

GameServer::GameServer(const ServerSettings& settings, ServerLog& log)
    : _log(log), _maxBadMessages(settings.MaxBadMessages),
      _codec([this](const std::string& line) { _log.Error(Describe(_current) + ": " + line); }),
      _transport(*this, TransportOptions(settings))
{
    SubscribeRequests();
}

GameServer::~GameServer() = default;

void GameServer::SubscribeRequests()
{
    AllRequests::ForEach([this]<class Request>() {
        _codec.Subscribe<Request>([this](const Request&) {
            _log.Info(Describe(_current) + ": " + std::string(Request::TypeName) + " is not handled yet; ignored");
        });
    });
}

void GameServer::RunOnce(std::chrono::milliseconds timeout)
{
    _transport.WaitForEvents(timeout);
    _transport.Poll();
}

void GameServer::OnConnectionPending(Net::ConnectionId connection, const Net::PeerAddress& address)
{
    _pending[connection] = address;
    _log.Info(Describe(connection) + ": pending, waiting for the connection key");
}

void GameServer::OnConnected(Net::ConnectionId connection, const Net::PeerAddress& address)
{
    _pending.erase(connection);
    const std::int32_t playerId = _nextPlayerId++;
    _connections[connection] = Connection{playerId, address, 0, false};
    _log.Info(Describe(connection) + ": accepted");
    Send(connection, PlayerConnectionResponse{.Id = playerId});
}

void GameServer::OnDisconnected(Net::ConnectionId connection, Net::DisconnectReason reason)
{
    const std::string who = Describe(connection);
    if (reason == Net::DisconnectReason::Rejected) {
        _log.Info(who + ": rejected (wrong connection key)");
    } else {
        _log.Info(who + ": disconnected (" + std::string(Net::ToString(reason)) + ")");
    }
    _pending.erase(connection);
    _connections.erase(connection);
}

void GameServer::OnMessage(Net::ConnectionId connection, std::span<const std::uint8_t> message)
{
    const auto found = _connections.find(connection);
    if (found == _connections.end() || found->second.Closing) {
        return;
    }
    _current = connection;
    const auto result = _codec.Decode(message);
    _current = 0;
    if (message.empty() || result.Status != DecodeStatus::Ok) {
        CountBadMessage(connection, found->second);
    }
}

void GameServer::CountBadMessage(Net::ConnectionId connection, Connection& state)
{
    if (++state.BadMessages < _maxBadMessages) {
        return;
    }
    state.Closing = true;
    _log.Error(Describe(connection) + ": " + std::to_string(state.BadMessages) + " bad messages; disconnecting");
    _transport.Disconnect(connection, Net::DisconnectReason::ProtocolViolation);
}

void GameServer::OnNetworkError(int code, std::string_view description)
{
    _log.Error("network error " + std::to_string(code) + ": " + std::string(description));
}

// "connection 3 (player 1, 127.0.0.1:50000)" or "connection 4 (127.0.0.1:50001)" while pending.
std::string GameServer::Describe(Net::ConnectionId connection) const
{
    std::string text = "connection " + std::to_string(connection);
    if (const auto found = _connections.find(connection); found != _connections.end()) {
        return text + " (player " + std::to_string(found->second.PlayerId) + ", " + found->second.Address.ToString() + ")";
    }
    if (const auto found = _pending.find(connection); found != _pending.end()) {
        return text + " (" + found->second.ToString() + ")";
    }
    return text;
}

} // namespace Tazmerin::Server
