#include "server/game_server.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "net/transport/server_key.h"
#include "protocol/packet_catalog.h"
#include "server/failure_keys.h"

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
    options.MaxConnections = static_cast<std::size_t>(settings.MaxConnections);
    options.MaxConnectionsPerAddress = static_cast<std::size_t>(settings.MaxConnectionsPerAddress);
    options.Timings.HandshakeTimeout = std::chrono::seconds(settings.HandshakeSeconds);
    options.Identity = Net::LoadOrCreateServerKey(ServerKeyPath(settings));
    options.AllowUnencrypted = settings.AllowUnencrypted;
    return options;
}

RoomRegistry::Limits RoomLimits(const ServerSettings& settings)
{
    RoomRegistry::Limits limits;
    limits.SeatHold = std::chrono::seconds(settings.SeatHoldSeconds);
    limits.Matches = {.CountdownSeconds = settings.CountdownSeconds, .TurnSeconds = settings.TurnSeconds};
    limits.Bots = {.Enabled = settings.Bots > 0,
                   .Count = settings.Bots,
                   .JoinWait = std::chrono::seconds(settings.BotWaitSeconds),
                   .Difficulty = static_cast<BotDifficulty>(settings.BotDifficulty)};
    return limits;
}

} // namespace

GameServer::GameServer(const ServerSettings& settings, ServerLog& log, AccountResources& accounts,
                       const ServerClock* clock, const Words::WordLibrary* words)
    : _clock(clock != nullptr ? *clock : _systemClock), _loopClock(_clock), _log(log), _networkErrors(log),
      _settings(settings), _store(accounts.Store),
      _codec([this](const std::string& line) { _log.Error(Describe(_current) + ": " + line); }),
      _transport(*this, TransportOptions(settings)),
      _workers(settings.HashThreads, [this] { _transport.Interrupt(); }),
      _accounts({accounts.Store, accounts.Catalog, accounts.Hasher, _workers, *this, log, _clock, this}, settings),
      _awards(accounts.Store, log),
      _rooms({.Out = *this,
              .Log = log,
              .Clock = _loopClock,
              .Players = *this,
              .Words = words,
              .Awards = &_awards,
              .NextPlayerId = [this] { return _nextPlayerId++; }},
             RoomLimits(settings))
{
    SubscribeRequests();
}

// Every player hears the shutdown at once, before anything waits; then the workers are joined
// while everything their continuations would touch is still alive.
GameServer::~GameServer()
{
    for (const auto& [connection, state] : _connections) {
        if (!state.Closing) {
            _transport.Disconnect(connection, Net::DisconnectReason::ServerShutdown);
        }
    }
    _workers.Stop();
}

void GameServer::SubscribeRequests()
{
    AllRequests::ForEach([this]<class Request>() {
        _codec.Subscribe<Request>([this](const Request& request) { OnRequest(_current, request); });
    });
}

template <class Request>
void GameServer::OnRequest(Net::ConnectionId connection, const Request& request)
{
    if (!Admit(connection)) {
        return;
    }
    try {
        Dispatch(connection, request);
    } catch (const std::exception& error) {
        _log.Error(Describe(connection) + ": " + std::string(Request::TypeName) + " failed: " + error.what());
        Fail(connection, FailureKeys::ServerError);
    }
}

template <class Request>
void GameServer::Dispatch(Net::ConnectionId connection, const Request& request)
{
    if constexpr (std::is_same_v<Request, TazmerinServer::Common::Packets::Request::UpdatePlayerInfoRequest>) {
        // The account owns the avatar; the room shows it to the others.
        if (_accounts.Handle(connection, request)) {
            _rooms.OnAvatarChanged(connection, request.AvatarId);
        }
    } else if constexpr (requires(AccountService& accounts) { accounts.Handle(connection, request); }) {
        _accounts.Handle(connection, request);
    } else if constexpr (requires(RoomRegistry& rooms) { rooms.Handle(connection, request); }) {
        _rooms.Handle(connection, request);
    } else {
        // Answered, so that a client waiting behind a loader gets its screen back.
        _log.Info(Describe(connection) + ": " + std::string(Request::TypeName) + " is not offered by this server");
        Fail(connection, FailureKeys::FeatureUnavailable);
    }
}

std::optional<RoomProfile> GameServer::SignedIn(Net::ConnectionId connection) const
{
    const auto state = _connections.find(connection);
    const std::optional<AccountId> account = _accounts.SessionOf(connection);
    if (state == _connections.end() || !account) {
        return std::nullopt;
    }
    const std::optional<Account> stored = _store.FindById(*account);
    if (!stored) {
        return std::nullopt;
    }
    return RoomProfile{.Account = *account,
                       .PlayerId = state->second.PlayerId,
                       .DisplayName = stored->DisplayName,
                       .AvatarId = static_cast<std::int16_t>(stored->AvatarId),
                       .Crowns = static_cast<std::int32_t>(std::min<std::int64_t>(stored->Crowns, INT32_MAX)),
                       .Experience = static_cast<float>(stored->Experience)};
}

void GameServer::Renumber(Net::ConnectionId connection, std::int32_t playerId)
{
    for (auto& [other, state] : _connections) {
        if (other != connection && state.PlayerId == playerId) {
            // The account was taken over from a connection that is still open: ids stay unique.
            state.PlayerId = _nextPlayerId++;
            _accounts.Renumber(other, state.PlayerId);
            _log.Info(Describe(other) + ": gave up its player id to connection " + std::to_string(connection));
            Send(other, PlayerConnectionResponse{.Id = state.PlayerId});
        }
    }
    const auto found = _connections.find(connection);
    if (found == _connections.end()) {
        return;
    }
    found->second.PlayerId = playerId;
    _accounts.Renumber(connection, playerId);
    _log.Info(Describe(connection) + ": took back its player id");
}

bool GameServer::Admit(Net::ConnectionId connection)
{
    const auto found = _connections.find(connection);
    if (found == _connections.end() || found->second.Closing) {
        return false;
    }
    if (found->second.Budget.Admit(_clock.Steady())) {
        return true;
    }
    Fail(connection, FailureKeys::TooManyRequests);
    CountBadMessage(connection, found->second);
    return false;
}

void GameServer::Deliver(Net::ConnectionId connection, std::span<const std::uint8_t> message)
{
    _transport.Send(connection, message);
}

void GameServer::RunOnce(std::chrono::milliseconds timeout)
{
    if (const auto due = _rooms.NextDeadline()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - _clock.Steady());
        timeout = std::clamp(left, std::chrono::milliseconds(0), timeout);
    }
    _transport.WaitForEvents(timeout);
    const auto now = _loopClock.Advance();
    // Finished password work first: its answers go out in this round.
    _workers.RunCompleted();
    _transport.Poll();
    _rooms.Tick();
    if (_nextSignInCheck && now >= *_nextSignInCheck) {
        DropConnectionsNotSignedIn();
    }
    _networkErrors.Flush(now);
}

void GameServer::OnSignedIn(Net::ConnectionId connection)
{
    if (const auto found = _connections.find(connection); found != _connections.end()) {
        found->second.SignedInOnce = true;
    }
    _rooms.OnSignedIn(connection);
}

// A connection that holds a slot without signing in is dropped, so that idle connections
// cannot fill the table.
void GameServer::DropConnectionsNotSignedIn()
{
    const auto now = _clock.Steady();
    const auto limit = std::chrono::seconds(_settings.SignInSeconds);
    _nextSignInCheck.reset();
    for (auto& [connection, state] : _connections) {
        if (state.Closing || state.SignedInOnce) {
            continue;
        }
        if (now - state.ConnectedAt < limit) {
            // Looked at again when its time is up, not on every pass.
            const auto due = state.ConnectedAt + limit;
            _nextSignInCheck = _nextSignInCheck ? std::min(*_nextSignInCheck, due) : due;
            continue;
        }
        state.Closing = true;
        _log.Info(Describe(connection) + ": not signed in within " + std::to_string(_settings.SignInSeconds) +
                  " s; disconnecting");
        _transport.Disconnect(connection, Net::DisconnectReason::HandshakeTimeout);
    }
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
    _connections.emplace(connection,
                         Connection{playerId, address,
                                    RequestLimiter(_settings.RequestRate, _settings.RequestBurst, _clock.Steady()), 0,
                                    false, _clock.Steady(), false});
    const auto due = _clock.Steady() + std::chrono::seconds(_settings.SignInSeconds);
    _nextSignInCheck = _nextSignInCheck ? std::min(*_nextSignInCheck, due) : due;
    _accounts.OnConnected(connection, playerId, address.Host);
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
    // The room holds the seat first; the session's end then finds no seat to give up.
    _rooms.OnDisconnected(connection);
    _accounts.OnDisconnected(connection);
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
        // A handler may have closed the connection meanwhile; it is still in the table.
        CountBadMessage(connection, _connections.at(connection));
    }
}

void GameServer::CountBadMessage(Net::ConnectionId connection, Connection& state)
{
    if (state.Closing || ++state.BadMessages < _settings.MaxBadMessages) {
        return;
    }
    state.Closing = true;
    _log.Error(Describe(connection) + ": " + std::to_string(state.BadMessages) + " bad messages; disconnecting");
    _transport.Disconnect(connection, Net::DisconnectReason::ProtocolViolation);
}

void GameServer::OnNetworkError(int code, std::string_view description)
{
    _networkErrors.Write(ServerLog::Level::Error,
                         "network error " + std::to_string(code) + ": " + ServerLog::Printable(description),
                         _clock.Steady());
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
