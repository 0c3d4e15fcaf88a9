// A headless game client on the transport and the protocol, for probes, load tests and bots
// that play: it connects with the connection key, keeps the player id the server assigns, sends
// requests and queues the server's answers to them. It runs its own event loop, since it has no
// frames.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <deque>
#include <optional>
#include <string>
#include <variant>

#include "net/transport/client_transport.h"
#include "protocol/packet_codec.h"
#include "protocol/requests.h"
#include "protocol/responses.h"

namespace Tazmerin::Bot {

struct ServerAddress {
    std::string Host;
    std::uint16_t Port = 0;
};

// "HOST:PORT" with a port from 1 to 65535; nothing when the text is not of that form.
std::optional<ServerAddress> ParseServerAddress(std::string_view text);

// The answers to account and room requests, and the room and match events, that a bot keeps,
// in the order they arrived. Other players' typing is not kept.
using Answer = std::variant<TazmerinServer::Common::Packets::Response::LoginResponse,
                            TazmerinServer::Common::Packets::Response::LogoutResponse,
                            TazmerinServer::Common::Packets::Response::FailedOperationResponse,
                            TazmerinServer::Common::Packets::Request::UpdateDisplayNameResponse,
                            TazmerinServer::Common::Packets::Response::UpdateUserData,
                            TazmerinServer::Common::Packets::Response::UnlockAvatarResponse,
                            TazmerinServer::Common::Packets::Response::LeaderboardResponse,
                            TazmerinServer::Common::Packets::Response::CreateRoomResponse,
                            TazmerinServer::Common::Packets::Response::JoinRoomResponse,
                            TazmerinServer::Common::Packets::Response::QuickGameResponse,
                            TazmerinServer::Common::Packets::Response::LobbiesQueryResponse,
                            TazmerinServer::Common::Packets::Response::PlayerJoinedResponse,
                            TazmerinServer::Common::Packets::Response::PlayerLeftResponse,
                            TazmerinServer::Common::Packets::Response::RoomHostChangedResponse,
                            TazmerinServer::Common::Packets::Response::KickPlayerResponse,
                            TazmerinServer::Common::Packets::Response::ChatMessageResponse,
                            TazmerinServer::Common::Packets::Response::GiftPlayerResponse,
                            TazmerinServer::Common::Packets::Response::RoomSettingsChangedResponse,
                            TazmerinServer::Common::Packets::Response::GameStartResponse,
                            TazmerinServer::Common::Packets::Response::PlayerLoadedResponse,
                            TazmerinServer::Common::Packets::Response::StartCountdownResponse,
                            TazmerinServer::Common::Packets::Response::TurnChangedResponse,
                            TazmerinServer::Common::Packets::Response::SubmitWordResponse,
                            TazmerinServer::Common::Packets::Response::PlayerDecreaseHealthResponse,
                            TazmerinServer::Common::Packets::Response::EliminatePlayerResponse,
                            TazmerinServer::Common::Packets::Response::MatchWinnerResponse>;

class BotClient final : public Net::TransportListener {
public:
    using Clock = std::chrono::steady_clock;

    explicit BotClient(Net::ClientOptions options);

    void Connect(const ServerAddress& server);
    void Disconnect() { _transport.Disconnect(); }

    // Handles events until `done` holds or `deadline` passes; returns whether `done` holds.
    bool RunUntil(const std::function<bool()>& done, Clock::time_point deadline);

    // One step of the event loop, for callers that run their own.
    std::size_t Poll() { return _transport.Poll(); }
    bool WaitForEvents(std::chrono::milliseconds timeout) { return _transport.WaitForEvents(timeout); }

    template <class Request>
    void Send(const Request& request)
    {
        _transport.Send(_codec.Encode(request));
    }

    // Handles events until the player id arrives; false when the connection ended or the
    // deadline passed first.
    bool WaitForPlayerId(Clock::time_point deadline);

    // The oldest answer not taken yet, waiting for one until `deadline`; nothing when none came
    // in time or the connection ended.
    std::optional<Answer> NextAnswer(Clock::time_point deadline);

    // The player id of the current connection; -1 until the server's PlayerConnectionResponse.
    std::int32_t PlayerId() const { return _playerId; }
    bool IsConnected() const { return _connected; }
    // Why the last connection ended, once one has.
    std::optional<Net::DisconnectReason> LastDisconnect() const { return _lastDisconnect; }

private:
    void OnConnected(Net::ConnectionId connection, const Net::PeerAddress& address) override;
    void OnDisconnected(Net::ConnectionId connection, Net::DisconnectReason reason) override;
    void OnMessage(Net::ConnectionId connection, std::span<const std::uint8_t> message) override;
    void OnNetworkError(int code, std::string_view description) override;

    template <class Response>
    void Keep();

    TazmerinServer::Common::PacketCodec _codec;
    std::deque<Answer> _answers;
    Net::ConnectionId _connection = 0;
    bool _connected = false;
    std::int32_t _playerId = -1;
    std::optional<Net::DisconnectReason> _lastDisconnect;
    // Last: its events refer to everything above.
    Net::ClientTransport _transport;
};

// ServerKeyRefused: the server did not present the key given or remembered for it.
enum class ProbeOutcome { Assigned, Rejected, Unreachable, ServerKeyRefused };

struct ProbeResult {
    ProbeOutcome Outcome = ProbeOutcome::Unreachable;
    std::int32_t PlayerId = -1;
    std::string Detail; // why it was unreachable
};

// Connects, waits for the player id (at most `timeout` for the connection and as long again for
// the id), then disconnects politely.
ProbeResult Probe(const ServerAddress& server, const std::string& connectionKey, std::chrono::milliseconds timeout);
// The same with every link option given (the server's key, the store of known keys).
ProbeResult Probe(const ServerAddress& server, Net::ClientOptions options, std::chrono::milliseconds timeout);

// The server's answer to a registration or a sign-in: the profile, or the key of the refusal.
// Neither when no answer came (the connection ended, or the deadline passed).
struct SignInResult {
    std::optional<TazmerinServer::Common::Packets::Response::LoginResponse> Profile;
    std::optional<std::string> Failure;
};

// Sends `request` on a connected bot and waits for its answer; other answers queued before it
// are dropped.
template <class Request>
SignInResult SignIn(BotClient& bot, const Request& request, BotClient::Clock::time_point deadline);

// The password digest as it travels: the MD5 of the password's UTF-8 bytes, 32 lowercase hex
// digits.
std::string PasswordDigest(std::string_view password);

} // namespace Tazmerin::Bot

namespace Tazmerin::Bot {

template <class Request>
SignInResult SignIn(BotClient& bot, const Request& request, BotClient::Clock::time_point deadline)
{
    using TazmerinServer::Common::Packets::Response::FailedOperationResponse;
    using TazmerinServer::Common::Packets::Response::LoginResponse;
    bot.Send(request);
    while (auto answer = bot.NextAnswer(deadline)) {
        if (auto* profile = std::get_if<LoginResponse>(&*answer)) {
            return {*profile, std::nullopt};
        }
        if (auto* failure = std::get_if<FailedOperationResponse>(&*answer)) {
            return {std::nullopt, failure->Error};
        }
    }
    return {};
}

} // namespace Tazmerin::Bot
