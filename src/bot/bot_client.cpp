/*
 * Drives one server connection from a blocking loop. Transport events set the connection state and
 * pass messages to the codec, whose subscriptions store the player id or queue a copy of the
 * answer. The waiting methods poll until the state they need appears or the deadline passes.
 * Connect must come first and clears what an earlier connection left behind. Probe runs one such
 * connection through and turns its final state into a result.
 */
#include "bot/bot_client.h"

#include <openssl/evp.h>

#include <charconv>
#include <cstdio>
#include <stdexcept>

#include "protocol/records.h"

namespace Tazmerin::Bot {

using TazmerinServer::Common::PlayerConnectionResponse;
namespace Response = TazmerinServer::Common::Packets::Response;
namespace Request = TazmerinServer::Common::Packets::Request;

std::optional<ServerAddress> ParseServerAddress(std::string_view text)
{
    // The last colon splits the text, so the host may itself contain colons: "a:b:80" gives host
    // "a:b" and port 80. A colon at the start would mean an empty host and is refused.
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) {
        return std::nullopt;
    }
    const std::string_view portText = text.substr(colon + 1);
    unsigned port = 0;
    const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // Parsing stops at the first character that is not a digit and still reports success, so "80x"
    // is caught only by comparing the end. The range is checked before the cast to 16 bits, where
    // 65616 would otherwise become 80.
    if (error != std::errc() || end != portText.data() + portText.size() || port == 0 || port > 65535) {
        return std::nullopt;
    }
    return ServerAddress{std::string(text.substr(0, colon)), static_cast<std::uint16_t>(port)};
}

BotClient::BotClient(Net::ClientOptions options)
    : _codec([](const std::string& line) { std::fprintf(stderr, "tazmerin-bot: %s\n", line.c_str()); }),
      _transport(*this, std::move(options))
{
    _codec.RegisterRecord<TazmerinServer::Common::Player>();
    _codec.RegisterRecord<TazmerinServer::Common::LobbyInfo>();
    _codec.RegisterRecord<TazmerinServer::Common::LeaderboardData>();
    // The id is stored rather than queued, so NextAnswer never returns this response.
    _codec.Subscribe<PlayerConnectionResponse>(
        [this](const PlayerConnectionResponse& response) { _playerId = response.Id; });
    // A type kept here must also be an alternative of Answer, or the queue cannot hold it.
    Keep<Response::LoginResponse>();
    Keep<Response::LogoutResponse>();
    Keep<Response::FailedOperationResponse>();
    Keep<Request::UpdateDisplayNameResponse>();
    Keep<Response::UpdateUserData>();
    Keep<Response::UnlockAvatarResponse>();
    Keep<Response::LeaderboardResponse>();
    Keep<Response::CreateRoomResponse>();
    Keep<Response::JoinRoomResponse>();
    Keep<Response::QuickGameResponse>();
    Keep<Response::LobbiesQueryResponse>();
    Keep<Response::PlayerJoinedResponse>();
    Keep<Response::PlayerLeftResponse>();
    Keep<Response::RoomHostChangedResponse>();
    Keep<Response::KickPlayerResponse>();
    Keep<Response::ChatMessageResponse>();
    Keep<Response::GiftPlayerResponse>();
    Keep<Response::RoomSettingsChangedResponse>();
    Keep<Response::GameStartResponse>();
    Keep<Response::PlayerLoadedResponse>();
    Keep<Response::StartCountdownResponse>();
    Keep<Response::TurnChangedResponse>();
    Keep<Response::SubmitWordResponse>();
    Keep<Response::PlayerDecreaseHealthResponse>();
    Keep<Response::EliminatePlayerResponse>();
    Keep<Response::MatchWinnerResponse>();
    // Other players' typing is not kept, but it is a known message.
    _codec.Subscribe<Response::WordUpdateResponse>([](const Response::WordUpdateResponse&) {});
}

template <class Response>
void BotClient::Keep()
{
    // The codec reuses its object for every packet of a type: the queue keeps copies.
    _codec.Subscribe<Response>([this](const Response& response) { _answers.emplace_back(response); });
}

bool BotClient::WaitForPlayerId(Clock::time_point deadline)
{
    // A disconnect also ends the wait, so a refused connection does not use up the whole deadline.
    // The second test tells the two endings apart.
    return RunUntil([this] { return _playerId >= 0 || _lastDisconnect.has_value(); }, deadline) && _playerId >= 0;
}

std::optional<Answer> BotClient::NextAnswer(Clock::time_point deadline)
{
    // Answers queued before a disconnect are still handed out, one a call. With an empty queue and
    // no connection this returns after one poll, so wait for the player id before asking for
    // answers.
    RunUntil([this] { return !_answers.empty() || !_connected; }, deadline);
    if (_answers.empty()) {
        return std::nullopt;
    }
    Answer answer = std::move(_answers.front());
    _answers.pop_front();
    return answer;
}

void BotClient::Connect(const ServerAddress& server)
{
    // Cleared before the new attempt, because leftovers would satisfy a wait too early: an old
    // disconnect reason, for example, would end WaitForPlayerId at once.
    _playerId = -1;
    _connected = false;
    _lastDisconnect.reset();
    _answers.clear();
    _connection = _transport.Connect(server.Host, server.Port);
}

bool BotClient::RunUntil(const std::function<bool()>& done, Clock::time_point deadline)
{
    // Polling comes before the first test, so events that have already arrived count even when the
    // deadline has passed.
    _transport.Poll();
    while (!done()) {
        const auto now = Clock::now();
        if (now >= deadline) {
            return false;
        }
        // The cast rounds down: with 2.7 ms left it asks for 2 ms, so rounding never stretches the
        // wait past the deadline. Under 1 ms it asks for 0, and the loop keeps polling until time
        // is up.
        _transport.WaitForEvents(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now));
        _transport.Poll();
    }
    return true;
}

void BotClient::OnConnected(Net::ConnectionId connection, const Net::PeerAddress& /*address*/)
{
    if (connection == _connection) {
        _connected = true;
    }
}

void BotClient::OnDisconnected(Net::ConnectionId connection, Net::DisconnectReason reason)
{
    // A late event from an earlier connection must not end the current one.
    if (connection != _connection) {
        return;
    }
    _connected = false;
    // The id belongs to the connection and goes with it, while queued answers stay for NextAnswer.
    _playerId = -1;
    _lastDisconnect = reason;
}

void BotClient::OnMessage(Net::ConnectionId connection, std::span<const std::uint8_t> message)
{
    if (connection == _connection) {
        _codec.Decode(message);
    }
}

void BotClient::OnNetworkError(int /*code*/, std::string_view description)
{
    // A string view need not end in a null character, so its length is passed as the precision.
    std::fprintf(stderr, "tazmerin-bot: %.*s\n", static_cast<int>(description.size()), description.data());
}

ProbeResult Probe(const ServerAddress& server, const std::string& connectionKey, std::chrono::milliseconds timeout)
{
    Net::ClientOptions options;
    options.ConnectionKey = connectionKey;
    return Probe(server, std::move(options), timeout);
}

ProbeResult Probe(const ServerAddress& server, Net::ClientOptions options, std::chrono::milliseconds timeout)
{
    options.Timings.ConnectTimeout = timeout;
    options.Timings.HandshakeTimeout = timeout;
    BotClient bot(options);
    bot.Connect(server);

    // Either ending will do. The result of RunUntil is not needed, since the branches below read
    // the bot's state.
    const auto ended = [&] { return bot.PlayerId() >= 0 || bot.LastDisconnect().has_value(); };
    // The transport gives up on its own after the connect and handshake timeouts; the deadline
    // only guards against a server that accepts but never sends the id.
    bot.RunUntil(ended, BotClient::Clock::now() + 2 * timeout);

    // The outcome starts as Unreachable; the last three branches leave it so and differ only in
    // Detail.
    ProbeResult result;
    if (bot.PlayerId() >= 0) {
        result.Outcome = ProbeOutcome::Assigned;
        // Copied before disconnecting, because OnDisconnected sets the bot's id back to -1.
        result.PlayerId = bot.PlayerId();
        bot.Disconnect();
    } else if (bot.LastDisconnect() == Net::DisconnectReason::Rejected) {
        // Comparing an empty optional with a reason gives false, so a bot without a disconnect
        // falls through to its own branch.
        result.Outcome = ProbeOutcome::Rejected;
    } else if (bot.LastDisconnect() == Net::DisconnectReason::ServerKeyMismatch) {
        result.Outcome = ProbeOutcome::ServerKeyRefused;
    } else if (!bot.LastDisconnect()) {
        result.Detail = "connected, but no player id arrived";
    } else if (bot.LastDisconnect() == Net::DisconnectReason::Unreachable) {
        result.Detail = "no answer from " + server.Host + ":" + std::to_string(server.Port);
    } else {
        // A reason is certain to be present here, as the branch for a missing one came earlier.
        result.Detail = "the connection ended: " + std::string(Net::ToString(*bot.LastDisconnect()));
    }
    return result;
}

} // namespace Tazmerin::Bot

namespace Tazmerin::Bot {

std::string PasswordDigest(std::string_view password)
{
    // Sized for the largest digest the library supports; the call reports the length used, 16
    // bytes for MD5.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Any result but 1 is a failure. Throwing keeps an unfilled buffer from being turned into
    // text.
    if (EVP_Digest(password.data(), password.size(), digest, &length, EVP_md5(), nullptr) != 1) {
        throw std::runtime_error("the MD5 digest is not available");
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int index = 0; index < length; ++index) {
        // The high four bits come first and leading zeros stay: 0x05 becomes "05" and 0xA7 becomes
        // "a7", so 16 bytes always give 32 characters.
        text += kHex[digest[index] >> 4];
        text += kHex[digest[index] & 0x0F];
    }
    return text;
}

} // namespace Tazmerin::Bot
