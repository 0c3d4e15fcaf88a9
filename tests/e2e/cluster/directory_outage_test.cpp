// A server sharing a Redis directory when the directory misbehaves: its password comes from a
// file and never shows in what the server prints, a node id that a running node holds is
// refused at start, and while Redis is down the players get the usual server error for what
// needs the directory, the server keeps running, and it is whole again once Redis is back.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "bot/bot_client.h"
#include "support/child_process.h"
#include "support/redis_instance.h"
#include "support/running_server.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using namespace Tazmerin;
using Testing::ChildProcess;
using Testing::RedisInstance;
using Testing::RunningServer;
namespace Request = TazmerinServer::Common::Packets::Request;
namespace Response = TazmerinServer::Common::Packets::Response;
using Clock = std::chrono::steady_clock;

// Redis gets this word through --requirepass and the server gets it through a file. The tests then
// search the server's stderr and log for it, so it has to be a text that no ordinary message
// contains.
constexpr const char* kPassword = "s3cret-directory-word";

// Each test gets a Redis of its own that demands the password, and a directory with the matching
// password file. Members are initialised in the order they are declared, so files has to stay
// above passwordFile, whose path is built from it.
class DirectoryOutage : public ::testing::Test {
protected:
    void SetUp() override
    {
        program = RedisInstance::Program();
        // GTEST_SKIP returns from SetUp here, so redis stays null. GoogleTest does not run the
        // body of a test skipped in SetUp, which is why the tests use redis without a check.
        if (!program) {
            GTEST_SKIP() << RedisInstance::kMissing;
        }
        redis = std::make_unique<RedisInstance>(*program, std::vector<std::string>{"--requirepass", kPassword});
        // The line end is not part of what Redis was given, so the starts with this file succeed
        // only if the server leaves it out of the password.
        Testing::TempDir::Write(passwordFile, std::string(kPassword) + "\n");
    }

    // Only the path of the password file goes on the command line. The caller chooses the file, so
    // a test can pair a valid node id with a wrong password.
    std::vector<std::string> NodeArguments(const std::string& node, const std::string& file) const
    {
        return {"--directory", redis->Url(), "--node-id", node, "--directory-password-file", file, "--bots", "0"};
    }

    // The server's whole output after it exits on its own.
    static std::string FailedStart(std::vector<std::string> arguments)
    {
        // The program and its common options go in front of the caller's arguments; the vector is
        // taken by value, so the caller's copy stays as it was.
        arguments.insert(arguments.begin(), {TAZMERIN_SERVER_PROGRAM, "--port", "0", "--http-port", "0", "--key",
                                             Testing::kServerKey});
        ChildProcess server(arguments);
        // No exit code within 15 s means that the server is still running, and that counts as a
        // failure just as exit code 0 does. The check is an EXPECT because ASSERT macros need a
        // function that returns void.
        const std::optional<int> code = server.Wait(15s);
        EXPECT_TRUE(code.has_value() && *code != 0) << "the server started";
        return server.Stdout() + server.Stderr();
    }

    std::optional<std::string> program;
    Testing::TempDir files;
    std::filesystem::path passwordFile = files / "directory-password";
    std::unique_ptr<RedisInstance> redis;
};

// Takes answers until one holds a T and drops the others, so a later call cannot find them again.
// The deadline is fixed once at the start: a stream of other answers does not extend the 10 s. The
// result is empty when NextAnswer has nothing more to give by then.
template <class T>
std::optional<T> Await(Bot::BotClient& bot, std::chrono::milliseconds limit = 10s)
{
    const auto deadline = Clock::now() + limit;
    while (auto answer = bot.NextAnswer(deadline)) {
        if (const T* wanted = std::get_if<T>(&*answer)) {
            return *wanted;
        }
    }
    return std::nullopt;
}

TEST_F(DirectoryOutage, AWrongPasswordOrATakenNodeIdStopsTheStartWithoutShowingThePassword)
{
    const std::filesystem::path wrong = files / "wrong-password";
    Testing::TempDir::Write(wrong, "not-the-word\n");
    const std::string refused = FailedStart(NodeArguments("A", wrong.string()));
    EXPECT_NE(refused.find("refused the directory password"), std::string::npos) << refused;
    EXPECT_EQ(refused.find("not-the-word"), std::string::npos) << refused;

    // The URL itself carries the password here, and the start has to fail with the message about
    // credentials. No node id or password file is passed.
    EXPECT_NE(FailedStart({"--directory", "redis://:" + std::string(kPassword) + "@127.0.0.1:1"}).find("must not hold credentials"),
              std::string::npos);

    // This server has to stay in scope until the end of the test: it is the running node that
    // holds the id "A" when the second start is tried.
    RunningServer first(NodeArguments("A", passwordFile.string()));
    EXPECT_EQ(first.process->Stderr().find(kPassword), std::string::npos);
    // The arguments are the same as for the first server, password included, so the node id is
    // what the two starts conflict over.
    const std::string taken = FailedStart(NodeArguments("A", passwordFile.string()));
    EXPECT_NE(taken.find("node id \"A\" is held by a node that is running"), std::string::npos) << taken;
}

TEST_F(DirectoryOutage, WhileRedisIsDownPlayersGetTheServerErrorAndAllIsWellWhenItIsBack)
{
    std::vector<std::string> arguments = NodeArguments("A", passwordFile.string());
    const std::filesystem::path logFile = files / "server.log";
    arguments.insert(arguments.end(), {"--log-file", logFile.string()});
    RunningServer node(arguments);
    Net::ClientOptions options;
    options.ConnectionKey = Testing::kServerKey;
    options.ServerKey = node.serverKey;
    Bot::BotClient player(options);
    player.Connect({"127.0.0.1", node.udpPort});
    ASSERT_TRUE(player.WaitForPlayerId(Clock::now() + 10s));
    player.Send(Request::RegisterRequest{.UserName = "Ece", .Password = Bot::PasswordDigest("Ece-secret")});
    ASSERT_TRUE(Await<Response::LoginResponse>(player).has_value());

    // The server was given the directory's URL at its start and is not restarted, so the later
    // Redis has to listen on this same port.
    const std::uint16_t port = redis->port;
    redis->Kill();
    // The second round shows that the first failure did not stop the server from answering the
    // same request again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        player.Send(Request::CreateRoomRequest{});
        const auto failed = Await<Response::FailedOperationResponse>(player);
        ASSERT_TRUE(failed.has_value());
        EXPECT_EQ(failed->Error, "SERVER_ERROR");
    }
    player.Send(Request::JoinRoomRequest{.RoomCode = "ABCDE", .IsMobile = false});
    EXPECT_EQ(Await<Response::FailedOperationResponse>(player)->Error, "SERVER_ERROR");
    // The list of lobbies still gets its normal answer while Redis is down, in contrast to
    // creating or joining a room.
    player.Send(Request::GetLobbiesRequest{});
    EXPECT_TRUE(Await<Response::LobbiesQueryResponse>(player).has_value()) << "the server stopped answering";

    // The new instance is constructed before the assignment destroys the old one, so the port is
    // free only because Kill was called above.
    redis = std::make_unique<RedisInstance>(*program, std::vector<std::string>{"--requirepass", kPassword}, port);
    std::optional<Response::CreateRoomResponse> created;
    // Each round sends one request and reads up to its outcome. Early rounds may still fail while
    // the server has not reconnected, so a failure leads to another try. The 10 s are checked only
    // between rounds, so the last round may run past them.
    for (const auto deadline = Clock::now() + 10s; !created && Clock::now() < deadline;) {
        player.Send(Request::CreateRoomRequest{});
        while (auto answer = player.NextAnswer(Clock::now() + 5s)) {
            if (const auto* room = std::get_if<Response::CreateRoomResponse>(&*answer)) {
                created = *room;
            }
            // An answer of another type is skipped while there is no room yet; a failure or a
            // created room ends the reading for this round.
            if (!std::holds_alternative<Response::FailedOperationResponse>(*answer) && !created) {
                continue;
            }
            break;
        }
        if (!created) {
            player.NextAnswer(Clock::now() + 500ms); // the link's next attempt to connect
        }
    }
    ASSERT_TRUE(created.has_value()) << "rooms could not be created after Redis came back";
    // A wait of 0 ms only asks for the state: an empty result means that the process has not
    // exited.
    ASSERT_TRUE(node.process->Wait(0ms) == std::nullopt) << "the server exited";
    const std::string log = Testing::TempDir::Read(logFile);
    // Finding the lost connection first shows that the log covers the outage, so the search for
    // the password below is not made on an empty file.
    EXPECT_NE(log.find("directory: lost the connection to Redis"), std::string::npos) << log;
    EXPECT_EQ(log.find(kPassword), std::string::npos);
}

} // namespace
