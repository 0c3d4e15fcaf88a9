// The server core in process, on its manual clock, with bots over 127.0.0.1: a player whose
// connection drops and who signs in again within the seat hold takes back their old player id
// (told before the room) and their seat, and the others hear nothing of it; after the hold they
// hear the leave. An account signed in again while its old connection is still open moves the
// seat and the id to the new connection, and the old one gets a fresh id.
#include <gtest/gtest.h>

#include <optional>
#include <variant>
#include <vector>

#include "bot/bot_client.h"
#include "server/game_server.h"
#include "support/server_doubles.h"
#include "support/temp_dir.h"
#include "support/transport_recorder.h"

namespace {

using namespace std::chrono_literals;
using namespace Tazmerin;
using Testing::EventSource;
using Testing::PumpUntil;
namespace Request = TazmerinServer::Common::Packets::Request;
namespace Response = TazmerinServer::Common::Packets::Response;

constexpr const char* kKey = "TESTKEYS42";

class HeldSeat : public ::testing::Test {
protected:
    HeldSeat()
    {
        settings.UdpPort = 0;
        settings.ConnectionKey = kKey;
        settings.DatabasePath = data / "accounts.db";
        settings.SeatHoldSeconds = 60;
        accounts = std::make_unique<Server::AccountResources>(settings, log);
        server = std::make_unique<Server::GameServer>(settings, log, *accounts, &clock);
    }

    EventSource ServerSource()
    {
        return {[this] { server->RunOnce(0ms); }, [this](std::chrono::milliseconds limit) { server->RunOnce(limit); }};
    }

    std::unique_ptr<Bot::BotClient> Connected()
    {
        Net::ClientOptions options;
        options.ConnectionKey = kKey;
        auto bot = std::make_unique<Bot::BotClient>(options);
        Reconnect(*bot);
        return bot;
    }

    void Reconnect(Bot::BotClient& bot)
    {
        bot.Connect({"127.0.0.1", server->Port()});
        ASSERT_TRUE(PumpUntil([&] { return bot.PlayerId() >= 0; }, {ServerSource(), EventSource::Of(bot)}));
    }

    // Serves both ends until the bot has an answer of type T; the answers before it are kept
    // in `skipped`.
    template <class T>
    std::optional<T> Await(Bot::BotClient& bot, std::vector<Bot::Answer>* skipped = nullptr)
    {
        std::optional<T> found;
        PumpUntil(
            [&] {
                while (auto answer = bot.NextAnswer(Bot::BotClient::Clock::now())) {
                    if (const T* wanted = std::get_if<T>(&*answer)) {
                        found = *wanted;
                        return true;
                    }
                    if (skipped != nullptr) {
                        skipped->push_back(*answer);
                    }
                }
                return false;
            },
            {ServerSource(), EventSource::Of(bot)});
        return found;
    }

    // Everything the bot has been told and not taken yet, after a few rounds of serving.
    std::vector<Bot::Answer> Heard(Bot::BotClient& bot)
    {
        for (int round = 0; round < 20; ++round) {
            server->RunOnce(5ms);
            bot.WaitForEvents(5ms);
            bot.Poll();
        }
        std::vector<Bot::Answer> heard;
        while (auto answer = bot.NextAnswer(Bot::BotClient::Clock::now())) {
            heard.push_back(*answer);
        }
        return heard;
    }

    template <class R>
    void SignIn(Bot::BotClient& bot, const std::string& name)
    {
        bot.Send(R{.UserName = name, .Password = Bot::PasswordDigest(name + "-secret")});
        ASSERT_TRUE(Await<Response::LoginResponse>(bot).has_value()) << name;
    }

    // Aylin creates a room and Baran joins it; returns the code.
    std::string Seated(Bot::BotClient& aylin, Bot::BotClient& baran)
    {
        SignIn<Request::RegisterRequest>(aylin, "Aylin");
        SignIn<Request::RegisterRequest>(baran, "Baran");
        aylin.Send(Request::CreateRoomRequest{});
        const auto created = Await<Response::CreateRoomResponse>(aylin);
        EXPECT_TRUE(created.has_value());
        if (!created) {
            return {};
        }
        baran.Send(Request::JoinRoomRequest{.RoomCode = created->RoomCode, .IsMobile = false});
        EXPECT_TRUE(Await<Response::JoinRoomResponse>(baran).has_value());
        EXPECT_TRUE(Await<Response::PlayerJoinedResponse>(aylin).has_value());
        return created->RoomCode;
    }

    template <class T>
    static bool HasAny(const std::vector<Bot::Answer>& answers)
    {
        for (const Bot::Answer& answer : answers) {
            if (std::holds_alternative<T>(answer)) {
                return true;
            }
        }
        return false;
    }

    Testing::TempDir data;
    Server::ServerLog log{[](std::string_view) {}};
    Server::ServerSettings settings;
    Testing::ManualServerClock clock;
    std::unique_ptr<Server::AccountResources> accounts;
    std::unique_ptr<Server::GameServer> server;
};

TEST_F(HeldSeat, ASignInWithinTheHoldTakesBackTheIdAndTheSeatAndTheOthersHearNothing)
{
    auto aylin = Connected();
    auto baran = Connected();
    const std::string code = Seated(*aylin, *baran);
    const std::int32_t baranId = baran->PlayerId();

    baran->Disconnect();
    ASSERT_TRUE(PumpUntil([&] { return server->ConnectionCount() == 1; }, {ServerSource(), EventSource::Of(*baran)}));
    clock.Advance(59s);
    Reconnect(*baran);
    EXPECT_NE(baran->PlayerId(), baranId); // a new connection gets a new id first
    SignIn<Request::LoginRequest>(*baran, "Baran");
    const auto room = Await<Response::JoinRoomResponse>(*baran);
    ASSERT_TRUE(room.has_value());
    // The old id came before the room.
    EXPECT_EQ(baran->PlayerId(), baranId);
    EXPECT_EQ(room->RoomCode, code);
    EXPECT_EQ(room->HostId, aylin->PlayerId());
    ASSERT_EQ(room->Players.size(), 1u);
    EXPECT_EQ(room->Players[0].Id, aylin->PlayerId());

    // The seat is live under the old id, both ways.
    baran->Send(Request::ChatMessageRequest{.Message = "geri geldim"});
    std::vector<Bot::Answer> before;
    const auto chat = Await<Response::ChatMessageResponse>(*aylin, &before);
    ASSERT_TRUE(chat.has_value());
    EXPECT_EQ(chat->Id, baranId);
    EXPECT_EQ(chat->Message, "geri geldim");
    EXPECT_TRUE(before.empty()) << "the host heard " << before.size() << " other room events";
    aylin->Send(Request::ChatMessageRequest{.Message = "hoş geldin"});
    EXPECT_EQ(Await<Response::ChatMessageResponse>(*baran)->Id, aylin->PlayerId());

    // A second drop past the hold is an ordinary leave.
    baran->Disconnect();
    ASSERT_TRUE(PumpUntil([&] { return server->ConnectionCount() == 1; }, {ServerSource(), EventSource::Of(*baran)}));
    clock.Advance(60s);
    const auto left = Await<Response::PlayerLeftResponse>(*aylin);
    ASSERT_TRUE(left.has_value());
    EXPECT_EQ(left->Id, baranId);
}

TEST_F(HeldSeat, ASignInElsewhereMovesTheSeatAndItsIdAndTheOldConnectionGetsAFreshId)
{
    auto aylin = Connected();
    auto baran = Connected();
    const std::string code = Seated(*aylin, *baran);
    const std::int32_t baranId = baran->PlayerId();

    auto phone = Connected();
    const std::int32_t phoneFirstId = phone->PlayerId();
    SignIn<Request::LoginRequest>(*phone, "Baran");
    const auto room = Await<Response::JoinRoomResponse>(*phone);
    ASSERT_TRUE(room.has_value());
    EXPECT_EQ(room->RoomCode, code);
    EXPECT_EQ(phone->PlayerId(), baranId);

    // The old connection is signed out and told why, and goes by an id nobody had.
    std::vector<Bot::Answer> toOld;
    const auto refusal = Await<Response::FailedOperationResponse>(*baran, &toOld);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->Error, "ACCOUNT_IN_USE");
    EXPECT_TRUE(HasAny<Response::LogoutResponse>(toOld));
    ASSERT_TRUE(PumpUntil([&] { return baran->PlayerId() != baranId; }, {ServerSource(), EventSource::Of(*baran)}));
    EXPECT_GT(baran->PlayerId(), phoneFirstId);
    EXPECT_TRUE(baran->IsConnected());

    phone->Send(Request::ChatMessageRequest{.Message = "telefondan"});
    std::vector<Bot::Answer> before;
    const auto chat = Await<Response::ChatMessageResponse>(*aylin, &before);
    ASSERT_TRUE(chat.has_value());
    EXPECT_EQ(chat->Id, baranId);
    EXPECT_FALSE(HasAny<Response::PlayerLeftResponse>(before));
    EXPECT_FALSE(HasAny<Response::PlayerJoinedResponse>(before));
    EXPECT_FALSE(HasAny<Response::RoomHostChangedResponse>(before));
    EXPECT_TRUE(Heard(*baran).empty()); // the old connection is in no room
}

} // namespace
