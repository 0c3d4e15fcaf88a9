// The server core in process with clients over 127.0.0.1: player ids, the log line of each
// connection event, requests it does not handle yet, and connections that send garbage.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

#include "bot/bot_client.h"
#include "net/transport/client_transport.h"
#include "protocol/packet_codec.h"
#include "protocol/requests.h"
#include "protocol/responses.h"
#include "server/game_server.h"
#include "support/bytes.h"
#include "support/server_doubles.h"
#include "support/temp_dir.h"
#include "support/transport_recorder.h"

namespace {

using namespace Tazmerin;
using Testing::Bytes;
using Testing::EventRecorder;
using Testing::EventSource;
using Testing::PumpUntil;
using Kind = Testing::RecordedEvent::Kind;
namespace Request = TazmerinServer::Common::Packets::Request;

constexpr const char* kKey = "TESTKEYS42";
constexpr int kMaxBadMessages = 3;

// A clock that stands still, so that no request budget refills during a test.
class StoppedClock final : public Server::ServerClock {
public:
    std::chrono::steady_clock::time_point Steady() const override { return std::chrono::steady_clock::time_point{}; }
    std::chrono::system_clock::time_point Wall() const override { return std::chrono::system_clock::time_point{}; }
};

class GameServerTest : public ::testing::Test {
protected:
    GameServerTest() { Start(Settings()); }

    Server::ServerSettings Settings()
    {
        Server::ServerSettings settings;
        settings.UdpPort = 0;
        settings.ConnectionKey = kKey;
        settings.MaxBadMessages = kMaxBadMessages;
        settings.DatabasePath = data / "accounts.db";
        return settings;
    }

    // A table of 8, so that three connections not signed in crowd it, with a quiet time of 20 s
    // and a sign-in time of 30 s.
    Server::ServerSettings CrowdableSettings()
    {
        Server::ServerSettings settings = Settings();
        settings.MaxConnections = 8;
        settings.MaxConnectionsPerAddress = 64;
        settings.UnsignedPerAddress = 64;
        settings.QuietSignInSeconds = 20;
        settings.SignInSeconds = 30;
        return settings;
    }

    void Start(const Server::ServerSettings& settings, const Server::ServerClock* clock = nullptr)
    {
        server.reset();
        accounts = std::make_unique<Server::AccountResources>(settings, log);
        server = std::make_unique<Server::GameServer>(settings, log, *accounts, clock);
    }

    EventSource ServerSource()
    {
        return {[this] { server->RunOnce(std::chrono::milliseconds(0)); },
                [this](std::chrono::milliseconds limit) { server->RunOnce(limit); }};
    }

    // A bot that, unless told otherwise, sends no keep-alives (a connection that only idles).
    std::unique_ptr<Bot::BotClient> ConnectedBot(std::chrono::milliseconds keepAlive = std::chrono::milliseconds(0),
                                                 std::filesystem::path deviceSecret = {})
    {
        Net::ClientOptions options;
        options.ConnectionKey = kKey;
        options.Timings.KeepAliveInterval = keepAlive;
        options.DeviceSecretFile = std::move(deviceSecret);
        auto bot = std::make_unique<Bot::BotClient>(options);
        bot->Connect({"127.0.0.1", server->Port()});
        EXPECT_TRUE(PumpUntil([&] { return bot->PlayerId() >= 0; }, {ServerSource(), EventSource::Of(*bot)}));
        return bot;
    }

    std::size_t LinesWith(std::string_view text)
    {
        std::lock_guard lock(linesMutex);
        return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }

    std::mutex linesMutex;
    std::vector<std::string> lines;
    Server::ServerLog log{[this](std::string_view line) {
        std::lock_guard lock(linesMutex);
        lines.emplace_back(line);
    }};
    Testing::TempDir data;
    std::unique_ptr<Server::AccountResources> accounts;
    std::unique_ptr<Server::GameServer> server;
};

TEST_F(GameServerTest, AcceptedConnectionsGetTheNextPlayerIdAndIdsAreNotReused)
{
    auto first = ConnectedBot();
    auto second = ConnectedBot();
    EXPECT_EQ(first->PlayerId(), 1);
    EXPECT_EQ(second->PlayerId(), 2);

    // The same client reconnects on its transport and gets a new id; the old one is not reused.
    first->Disconnect();
    ASSERT_TRUE(PumpUntil([&] { return server->ConnectionCount() == 1; }, {ServerSource(), EventSource::Of(*first)}));
    EXPECT_EQ(first->PlayerId(), -1);
    first->Connect({"127.0.0.1", server->Port()});
    ASSERT_TRUE(PumpUntil([&] { return first->PlayerId() >= 0; }, {ServerSource(), EventSource::Of(*first)}));
    EXPECT_EQ(first->PlayerId(), 3);

    EXPECT_EQ(LinesWith("pending"), 3u);
    EXPECT_EQ(LinesWith("accepted"), 3u);
    EXPECT_EQ(LinesWith("(player 1, 127.0.0.1:"), 2u); // accepted, then disconnected
    EXPECT_EQ(LinesWith("disconnected (closed by peer)"), 1u);
}

TEST_F(GameServerTest, AWrongKeyIsLoggedAsRejected)
{
    Net::ClientOptions options;
    options.ConnectionKey = "WRONGKEY00";
    Bot::BotClient bot(options);
    bot.Connect({"127.0.0.1", server->Port()});
    ASSERT_TRUE(PumpUntil([&] { return bot.LastDisconnect().has_value() && LinesWith("rejected") == 1; },
                          {ServerSource(), EventSource::Of(bot)}));
    EXPECT_EQ(bot.LastDisconnect(), Net::DisconnectReason::Rejected);
    EXPECT_EQ(server->ConnectionCount(), 0u);
    EXPECT_EQ(LinesWith("accepted"), 0u);
}

TEST_F(GameServerTest, RequestsNotOfferedYetAreLoggedByNameAndRefusedWithAKey)
{
    auto bot = ConnectedBot();
    bot->Send(Request::PlayerStatRequest{});
    bot->Send(Request::UnlockedAvatarsRequest{});
    ASSERT_TRUE(PumpUntil([&] { return LinesWith("UnlockedAvatarsRequest is not offered by this server") == 1; },
                          {ServerSource(), EventSource::Of(*bot)}));
    EXPECT_EQ(LinesWith("PlayerStatRequest is not offered by this server"), 1u);
    for (int answer = 0; answer < 2; ++answer) {
        const auto refusal = bot->NextAnswer(std::chrono::steady_clock::now() + std::chrono::seconds(5));
        ASSERT_TRUE(refusal.has_value());
        const auto* failure = std::get_if<TazmerinServer::Common::Packets::Response::FailedOperationResponse>(&*refusal);
        ASSERT_NE(failure, nullptr);
        EXPECT_EQ(failure->Error, "FEATURE_UNAVAILABLE");
    }
    EXPECT_TRUE(bot->IsConnected());
    EXPECT_EQ(server->ConnectionCount(), 1u);
}

TEST_F(GameServerTest, RequestsOverTheBudgetAreRefusedUntilTheConnectionIsDropped)
{
    StoppedClock stopped;
    Server::ServerSettings settings = Settings();
    settings.RequestRate = 1;
    settings.RequestBurst = 2;
    Start(settings, &stopped);
    auto bot = ConnectedBot();
    const auto both = {ServerSource(), EventSource::Of(*bot)};

    for (int request = 0; request < 2 + kMaxBadMessages; ++request) {
        bot->Send(Request::LeaderboardRequest{});
    }
    std::vector<std::string> refusals;
    ASSERT_TRUE(PumpUntil([&] { return !bot->IsConnected(); }, both));
    while (auto answer = bot->NextAnswer(Bot::BotClient::Clock::now())) {
        refusals.push_back(std::get<TazmerinServer::Common::Packets::Response::FailedOperationResponse>(*answer).Error);
    }
    // The first two were within the budget (and need a session); the rest were not.
    EXPECT_EQ(refusals, (std::vector<std::string>{"NOT_LOGGED_IN", "NOT_LOGGED_IN", "TOO_MANY_REQUESTS",
                                                  "TOO_MANY_REQUESTS", "TOO_MANY_REQUESTS"}));
    EXPECT_EQ(bot->LastDisconnect(), Net::DisconnectReason::ProtocolViolation);
    EXPECT_EQ(LinesWith("bad messages; disconnecting"), 1u);
}

// A raw client, to send what no well-behaved client would.
class RawClient {
public:
    explicit RawClient(std::uint16_t port) : transport(events, Options())
    {
        transport.Connect("127.0.0.1", port);
    }
    static Net::ClientOptions Options()
    {
        Net::ClientOptions options;
        options.ConnectionKey = kKey;
        return options;
    }
    EventRecorder events;
    Net::ClientTransport transport;
};

struct BadMessage {
    const char* name;
    Bytes bytes;
};

void PrintTo(const BadMessage& message, std::ostream* out) { *out << message.name; }

class GameServerBadMessages : public GameServerTest, public ::testing::WithParamInterface<BadMessage> {};

TEST_P(GameServerBadMessages, CountAgainstTheConnectionUntilItIsDisconnected)
{
    RawClient client(server->Port());
    const auto both = {ServerSource(), EventSource::Of(client.transport)};
    ASSERT_TRUE(PumpUntil([&] { return client.events.Has(Kind::Message); }, both)); // its player id

    for (int sent = 1; sent < kMaxBadMessages; ++sent) {
        ASSERT_TRUE(client.transport.Send(GetParam().bytes));
    }
    // Still served in between: a proper request after the bad ones is handled.
    TazmerinServer::Common::PacketCodec codec;
    client.transport.Send(codec.Encode(Request::UnlockedAvatarsRequest{}));
    ASSERT_TRUE(PumpUntil([&] { return LinesWith("UnlockedAvatarsRequest is not offered by this server") == 1; }, both));
    EXPECT_FALSE(client.events.Has(Kind::Disconnected));

    ASSERT_TRUE(client.transport.Send(GetParam().bytes));
    ASSERT_TRUE(PumpUntil([&] { return client.events.Has(Kind::Disconnected) && server->ConnectionCount() == 0; }, both));
    EXPECT_EQ(client.events.First(Kind::Disconnected)->Reason, Net::DisconnectReason::ProtocolViolation);
    EXPECT_EQ(LinesWith("bad messages; disconnecting"), 1u);
}

const auto kLoginId = Request::LoginRequest::TypeId;
const auto kResponseId = TazmerinServer::Common::PlayerConnectionResponse::TypeId;

INSTANTIATE_TEST_SUITE_P(
    Kinds, GameServerBadMessages,
    ::testing::Values(BadMessage{"UnknownType", Testing::Little(0x0123456789ABCDEFull, 8)},
                      BadMessage{"ResponseSentAsRequest", Testing::Concat({Testing::Little(kResponseId, 8), Testing::Little(1, 4)})},
                      BadMessage{"CutIdentifier", Bytes{1, 2, 3}},
                      BadMessage{"CutProperties", Testing::Concat({Testing::Little(kLoginId, 8), Testing::Little(40, 4)})},
                      BadMessage{"Empty", Bytes{}}),
    [](const auto& info) { return std::string(info.param.name); });

// A connection that holds its slot without signing in is dropped after the sign-in time; one
// that signed in stays, however long it then idles.
TEST_F(GameServerTest, AConnectionThatDoesNotSignInInTimeIsDropped)
{
    Testing::ManualServerClock clock;
    Server::ServerSettings settings = Settings();
    settings.SignInSeconds = 30;
    Start(settings, &clock);
    auto idle = ConnectedBot();
    auto player = ConnectedBot();
    player->Send(Request::RegisterRequest{.UserName = "Sabirli", .Password = std::string(32, 'a'), .AvatarId = 0});
    bool signedIn = false;
    ASSERT_TRUE(PumpUntil(
        [&] {
            while (const auto answer = player->NextAnswer(Bot::BotClient::Clock::now())) {
                signedIn = signedIn || std::holds_alternative<TazmerinServer::Common::Packets::Response::LoginResponse>(*answer);
            }
            return signedIn;
        },
        {ServerSource(), EventSource::Of(*player), EventSource::Of(*idle)}));

    clock.Advance(std::chrono::seconds(29));
    server->RunOnce(std::chrono::milliseconds(0));
    EXPECT_EQ(server->ConnectionCount(), 2u);

    clock.Advance(std::chrono::seconds(1));
    ASSERT_TRUE(PumpUntil([&] { return idle->LastDisconnect().has_value(); },
                          {ServerSource(), EventSource::Of(*player), EventSource::Of(*idle)}));
    EXPECT_EQ(idle->LastDisconnect(), Net::DisconnectReason::HandshakeTimeout);
    EXPECT_EQ(LinesWith("not signed in within 30 s"), 1u);
    clock.Advance(std::chrono::hours(1));
    server->RunOnce(std::chrono::milliseconds(0));
    EXPECT_TRUE(player->IsConnected());
    EXPECT_FALSE(player->LastDisconnect().has_value());
}

// Idle connections that fill the table: each newcomer makes the oldest connection not signed
// in go, so a player still gets in, signs in and stays, however many idle ones came before.
TEST_F(GameServerTest, IdleConnectionsMakeRoomForANewPlayerWhenTheTableIsFull)
{
    Server::ServerSettings settings = Settings();
    settings.MaxConnections = 8;
    settings.MaxConnectionsPerAddress = 64;
    settings.UnsignedPerAddress = 64;
    Start(settings);
    std::vector<std::unique_ptr<Bot::BotClient>> idle;
    for (int connection = 0; connection < 12; ++connection) {
        idle.push_back(ConnectedBot());
    }
    auto player = ConnectedBot();
    ASSERT_GE(player->PlayerId(), 0);
    player->Send(Request::RegisterRequest{.UserName = "Sabirli", .Password = std::string(32, 'a'), .AvatarId = 0});
    bool signedIn = false;
    ASSERT_TRUE(PumpUntil(
        [&] {
            while (const auto answer = player->NextAnswer(Bot::BotClient::Clock::now())) {
                signedIn = signedIn || std::holds_alternative<TazmerinServer::Common::Packets::Response::LoginResponse>(*answer);
            }
            return signedIn;
        },
        {ServerSource(), EventSource::Of(*player)}));
    // Connections not signed in hold at most half the table; the oldest went first.
    EXPECT_LE(server->UnsignedConnectionCount(), 4u);
    ASSERT_TRUE(PumpUntil([&] { return idle.front()->LastDisconnect().has_value(); },
                          {ServerSource(), EventSource::Of(*idle.front())}));
    EXPECT_EQ(idle.front()->LastDisconnect(), Net::DisconnectReason::HandshakeTimeout);
    EXPECT_GE(server->Count().DroppedForRoom, 9u);
    // One line for the kind, not one per connection.
    EXPECT_EQ(LinesWith("dropped a connection not signed in: the oldest made room"), 1u);

    // Newcomers keep coming; the signed-in player is never the one to go.
    for (int connection = 0; connection < 8; ++connection) {
        idle.push_back(ConnectedBot());
    }
    server->RunOnce(std::chrono::milliseconds(0));
    EXPECT_TRUE(player->IsConnected());
    EXPECT_FALSE(player->LastDisconnect().has_value());
}

// One address holds only a few connections not signed in; its next is turned away, counted,
// and written once in the log.
TEST_F(GameServerTest, OneAddressHoldsOnlyItsShareOfConnectionsNotSignedIn)
{
    Server::ServerSettings settings = Settings();
    settings.UnsignedPerAddress = 2;
    Start(settings);
    auto first = ConnectedBot();
    auto second = ConnectedBot();
    for (int attempt = 0; attempt < 3; ++attempt) {
        Net::ClientOptions options;
        options.ConnectionKey = kKey;
        Bot::BotClient refused(options);
        refused.Connect({"127.0.0.1", server->Port()});
        ASSERT_TRUE(PumpUntil([&] { return refused.LastDisconnect().has_value(); },
                              {ServerSource(), EventSource::Of(refused)}));
        EXPECT_LT(refused.PlayerId(), 0);
    }
    EXPECT_EQ(server->Count().RefusedForAddress, 3u);
    EXPECT_EQ(LinesWith("refused a new connection: its address holds 2 connections not signed in"), 1u);
    EXPECT_TRUE(first->IsConnected());
    EXPECT_TRUE(second->IsConnected());
    EXPECT_EQ(LinesWith("status: "), 1u);
}

// Idle connections while they crowd the table go after the quiet time, not the whole sign-in
// time; one that has spoken keeps the whole time.
TEST_F(GameServerTest, QuietConnectionsGoSoonerWhileTheyCrowdTheTable)
{
    Testing::ManualServerClock clock;
    Server::ServerSettings settings = CrowdableSettings();
    Start(settings, &clock);
    auto quiet = ConnectedBot();
    auto speaking = ConnectedBot();
    auto third = ConnectedBot();
    speaking->Send(Request::LeaderboardRequest{});
    ASSERT_TRUE(PumpUntil([&] { return speaking->NextAnswer(Bot::BotClient::Clock::now()).has_value(); },
                          {ServerSource(), EventSource::Of(*speaking)}));
    clock.Advance(std::chrono::seconds(20));
    ASSERT_TRUE(PumpUntil([&] { return quiet->LastDisconnect().has_value(); },
                          {ServerSource(), EventSource::Of(*quiet), EventSource::Of(*speaking)}));
    EXPECT_TRUE(speaking->IsConnected());
    EXPECT_EQ(server->Count().DroppedQuiet, 2u);
}

// A player at the sign-in form sends nothing but keep-alives: they count. While the table is
// crowded it keeps the whole sign-in time where silent ones go after the quiet time, and while
// it is not, its sign-in time counts from its last keep-alive.
TEST_F(GameServerTest, AClientAtTheSignInFormKeepsItsPlaceWithKeepAlives)
{
    Testing::ManualServerClock clock;
    Start(CrowdableSettings(), &clock);
    auto silent = ConnectedBot();
    auto alsoSilent = ConnectedBot();
    auto atTheForm = ConnectedBot(std::chrono::milliseconds(20));
    const auto heard = [&](std::uint64_t count) {
        return PumpUntil([&] { return server->Count().KeepAlives >= count; },
                         {ServerSource(), EventSource::Of(*atTheForm), EventSource::Of(*silent)});
    };
    ASSERT_TRUE(heard(1));
    clock.Advance(std::chrono::seconds(20));
    ASSERT_TRUE(PumpUntil([&] { return silent->LastDisconnect().has_value() && alsoSilent->LastDisconnect().has_value(); },
                          {ServerSource(), EventSource::Of(*silent), EventSource::Of(*alsoSilent),
                           EventSource::Of(*atTheForm)}));
    EXPECT_EQ(server->Count().DroppedQuiet, 2u);
    EXPECT_TRUE(atTheForm->IsConnected());

    // Alone now, so not crowded: 45 s after it came, 25 s after its last keep-alive, it stays.
    ASSERT_TRUE(heard(server->Count().KeepAlives + 2));
    clock.Advance(std::chrono::seconds(25));
    ASSERT_TRUE(heard(server->Count().KeepAlives + 2));
    EXPECT_TRUE(atTheForm->IsConnected());
    EXPECT_EQ(server->Count().DroppedNotSignedIn, 0u);
    EXPECT_EQ(server->ConnectionCount(), 1u);
}

// Someone fails on the owner's name from the owner's own address (a shared network) until that
// address must wait; the owner's device, which signed in before, signs in all the same, while
// another device new to the name is held up.
TEST_F(GameServerTest, ADeviceThatSignedInBeforeIsNotHeldUpByOthersFailures)
{
    Testing::ManualServerClock clock;
    Start(Settings(), &clock);
    const std::filesystem::path ownerDevice = data / "owner" / "device_key";
    namespace Response = TazmerinServer::Common::Packets::Response;
    const auto answer = [&](Bot::BotClient& bot, const auto& request) {
        bot.Send(request);
        std::optional<Bot::Answer> got;
        EXPECT_TRUE(PumpUntil([&] { return (got = bot.NextAnswer(Bot::BotClient::Clock::now())).has_value(); },
                              {ServerSource(), EventSource::Of(bot)}));
        const auto* failure = got ? std::get_if<Response::FailedOperationResponse>(&*got) : nullptr;
        return failure != nullptr ? failure->Error : std::string(got ? "signed in" : "no answer");
    };
    {
        auto owner = ConnectedBot(std::chrono::milliseconds(0), ownerDevice);
        ASSERT_EQ(answer(*owner, Request::RegisterRequest{.UserName = "Sahibi", .Password = std::string(32, 'a'), .AvatarId = 0}),
                  "signed in");
    }
    auto someone = ConnectedBot();
    for (int attempt = 0; attempt < 5; ++attempt) {
        EXPECT_EQ(answer(*someone, Request::LoginRequest{.UserName = "Sahibi", .Password = std::string(32, 'b')}),
                  "LOGIN_FAILED");
    }
    auto anotherDevice = ConnectedBot();
    EXPECT_EQ(answer(*anotherDevice, Request::LoginRequest{.UserName = "Sahibi", .Password = std::string(32, 'a')}),
              "TOO_MANY_LOGIN_ATTEMPTS");
    auto owner = ConnectedBot(std::chrono::milliseconds(0), ownerDevice);
    EXPECT_EQ(answer(*owner, Request::LoginRequest{.UserName = "Sahibi", .Password = std::string(32, 'a')}), "signed in");
}

} // namespace
