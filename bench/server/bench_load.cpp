// bench_load: how many rooms a real tazmerin-server holds with its turn messages on time. Every
// room is one person on a real UDP connection (the client transport with its key exchange and
// connection key, from this process) who registers, makes a private room and starts it; the
// server adds three of its bots. The person never types, so each of their turns ends when the
// timer runs out, and the server's message that ends it is due exactly a turn's time after the
// message that began it: its lateness is the time between the two arrivals less the turn time
// (both messages take the same path, so the path's own delay cancels out). For each room count
// in turn, once with the rooms' starts spread over a few seconds and once with all of them at
// the same instant, it prints the lateness at p50/p99/max against the 20 ms bound, then the
// largest count held at p99 <= 20 ms. Without --server it starts the built server afresh for
// each measurement (pinned to CPUs with --server-cpus: give it two or more; on one CPU its game
// loop and its network thread share, a burst of sends was seen 50-100 ms late); with --server it drives
// running servers as they are, rooms spread over them in turn (a cluster's nodes: give
// --server and --server-key once per node, in the same order). Run it from the release preset:
//
//   build/release/bench/bench_load [--rooms 250,500,1000,2000] [--seconds 20] [--start both|spread|together]
//       [--spread-seconds 5] [--turn-seconds 2] [--countdown 2] [--server-cpus 0]
//       [--server HOST:PORT --server-key HEX]... [--key CONNECTION_KEY]
//
// The driver's own CPU is printed beside the server's: on a machine with few cores it competes
// with the server, and a figure taken that way says so.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bot/bot_client.h"
#include "net/transport/connection_key.h"
#include "support/child_process.h"
#include "support/figures.h"

namespace {

using namespace Tazmerin;
using namespace Tazmerin::Bench;
namespace Request = TazmerinServer::Common::Packets::Request;
namespace Response = TazmerinServer::Common::Packets::Response;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr double kLatenessBoundMs = 20.0;
// Rooms being set up at once: each registration costs the server a password hash.
constexpr std::size_t kSettingUpAtOnce = 24;
constexpr auto kSetUpTimeout = 60s;
constexpr double kDriverPassLimitMs = 5.0;

struct Options {
    std::vector<std::string> Servers;
    std::vector<std::string> ServerKeys;
    std::string ConnectionKey{Net::kDefaultConnectionKey};
    std::vector<int> Rooms{250, 500, 1000, 2000};
    double Seconds = 20;
    std::string Start = "both";
    double SpreadSeconds = 5;
    int TurnSeconds = 2;
    int Countdown = 2;
    std::string ServerCpus;
};

struct Node {
    Bot::ServerAddress Address;
    std::string Key;
};

// User and system time of another process, from /proc; 0 when it cannot be read.
double ProcessCpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) {
        return 0;
    }
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14 || index == 15) {
            ticks += std::stod(field);
        }
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// One room's person: sets up its room, then starts matches and times the ends of its turns.
class Host {
public:
    enum class Phase { Waiting, Connecting, Registering, Creating, Ready, Playing, Failed };

    Host(std::string name, std::uint8_t language, Node node, const std::string& connectionKey)
        : _name(std::move(name)), _language(language), _node(std::move(node)),
          _client(Options(connectionKey, _node.Key))
    {
    }

    Phase State() const { return _phase; }
    const std::string& Failure() const { return _failure; }

    void BeginSetUp(Clock::time_point now)
    {
        _phase = Phase::Connecting;
        _setUpBy = now + kSetUpTimeout;
        _client.Connect(_node.Address);
    }

    void StartMatch()
    {
        _client.Send(Request::GameStartRequest{});
        _client.Send(Request::LoadingCompleteRequest{});
        _phase = Phase::Playing;
    }

    // Handles what arrived; the lateness of each turn of this person that ended goes to `late`.
    void Step(Clock::time_point now, std::vector<double>& late)
    {
        if (_phase == Phase::Waiting || _phase == Phase::Failed) {
            return;
        }
        if (_phase == Phase::Connecting && _client.PlayerId() >= 0) {
            _client.Send(Request::RegisterRequest{.UserName = _name, .Password = Bot::PasswordDigest(_name + "-load"),
                                                  .AvatarId = 0});
            _phase = Phase::Registering;
        }
        while (auto answer = _client.NextAnswer(Clock::time_point{})) {
            Handle(*answer, now, late);
        }
        if (_phase < Phase::Ready && now > _setUpBy) {
            Fail("not set up within " + std::to_string(kSetUpTimeout.count()) + " s");
        }
        if (_phase >= Phase::Registering && !_client.IsConnected() && _phase != Phase::Failed) {
            Fail("disconnected");
        }
    }

private:
    static Net::ClientOptions Options(const std::string& connectionKey, const std::string& serverKey)
    {
        Net::ClientOptions options;
        options.ConnectionKey = connectionKey;
        options.ServerKey = serverKey;
        return options;
    }

    void Fail(std::string why)
    {
        _phase = Phase::Failed;
        _failure = std::move(why);
    }

    void Handle(const Bot::Answer& answer, Clock::time_point now, std::vector<double>& late)
    {
        if (const auto* failed = std::get_if<Response::FailedOperationResponse>(&answer); failed && _phase < Phase::Ready) {
            Fail("refused: " + failed->Error);
        } else if (std::holds_alternative<Response::LoginResponse>(answer) && _phase == Phase::Registering) {
            _client.Send(Request::CreateRoomRequest{.GameMode = 0, .GameType = 0, .GameLanguage = _language,
                                                    .GameSpeed = 2, .IsPrivate = true, .IsMobile = false});
            _phase = Phase::Creating;
        } else if (std::holds_alternative<Response::CreateRoomResponse>(answer) && _phase == Phase::Creating) {
            _phase = Phase::Ready;
        } else if (const auto* turn = std::get_if<Response::TurnChangedResponse>(&answer)) {
            EndOwnTurn(now, late);
            if (turn->Id == _client.PlayerId()) {
                _turnBegan = now;
                _turnSeconds = turn->Timer;
            }
        } else if (std::holds_alternative<Response::PlayerDecreaseHealthResponse>(answer) ||
                   std::holds_alternative<Response::EliminatePlayerResponse>(answer)) {
            EndOwnTurn(now, late);
        } else if (std::holds_alternative<Response::MatchWinnerResponse>(answer)) {
            EndOwnTurn(now, late);
            StartMatch();
        }
    }

    // The first message after a turn of this person began is the one that ends it.
    void EndOwnTurn(Clock::time_point now, std::vector<double>& late)
    {
        if (!_turnBegan) {
            return;
        }
        const double waited = std::chrono::duration<double, std::milli>(now - *_turnBegan).count();
        late.push_back(waited - 1000.0 * _turnSeconds);
        _turnBegan.reset();
    }

    std::string _name;
    std::uint8_t _language;
    Node _node;
    Phase _phase = Phase::Waiting;
    Clock::time_point _setUpBy{};
    std::optional<Clock::time_point> _turnBegan;
    int _turnSeconds = 0;
    std::string _failure;
    Bot::BotClient _client;
};

struct Measurement {
    int Rooms = 0;
    bool Together = false;
    std::size_t Ready = 0;
    std::vector<double> Lateness;
    double DriverCpu = 0;
    double ServerCpu = -1; // of a server this program started
    double Wall = 0;
    // How long one pass over every connection took: the driver's own delay in each arrival time.
    double PassP99 = 0;
    std::string FirstFailure;

    // A driver that takes this long to look at a connection again adds that much to what it
    // measures: the lateness is then the driver's as much as the server's.
    bool DriverLimited() const { return PassP99 > kDriverPassLimitMs; }

    double P99() const { return Percentile(Lateness, 0.99); }
    bool Held() const { return Ready == static_cast<std::size_t>(Rooms) && !Lateness.empty() && P99() <= kLatenessBoundMs; }
};

// A server started afresh in a folder of its own, for one measurement.
class OwnServer {
public:
    OwnServer(const Options& options, int run)
        : _folder(std::filesystem::temp_directory_path() / ("bench_load." + std::to_string(getpid()) + "." + std::to_string(run)))
    {
        std::filesystem::create_directories(_folder);
        std::vector<std::string> arguments;
        if (!options.ServerCpus.empty()) {
            arguments = {"/usr/bin/taskset", "-c", options.ServerCpus};
        }
        const std::vector<std::string> server{
            TAZMERIN_SERVER_PROGRAM, "--port", "0", "--http-port", "0", "--key", options.ConnectionKey,
            "--db", (_folder / "accounts.db").string(), "--countdown", std::to_string(options.Countdown),
            "--turn-seconds", std::to_string(options.TurnSeconds), "--bots", "3",
            "--registrations-per-address", "100000", "--max-connections", "4095",
            "--max-connections-per-address", "4095", "--unsigned-per-address", std::to_string(2 * kSettingUpAtOnce),
            "--password-work-per-address", std::to_string(2 * kSettingUpAtOnce), "--sign-in-time", "600",
            "--quiet-sign-in-time", "600"};
        arguments.insert(arguments.end(), server.begin(), server.end());
        _process = std::make_unique<Bench::ChildProcess>(arguments, (_folder / "server.log").string());
        const std::optional<Bench::ServerEndpoint> started = Bench::AwaitServerStart(*_process, 30s);
        if (!started) {
            throw std::runtime_error("the server did not start; see " + (_folder / "server.log").string());
        }
        _node = {{"127.0.0.1", started->UdpPort}, started->Key};
    }
    ~OwnServer()
    {
        _process->Stop(SIGTERM);
        for (const auto until = Clock::now() + 15s; !_process->Exited() && Clock::now() < until;) {
            std::this_thread::sleep_for(50ms);
        }
        _process.reset();
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;

    const Node& Address() const { return _node; }
    pid_t Pid() const { return _process->Pid(); }

private:
    std::filesystem::path _folder;
    std::unique_ptr<Bench::ChildProcess> _process;
    Node _node;
};

// Sets the rooms up a few at a time; false when one could not be set up.
bool SetUp(std::vector<std::unique_ptr<Host>>& hosts, std::vector<double>& ignored)
{
    std::size_t next = 0;
    for (;;) {
        const auto now = Clock::now();
        std::size_t busy = 0;
        bool failed = false;
        for (auto& host : hosts) {
            host->Step(now, ignored);
            busy += host->State() > Host::Phase::Waiting && host->State() < Host::Phase::Ready ? 1 : 0;
            failed = failed || host->State() == Host::Phase::Failed;
        }
        if (failed) {
            return false;
        }
        for (; busy < kSettingUpAtOnce && next < hosts.size(); ++busy) {
            hosts[next++]->BeginSetUp(now);
        }
        if (busy == 0 && next == hosts.size()) {
            return true;
        }
        std::this_thread::sleep_for(2ms);
    }
}

Measurement Measure(const Options& options, const std::vector<Node>& nodes, int rooms, bool together, pid_t serverPid)
{
    static int run = 0;
    ++run;
    Measurement result;
    result.Rooms = rooms;
    result.Together = together;
    std::vector<std::unique_ptr<Host>> hosts;
    for (int index = 0; index < rooms; ++index) {
        const std::string name = "load" + std::to_string(getpid() % 100000) + "r" + std::to_string(run) + "n" + std::to_string(index);
        hosts.push_back(std::make_unique<Host>(name, static_cast<std::uint8_t>(index % 5),
                                               nodes[static_cast<std::size_t>(index) % nodes.size()], options.ConnectionKey));
    }
    std::vector<double> setUpLateness;
    SetUp(hosts, setUpLateness);
    for (const auto& host : hosts) {
        result.Ready += host->State() == Host::Phase::Ready ? 1 : 0;
        if (result.FirstFailure.empty() && host->State() == Host::Phase::Failed) {
            result.FirstFailure = host->Failure();
        }
    }

    const double driverBefore = OwnCpuSeconds();
    const double serverBefore = serverPid > 0 ? ProcessCpuSeconds(serverPid) : 0;
    const auto begun = Clock::now();
    const auto spread = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.SpreadSeconds));
    const auto end = begun + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.Seconds));
    std::size_t started = 0;
    std::vector<double> passes;
    for (auto previous = Clock::now(); previous < end;) {
        const auto now = Clock::now();
        passes.push_back(std::chrono::duration<double, std::milli>(now - previous).count());
        previous = now;
        for (; started < hosts.size() && (together || begun + spread * started / hosts.size() <= now); ++started) {
            if (hosts[started]->State() == Host::Phase::Ready) {
                hosts[started]->StartMatch();
            }
        }
        for (auto& host : hosts) {
            host->Step(Clock::now(), result.Lateness);
        }
        std::this_thread::sleep_for(1ms);
    }
    result.Wall = std::chrono::duration<double>(Clock::now() - begun).count();
    result.PassP99 = Percentile(passes, 0.99);
    result.DriverCpu = OwnCpuSeconds() - driverBefore;
    result.ServerCpu = serverPid > 0 ? ProcessCpuSeconds(serverPid) - serverBefore : -1;
    return result;
}

void Print(const Measurement& m)
{
    std::printf("  %5d rooms, %-8s  set up %zu, turn ends %zu, late by p50 %6.2f  p99 %6.2f  max %7.2f ms; "
                "p99 / 20 ms %.2f; CPU: driver %.0f%%",
                m.Rooms, m.Together ? "together" : "spread", m.Ready, m.Lateness.size(), Percentile(m.Lateness, 0.5), m.P99(),
                Percentile(m.Lateness, 1.0), m.P99() / kLatenessBoundMs, 100.0 * m.DriverCpu / m.Wall);
    if (m.ServerCpu >= 0) {
        std::printf(", server %.0f%%", 100.0 * m.ServerCpu / m.Wall);
    }
    std::printf("; driver pass p99 %.1f ms%s", m.PassP99, m.DriverLimited() ? " (driver-limited)" : "");
    std::printf("%s\n", m.FirstFailure.empty() ? "" : (" (first failure: " + m.FirstFailure + ")").c_str());
    std::fflush(stdout);
}

int Run(const Options& options)
{
    std::vector<Node> given;
    for (std::size_t index = 0; index < options.Servers.size(); ++index) {
        const std::optional<Bot::ServerAddress> address = Bot::ParseServerAddress(options.Servers[index]);
        if (!address) {
            std::fprintf(stderr, "bench_load: '%s' is not HOST:PORT\n", options.Servers[index].c_str());
            return 2;
        }
        given.push_back({*address, index < options.ServerKeys.size() ? options.ServerKeys[index] : std::string()});
    }
    std::vector<bool> modes;
    if (options.Start != "together") {
        modes.push_back(false);
    }
    if (options.Start != "spread") {
        modes.push_back(true);
    }
    std::printf("rooms of a person and 3 server bots, %d s turns, %d s countdown, %.0f s a measurement, starts spread over "
                "%.0f s or together; %s\n",
                options.TurnSeconds, options.Countdown, options.Seconds, options.SpreadSeconds,
                given.empty() ? "a server started afresh for each" : (std::to_string(given.size()) + " running server(s)").c_str());
    for (const bool together : modes) {
        int held = 0;
        const char* limitedBy = "";
        for (const int rooms : options.Rooms) {
            std::unique_ptr<OwnServer> own;
            if (given.empty()) {
                own = std::make_unique<OwnServer>(options, rooms * 2 + (together ? 1 : 0));
            }
            const std::vector<Node> nodes = given.empty() ? std::vector<Node>{own->Address()} : given;
            const Measurement measured = Measure(options, nodes, rooms, together, own ? own->Pid() : -1);
            Print(measured);
            if (!measured.Held()) {
                limitedBy = measured.DriverLimited() ? " (the next count tried was limited by this driver, not the server)" : "";
                break;
            }
            held = rooms;
        }
        std::printf("  largest held at p99 <= 20 ms, %s: %d rooms%s\n", together ? "starts together" : "starts spread", held,
                    held == options.Rooms.back() ? " (the largest tried)" : limitedBy);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    CLI::App app{"Rooms held by a real server at p99 turn-message lateness <= 20 ms, over real connections"};
    app.add_option("--rooms", options.Rooms, "room counts to try, ascending")->delimiter(',')->capture_default_str();
    app.add_option("--seconds", options.Seconds, "length of each measurement")->check(CLI::Range(2.0, 3600.0))->capture_default_str();
    app.add_option("--start", options.Start, "spread, together or both")
        ->check(CLI::IsMember({"spread", "together", "both"}))
        ->capture_default_str();
    app.add_option("--spread-seconds", options.SpreadSeconds, "how long spread starts take")->check(CLI::Range(0.0, 600.0))->capture_default_str();
    app.add_option("--turn-seconds", options.TurnSeconds, "turn time of the started server")->check(CLI::Range(1, 60))->capture_default_str();
    app.add_option("--countdown", options.Countdown, "countdown of the started server")->check(CLI::Range(1, 60))->capture_default_str();
    app.add_option("--server-cpus", options.ServerCpus, "CPU list the started server is pinned to (taskset -c)");
    app.add_option("--server", options.Servers, "HOST:PORT of a running server (repeat for each node)");
    app.add_option("--server-key", options.ServerKeys, "the key each --server presents, in the same order");
    app.add_option("--key", options.ConnectionKey, "connection key")->capture_default_str();
    CLI11_PARSE(app, argc, argv);
    if (options.Rooms.empty() || !std::is_sorted(options.Rooms.begin(), options.Rooms.end()) || options.Rooms.front() < 1 ||
        options.Rooms.back() > 4000) {
        std::fprintf(stderr, "bench_load: --rooms takes ascending counts from 1 to 4000\n");
        return 2;
    }
    if (!options.Servers.empty() && options.ServerKeys.size() != options.Servers.size()) {
        std::fprintf(stderr, "bench_load: give one --server-key for each --server\n");
        return 2;
    }
    try {
        return Run(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_load: %s\n", error.what());
        return 1;
    }
}
