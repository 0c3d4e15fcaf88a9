// The built tazmerin-server and tazmerin-bot as a user runs them: free ports chosen by the
// server and read from its first line, the probe's outputs and exit codes, the HTTP listener,
// and shutting down on a signal.
#include <httplib.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "net/transport/client_transport.h"
#include "support/child_process.h"
#include "support/running_server.h"
#include "support/silent_port.h"
#include "support/temp_dir.h"
#include "support/transport_recorder.h"

namespace {

using namespace std::chrono_literals;
using Tazmerin::Testing::ChildProcess;
using Tazmerin::Testing::EventRecorder;
using Tazmerin::Testing::EventSource;
using Tazmerin::Testing::PumpUntil;
using Kind = Tazmerin::Testing::RecordedEvent::Kind;
namespace Net = Tazmerin::Net;

using Tazmerin::Testing::ProgramRun;
using Tazmerin::Testing::RunBot;
using Tazmerin::Testing::RunningServer;

constexpr const char* kKey = Tazmerin::Testing::kServerKey;
// Bounds each wait for a process to end, so one that hangs fails its test instead of blocking the
// whole run.
constexpr auto kExitLimit = Tazmerin::Testing::kProcessExitLimit;

// Returns only when the bot has exited, so successive probes never overlap.
ProgramRun Probe(std::uint16_t port, const std::string& key)
{
    return RunBot({"--server", "127.0.0.1:" + std::to_string(port), "--key", key, "probe"});
}

TEST(ServerProcess, ProbesGetPlayerIdsInOrder)
{
    RunningServer server;
    const ProgramRun first = Probe(server.udpPort, kKey);
    // The first probe is gone by now, so id 2 shows that the id of a player who left is not handed
    // out again at once.
    const ProgramRun second = Probe(server.udpPort, kKey);
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_EQ(first.out, "id 1\n");
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.out, "id 2\n");
}

TEST(ServerProcess, AProbeWithAWrongKeyIsRejected)
{
    RunningServer server;
    // Ten characters, as the server demands of its own key, so it is the value that gets refused
    // and not the length.
    const ProgramRun run = Probe(server.udpPort, "WRONGKEY00");
    // The probe's exit code tells its outcomes apart: 0 with an id, 1 for a bad argument, 2 when
    // rejected, 3 when unreachable.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "rejected\n");

    server.process->Signal(SIGTERM);
    // The log is read once the process has ended, so the line looked for cannot still be on its
    // way.
    ASSERT_EQ(server.process->Wait(kExitLimit), 0);
    EXPECT_NE(server.process->Stderr().find("rejected (wrong connection key)"), std::string::npos);
}

TEST(BotProbe, ASilentPortIsUnreachable)
{
    Tazmerin::Testing::SilentUdpPort silent;
    // The half-second limit keeps the wait for an answer that never comes short.
    const ProgramRun run =
        RunBot({"--server", "127.0.0.1:" + std::to_string(silent.Port()), "--timeout", "0.5", "probe"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.out, "unreachable\n");
}

TEST(BotProbe, AServerArgumentWithoutAPortIsAnError)
{
    const ProgramRun run = RunBot({"--server", "localhost", "probe"});
    EXPECT_EQ(run.exitCode, 1);
    // The complaint goes to the error stream only, so a script reading the normal output sees
    // nothing it could mistake for a result.
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("HOST:PORT"), std::string::npos);
}

TEST(ServerProcess, HttpServesTheRemoteConfigurationAndTheReachabilityPage)
{
    // Declared before the server, so the folder is removed only after the server that reads from
    // it is gone.
    Tazmerin::Testing::TempDir folder;
    const std::string configPath = folder / "config.json";
    Tazmerin::Testing::TempDir::Write(configPath, R"({"show_info": true, "info_message_en": "from the file", "maintenance": true})");
    // The Turkish message comes from the command line and the English one from the file, so the
    // answer below shows both sources merged.
    RunningServer server({"--config", configPath, "--info-message-tr", "Yakında döneceğiz"});

    httplib::Client http("127.0.0.1", server.httpPort);
    const auto config = http.Get("/config.json");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->status, 200);
    EXPECT_EQ(config->get_header_value("Content-Type"), "application/json");
    // Comparing parsed JSON ignores the order of fields but fails on a missing or extra one. The
    // file's maintenance setting is served under the name is_server_closed.
    EXPECT_EQ(nlohmann::json::parse(config->body), (nlohmann::json{{"show_info", true},
                                                                    {"info_message_tr", "Yakında döneceğiz"},
                                                                    {"info_message_en", "from the file"},
                                                                    {"is_server_closed", true},
                                                                    {"server_key", server.serverKey}}));

    const auto page = http.Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->get_header_value("Content-Type").find("text/html"), std::string::npos);
    EXPECT_NE(page->body.find("Privacy"), std::string::npos);
    EXPECT_EQ(http.Get("/elsewhere")->status, 404);
}

// The parameter is the signal number.
class ServerStopsOnSignal : public ::testing::TestWithParam<int> {};

TEST_P(ServerStopsOnSignal, ClientsHearItShutDownAndItExitsZero)
{
    RunningServer server;
    EventRecorder events;
    Net::ClientOptions options;
    options.ConnectionKey = kKey;
    Net::ClientTransport client(events, options);
    const Net::ConnectionId id = client.Connect("127.0.0.1", server.udpPort);
    // Waiting for the first message, not just the connection, makes sure the server has made this
    // client a player before it is told to stop.
    ASSERT_TRUE(PumpUntil([&] { return events.Has(Kind::Message); }, {EventSource::Of(client)})); // the player id

    server.process->Signal(GetParam());
    // The client must be pumped to hear the goodbye, so this comes before the blocking wait for
    // the exit.
    ASSERT_TRUE(PumpUntil([&] { return events.Has(Kind::Disconnected); }, {EventSource::Of(client)}));
    EXPECT_EQ(events.DisconnectReasonOf(id), Net::DisconnectReason::ServerShutdown);
    EXPECT_EQ(server.process->Wait(kExitLimit), 0);
    const std::string& log = server.process->Stderr();
    EXPECT_NE(log.find("pending, waiting for the connection key"), std::string::npos);
    // The match ends at the colon because the client's own port is picked by the system and
    // differs from run to run.
    EXPECT_NE(log.find("(player 1, 127.0.0.1:"), std::string::npos);
    EXPECT_NE(log.find("shutting down"), std::string::npos);
}

// GoogleTest allows only letters, digits and underscores in these names, so the signals are given
// words of their own.
INSTANTIATE_TEST_SUITE_P(Signals, ServerStopsOnSignal, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) { return std::string(info.param == SIGTERM ? "Term" : "Interrupt"); });

// An HTTP client that keeps its connection open once it has its answer must not hold up the
// shutdown: the server exits well within a second, and its players hear it before it does.
TEST(ServerProcess, AnIdleHttpKeepAliveClientDoesNotDelayTheShutdown)
{
    RunningServer server;
    EventRecorder events;
    Net::ClientOptions options;
    options.ConnectionKey = kKey;
    Net::ClientTransport client(events, options);
    const Net::ConnectionId id = client.Connect("127.0.0.1", server.udpPort);
    ASSERT_TRUE(PumpUntil([&] { return events.Has(Kind::Message); }, {EventSource::Of(client)}));
    httplib::Client http("127.0.0.1", server.httpPort);
    http.set_keep_alive(true);
    const auto config = http.Get("/config.json");
    ASSERT_TRUE(config);
    ASSERT_EQ(config->status, 200);

    server.RequestStop();
    // The HTTP client is still in scope with its connection open, which is the situation under
    // test. The limit is 1 s here instead of the general kExitLimit, because a slow exit is the
    // failure looked for.
    EXPECT_EQ(server.process->Wait(1s), 0) << server.process->Stderr();
    // Told by the server, not lost by a timeout, which would take several seconds.
    ASSERT_TRUE(PumpUntil([&] { return events.Has(Kind::Disconnected); }, {EventSource::Of(client)}, 1s));
    EXPECT_EQ(events.DisconnectReasonOf(id), Net::DisconnectReason::ServerShutdown);
}

TEST(ServerProcess, AServerThatDiesIsLostByTimeoutNotRejection)
{
    RunningServer server;
    EventRecorder events;
    Net::ClientOptions options;
    options.ConnectionKey = kKey;
    options.Timings.PingInterval = 100ms;
    // Five ping intervals without an answer. The short times keep the test quick; the client's
    // defaults are not what is tested.
    options.Timings.PeerTimeout = 500ms;
    Net::ClientTransport client(events, options);
    const Net::ConnectionId id = client.Connect("127.0.0.1", server.udpPort);
    ASSERT_TRUE(PumpUntil([&] { return events.Has(Kind::Message); }, {EventSource::Of(client)}));

    // SIGKILL cannot be caught, so the server gets no chance to say goodbye and the client has
    // only the silence to go by.
    server.process->Signal(SIGKILL);
    ASSERT_TRUE(PumpUntil([&] { return events.Has(Kind::Disconnected); }, {EventSource::Of(client)}));
    EXPECT_EQ(events.DisconnectReasonOf(id), Net::DisconnectReason::Timeout);
}

// The whole text of `path`, once it holds `part`; nothing when it does not by the deadline.
std::optional<std::string> FileOnceItHolds(const std::string& path, const std::string& part)
{
    const auto deadline = std::chrono::steady_clock::now() + Tazmerin::Testing::kProcessStartLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream file(path);
        const std::string text{std::istreambuf_iterator<char>(file), {}};
        if (text.find(part) != std::string::npos) {
            return text;
        }
        // The server writes on its own time; a file cannot be waited on more directly.
        std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;
}

// logrotate renames the log and sends SIGHUP: the server goes on serving and writes on in a new
// file of the old name. Left to its default action, SIGHUP would end the server.
TEST(ServerProcess, SighupReopensTheLogFileAndTheServerGoesOn)
{
    Tazmerin::Testing::TempDir logs;
    const std::string log = logs / "server.log";
    RunningServer server(std::vector<std::string>{"--log-file", log});
    ASSERT_TRUE(FileOnceItHolds(log, "listening on"));
    EXPECT_EQ(server.process->Stderr(), "") << "the log goes to the file only";
    std::filesystem::rename(log, log + ".1");

    server.process->Signal(SIGHUP);
    const auto reopened = FileOnceItHolds(log, "reopened the log file");
    ASSERT_TRUE(reopened) << "stderr: " << server.process->Stderr();
    const ProgramRun probe = Probe(server.udpPort, kKey);
    EXPECT_EQ(probe.exitCode, 0) << "the server still serves after SIGHUP";
    const auto after = FileOnceItHolds(log, ": accepted");
    ASSERT_TRUE(after);
    std::ifstream rotated(log + ".1");
    const std::string old{std::istreambuf_iterator<char>(rotated), {}};
    EXPECT_NE(old.find("listening on"), std::string::npos);
    EXPECT_EQ(old.find(": accepted"), std::string::npos) << "nothing after the reopen goes to the old file";

    server.RequestStop();
    EXPECT_EQ(server.WaitForExit(), 0);
}

TEST(ServerProcess, SighupWithoutALogFileKeepsTheServerRunning)
{
    RunningServer server;
    server.process->Signal(SIGHUP);
    EXPECT_EQ(Probe(server.udpPort, kKey).exitCode, 0);
    server.RequestStop();
    EXPECT_EQ(server.WaitForExit(), 0);
    EXPECT_NE(server.process->Stderr().find("received SIGHUP"), std::string::npos) << server.process->Stderr();
}

TEST(ServerProcess, ALevelOfErrorLeavesOutTheInformationLines)
{
    RunningServer server(std::vector<std::string>{"--log-level", "error"});
    EXPECT_EQ(Probe(server.udpPort, kKey).exitCode, 0);
    server.RequestStop();
    EXPECT_EQ(server.WaitForExit(), 0);
    EXPECT_EQ(server.process->Stderr().find(" INFO "), std::string::npos) << server.process->Stderr();
}

// The parameter is the command-line option whose port is already taken.
class ServerPortInUse : public ::testing::TestWithParam<const char*> {};

TEST_P(ServerPortInUse, IsAClearErrorNotASharedPort)
{
    RunningServer first;
    const bool udp = std::string(GetParam()) == "--port";
    const std::string busy = std::to_string(udp ? first.udpPort : first.httpPort);
    // Only the port under test collides, as the other is 0 and so free. The second server gets a
    // database file of its own, so that sharing one cannot be what stops it.
    ChildProcess second({TAZMERIN_SERVER_PROGRAM, "--port", udp ? busy : "0", "--http-port", udp ? "0" : busy, "--db",
                         first.data / "second.db"});
    EXPECT_EQ(second.Wait(kExitLimit), 1);
    // The line naming the chosen ports goes to this stream once a server is up, so nothing may
    // appear here.
    EXPECT_EQ(second.Stdout(), "");
    EXPECT_NE(second.Stderr().find("127.0.0.1:" + busy), std::string::npos) << second.Stderr();
}

// The parameter is a C string, so one side is turned into std::string to compare the text and not
// the pointers.
INSTANTIATE_TEST_SUITE_P(Ports, ServerPortInUse, ::testing::Values("--port", "--http-port"),
                         [](const auto& info) { return std::string(info.param == std::string("--port") ? "Udp" : "Http"); });

struct BadCommandLine {
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;
    // A part of the expected output, looked for in both streams joined, so a case need not say
    // which stream it comes from.
    const char* message;
};

// GoogleTest finds this function by the argument's type and uses it to name a failing case;
// otherwise it would print the raw bytes of the struct.
void PrintTo(const BadCommandLine& line, std::ostream* out) { *out << line.name; }

class ServerCommandLine : public ::testing::TestWithParam<BadCommandLine> {};

TEST_P(ServerCommandLine, ExitsWithoutServing)
{
    std::vector<std::string> arguments = GetParam().arguments;
    // The program path goes first, as ChildProcess takes the whole command. The arguments are
    // copied because the test parameter is const.
    arguments.insert(arguments.begin(), TAZMERIN_SERVER_PROGRAM);
    ChildProcess server(arguments);
    EXPECT_EQ(server.Wait(kExitLimit), GetParam().exitCode);
    EXPECT_NE((server.Stdout() + server.Stderr()).find(GetParam().message), std::string::npos)
        << server.Stdout() << server.Stderr();
}

// The names double as test names, so they must be unique and free of spaces. SHORT1 has 6
// characters and fails the length check, which ends with 2, while help and version end with 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServerCommandLine,
    ::testing::Values(BadCommandLine{"Help", {"--help"}, 0, "--http-port"},
                      BadCommandLine{"Version", {"--version"}, 0, "tazmerin-server 0.99"},
                      BadCommandLine{"BadKey", {"--key", "SHORT1"}, 2, "connection key must be 10 characters"},
                      BadCommandLine{"MissingConfig", {"--config", "/nonexistent/tazmerin.json"}, 2,
                                     "cannot read the config file"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
