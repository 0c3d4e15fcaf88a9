// bench_cluster: servers run as one behind a Redis directory, on this machine. It starts a
// redis-server and one or three tazmerin-server nodes (each pinned to one CPU with taskset,
// CPUs given in turn from --cpus), then drives them through real connections from this process:
//
// - Load rooms: one person each, on the node it connects to (in turn), with three server bots.
//   The person never types, so each of their turns ends when the timer runs out, exactly a
//   turn's time after it began: the lateness of that message (the gap between the two arrivals
//   less the turn time) is how late the node's loop is. Printed at p50/p99/max against the
//   20 ms bound, for each room count, and whether the count was held (p99 <= 20 ms).
// - Probe rooms: two persons, the host connected to the room's node and a guest connected to
//   the next node (with one node, the same one), who take turns without bots. On their turns
//   each sends a word the room refuses every 100 ms and times the round trip to its verdict.
//   With three nodes the guest's requests and verdicts go through the relay: the difference
//   between the guest's and the host's round trips is what the relay adds, at p50 and p99.
//
// Run it from the release preset (a debug build's sanitizers cost more than the relay):
//   build/release/bench/bench_cluster [--nodes 3] [--rooms 100,200] [--probes 8] [--seconds 20]
//       [--cpus 0,1] [--turn-seconds 2]
#include <CLI/CLI.hpp>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bot/bot_client.h"

// Turns each room count into one self-contained experiment: main calls Measure, which starts a
// fresh ClusterRun, connects and registers its Persons, makes the rooms and then polls every
// connection from a single thread. Process owns each child program, and its stdout is how the
// ports and keys of the nodes reach this side. During play each Measuring takes its person's
// answers through Hear, which updates the turn state and records samples, and then Act sends
// whatever has come due. The order matters: Redis must be ready before a node starts, and a person
// must be registered before making or joining a room. The samples end up in Figures, from which
// main prints percentiles and the verdict.
extern char** environ;

namespace {

using namespace Tazmerin;
using namespace std::chrono_literals;
namespace Request = TazmerinServer::Common::Packets::Request;
namespace Response = TazmerinServer::Common::Packets::Response;
using Clock = std::chrono::steady_clock;

constexpr double kBoundMs = 20.0;
// Given to the nodes as --key and to the clients as ConnectionKey, so both sides use the same
// value.
constexpr const char* kKey = "BENCHKEY42";
constexpr auto kProbeInterval = 100ms;
// Size of a registration batch in SetUpAll. It stays below the 64 that the nodes are given as
// --password-work-per-address, so raise the two together.
constexpr std::size_t kSettingUpAtOnce = 16;

// Takes the values by copy, so sorting leaves the caller's samples in order. Returns 0.0 for no
// samples, which a caller must tell apart from a real zero.
double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    // Rounds to the nearest rank without interpolating. With 5 values, fraction 0.5 gives 0.5 * 4
    // + 0.5 = 2.5, so index 2, the middle one; fraction 0.99 gives 4.46, so index 4, the largest.
    // Small sample sets therefore report their maximum as p99.
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// A program this benchmark started, with its stdout read line by line; killed when dropped.
class Process {
public:
    explicit Process(const std::vector<std::string>& arguments)
    {
        int out[2];
        // Close-on-exec keeps both pipe ends out of programs started later. The child still gets
        // its stdout, because the copy that dup2 makes does not carry the flag.
        if (pipe2(out, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe2 failed");
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        std::vector<char*> argv;
        for (const std::string& argument : arguments) {
            // posix_spawnp wants char* but does not write to the strings. The pointers stay valid
            // because `arguments` outlives the call.
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        // Looks the program up on PATH, so redis-server and taskset need no full path. The error
        // comes back as the return value, not through errno.
        const int spawned = posix_spawnp(&_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent must drop its write end: while it stayed open, read in WaitFor would not see
        // end of file after the child exits.
        close(out[1]);
        _out = out[0];
        if (spawned != 0) {
            // The destructor does not run when a constructor throws, so the read end has to be
            // closed here.
            close(_out);
            throw std::runtime_error("cannot start " + arguments.front());
        }
    }
    ~Process()
    {
        // For a node the child is taskset, which replaces itself with the server and keeps the
        // pid, so the signal reaches the server itself. The waitpid below then blocks until the
        // program has ended, so whatever follows the destructor can count on it being gone.
        kill(_pid, SIGTERM);
        int status = 0;
        waitpid(_pid, &status, 0);
        close(_out);
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // The next line that matches `pattern` within `limit`: its first submatch (or the whole line).
    std::optional<std::string> WaitFor(const std::regex& pattern, std::chrono::seconds limit)
    {
        // One deadline covers the whole call, however many lines arrive. Lines that do not match
        // are consumed too, so successive calls must ask for lines in the order the program prints
        // them.
        const auto deadline = Clock::now() + limit;
        while (Clock::now() < deadline) {
            const auto newline = _buffer.find('\n');
            if (newline != std::string::npos) {
                _line = _buffer.substr(0, newline);
                _buffer.erase(0, newline + 1);
                std::smatch match;
                if (std::regex_search(_line, match, pattern)) {
                    return match.size() > 1 ? match[1].str() : _line;
                }
                continue;
            }
            // Reached only when the buffer holds no complete line. The 100 ms wait makes a silent
            // program come back to the deadline check.
            pollfd watched{.fd = _out, .events = POLLIN, .revents = 0};
            if (poll(&watched, 1, 100) > 0) {
                char chunk[4096];
                const ssize_t got = read(_out, chunk, sizeof chunk);
                // End of file or a read error ends the wait at once, so a program that dies during
                // start-up is reported without sitting out the limit.
                if (got <= 0) {
                    return std::nullopt;
                }
                _buffer.append(chunk, static_cast<std::size_t>(got));
            }
        }
        return std::nullopt;
    }

private:
    pid_t _pid = 0;
    int _out = -1;
    std::string _buffer;
    std::string _line;
};

// Binds to port 0 so that the kernel picks an unused loopback port, then reads the choice back
// with getsockname. Redis needs a real number because it takes port 0 to mean no TCP listening;
// the nodes can be given port 0 since they print the port they got.
std::uint16_t FreePort()
{
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    return ntohs(address.sin_port);
}

struct Node {
    std::unique_ptr<Process> Server;
    std::uint16_t Port = 0;
    std::string ServerKey;
};

// A person on a real connection to one node.
class Person {
public:
    // Only starts the connection; SetUp waits for it. _name is declared before _client and so is
    // initialised first.
    Person(const Node& node, std::string name) : _name(std::move(name)), _client(Options(node))
    {
        _client.Connect({"127.0.0.1", node.Port});
    }

    Bot::BotClient& Client() { return _client; }
    const std::string& Name() const { return _name; }

    // Connects and registers; false when either does not come in time.
    bool SetUp()
    {
        if (!_client.WaitForPlayerId(Clock::now() + 30s)) {
            return false;
        }
        _client.Send(Request::RegisterRequest{.UserName = _name, .Password = Bot::PasswordDigest(_name + "-bench")});
        // Await skips other answers, so a refused registration shows up here only as a missing
        // LoginResponse, and thus as false.
        return Await<Response::LoginResponse>(30s).has_value();
    }

    // Returns the first answer of type T and discards the others that come before it. Callers must
    // therefore wait for answers in the order they arrive: one skipped here cannot be awaited
    // later. The limit covers the whole wait, not each answer.
    template <class T>
    std::optional<T> Await(std::chrono::milliseconds limit)
    {
        const auto deadline = Clock::now() + limit;
        while (auto answer = _client.NextAnswer(deadline)) {
            if (const T* wanted = std::get_if<T>(&*answer)) {
                return *wanted;
            }
        }
        return std::nullopt;
    }

private:
    static Net::ClientOptions Options(const Node& node)
    {
        Net::ClientOptions options;
        options.ConnectionKey = kKey;
        options.ServerKey = node.ServerKey;
        return options;
    }

    std::string _name;
    Bot::BotClient _client;
};

struct Options {
    int Nodes = 3;
    std::vector<int> Rooms{100, 200};
    int Probes = 8;
    double Seconds = 20;
    std::vector<int> Cpus{0, 1};
    int TurnSeconds = 2;
    std::string ServerProgram;
};

class ClusterRun {
public:
    // Returns only once every node has printed its key and port, so NodeAt can be used straight
    // away. A program that does not get that far makes it throw.
    explicit ClusterRun(const Options& options) : _options(options)
    {
        _folder = std::filesystem::temp_directory_path() / ("bench-cluster-" + std::to_string(getpid()));
        std::filesystem::create_directories(_folder);
        const std::uint16_t redisPort = FreePort();
        _redis = std::make_unique<Process>(std::vector<std::string>{
            "redis-server", "--port", std::to_string(redisPort), "--bind", "127.0.0.1", "--save", "", "--appendonly",
            "no", "--dir", _folder.string()});
        if (!_redis->WaitFor(std::regex("Ready to accept connections"), 15s)) {
            throw std::runtime_error("redis-server did not start");
        }
        for (int index = 0; index < options.Nodes; ++index) {
            // Goes round the CPU list: with 3 nodes and CPUs 0,1 the nodes land on 0, 1 and 0, so
            // the first and third compete for one CPU.
            const int cpu = options.Cpus.at(static_cast<std::size_t>(index) % options.Cpus.size());
            Node node;
            node.Server = std::make_unique<Process>(std::vector<std::string>{
                "taskset", "-c", std::to_string(cpu), options.ServerProgram, "--port", "0", "--http-port", "0",
                "--key", kKey, "--db", (_folder / "accounts.db").string(), "--directory",
                "redis://127.0.0.1:" + std::to_string(redisPort), "--node-id", "node-" + std::to_string(index),
                "--turn-seconds", std::to_string(options.TurnSeconds), "--countdown", "1", "--bots", "3",
                "--registrations-per-address-per-hour", "100000", "--max-connections", "4095",
                "--max-connections-per-address", "4095", "--unsigned-per-address", "4095",
                "--password-work-per-address", "64", "--request-rate", "100", "--request-burst", "200"});
            // The key is waited for before the port because WaitFor throws away the lines it
            // passes. Swapping the two calls could lose the key line.
            const auto key = node.Server->WaitFor(std::regex("server-key ([0-9a-f]{64})"), 60s);
            const auto ports = key ? node.Server->WaitFor(std::regex("listening udp=(\\d+)"), 60s) : std::nullopt;
            if (!key || !ports) {
                throw std::runtime_error("node " + std::to_string(index) + " did not start");
            }
            node.ServerKey = *key;
            node.Port = static_cast<std::uint16_t>(std::stoi(*ports));
            _nodes.push_back(std::move(node));
        }
    }

    ~ClusterRun()
    {
        // Nodes go before Redis, so none of them loses its directory while still running. Each
        // Process waits for its program to end, so the folder is removed only after the programs
        // using it have stopped. The error_code overload keeps a failed removal from throwing out
        // of the destructor.
        _nodes.clear();
        _redis.reset();
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }

    // Wraps round, so with one node NodeAt(1) is node 0 and a guest shares its host's node. Needs
    // at least one node, which the range check on --nodes ensures.
    const Node& NodeAt(std::size_t index) const { return _nodes.at(index % _nodes.size()); }

private:
    Options _options;
    std::filesystem::path _folder;
    std::unique_ptr<Process> _redis;
    std::vector<Node> _nodes;
};

// Registers every person, a few at a time (each registration costs a node a password hash).
bool SetUpAll(std::vector<std::unique_ptr<Person>>& people)
{
    for (std::size_t first = 0; first < people.size(); first += kSettingUpAtOnce) {
        std::vector<std::thread> threads;
        // char and not bool: vector<bool> packs its elements into shared bytes, and threads
        // writing neighbouring flags would race. The last batch may be smaller: 216 people make 13
        // batches of 16 and one of 8.
        std::vector<char> ok(std::min(kSettingUpAtOnce, people.size() - first), 0);
        for (std::size_t index = 0; index < ok.size(); ++index) {
            threads.emplace_back([&, index] { ok[index] = people[first + index]->SetUp() ? 1 : 0; });
        }
        for (std::thread& thread : threads) {
            // Every thread is joined before the flags are read, and before a failure returns,
            // since destroying a thread that is still joinable ends the program.
            thread.join();
        }
        if (std::find(ok.begin(), ok.end(), 0) != ok.end()) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> CreateRoom(Person& host, bool isPrivate)
{
    host.Client().Send(Request::CreateRoomRequest{.GameMode = 0, .GameType = 0, .GameLanguage = 0, .GameSpeed = 2,
                                                  .IsPrivate = isPrivate});
    const auto created = host.Await<Response::CreateRoomResponse>(30s);
    return created ? std::optional<std::string>(created->RoomCode) : std::nullopt;
}

// What one person measures while the rooms play: the lateness of the end of each of their own
// turns (load rooms), or the round trip of refused words on their turns (probe rooms).
struct Measuring {
    Measuring(Person& who, bool probing, bool host) : Who(&who), Probing(probing), Host(host) {}

    // Not owned: the Person must outlive this object, which Measure ensures by declaring `people`
    // before `measuring`.
    Person* Who = nullptr;
    bool Probing = false;
    bool Host = false;
    // Set only in load rooms, from the message that begins this person's own turn until the next
    // answer of any kind.
    std::optional<Clock::time_point> TurnBegan;
    int TurnSeconds = 0;
    // Set while a probe waits for its verdict. It allows one probe at a time, so a verdict needs
    // no matching to the word that caused it.
    std::optional<Clock::time_point> ProbeSent;
    Clock::time_point NextProbe{};
    bool MyTurn = false;
    // The host starts the next match once the room is back from the winner's screen.
    std::optional<Clock::time_point> RestartAt;
    std::vector<double> Values;

    void Hear(const Bot::Answer& answer, Clock::time_point now)
    {
        const std::int32_t me = Who->Client().PlayerId();
        // Must come before the branches below: the answer that ends one turn may itself begin the
        // next and set TurnBegan again. With a 2 s turn, an answer 2003.4 ms after the start
        // records 3.4; one that comes early records a negative value.
        if (!Probing && TurnBegan) {
            Values.push_back(std::chrono::duration<double, std::milli>(now - *TurnBegan).count() - 1000.0 * TurnSeconds);
            TurnBegan.reset();
        }
        if (std::holds_alternative<Response::GameStartResponse>(answer)) {
            Who->Client().Send(Request::LoadingCompleteRequest{});
        } else if (const auto* countdown = std::get_if<Response::StartCountdownResponse>(&answer)) {
            // The first player of a match is known from the order, not from a TurnChangedResponse.
            // TurnBegan stays unset here, so this opening turn gives no lateness sample; MyTurn
            // lets a probing person act in it.
            MyTurn = !countdown->OrderOfPlayers.empty() && countdown->OrderOfPlayers.front() == me;
            // Holds the first probe back until the countdown is over, with 200 ms to spare. A
            // countdown of 1 s puts it 1.2 s after this message.
            NextProbe = now + std::chrono::seconds(countdown->Countdown) + 200ms;
        } else if (const auto* turn = std::get_if<Response::TurnChangedResponse>(&answer)) {
            MyTurn = turn->Id == me;
            if (MyTurn && !Probing) {
                TurnBegan = now;
                TurnSeconds = turn->Timer;
            }
        } else if (const auto* verdict = std::get_if<Response::SubmitWordResponse>(&answer)) {
            // Verdicts on another player's words are ignored. MyTurn is left alone, so a single
            // turn can yield many round trips.
            if (verdict->SenderId == me && ProbeSent) {
                Values.push_back(std::chrono::duration<double, std::milli>(now - *ProbeSent).count());
                ProbeSent.reset();
            }
        } else if (const auto* winner = std::get_if<Response::MatchWinnerResponse>(&answer)) {
            MyTurn = false;
            // Forgets a probe still waiting when the match ends; otherwise a verdict that never
            // came would block probing in the matches that follow.
            ProbeSent.reset();
            if (Host) {
                RestartAt = now + std::chrono::seconds(winner->Countdown) + 500ms;
            }
        }
    }

    void Act(Clock::time_point now)
    {
        if (RestartAt && now >= *RestartAt) {
            RestartAt.reset();
            Who->Client().Send(Request::GameStartRequest{});
        }
        // Probes are at least 100 ms apart, and further apart when the verdict takes longer: after
        // a 130 ms round trip the next one goes out on the first call after the verdict, if it is
        // still this person's turn.
        if (Probing && MyTurn && !ProbeSent && now >= NextProbe) {
            Who->Client().Send(Request::SubmitWordRequest{.Word = "QXZQ"});
            ProbeSent = now;
            NextProbe = now + kProbeInterval;
        }
    }
};

struct Figures {
    // The samples of all rooms pooled together. RelayedTrips holds the guests' trips even with a
    // single node, where nothing is relayed and main labels them "second local".
    std::vector<double> Lateness;
    std::vector<double> LocalTrips;
    std::vector<double> RelayedTrips;
};

// Runs one room count from start to finish and returns nothing if any registration, room or join
// fails, so figures never come from a partly filled cluster.
std::optional<Figures> Measure(const Options& options, int rooms)
{
    // Declared before the people so that it is destroyed after them: the connections close while
    // their servers still run.
    ClusterRun cluster(options);
    std::vector<std::unique_ptr<Person>> people;
    for (int index = 0; index < rooms; ++index) {
        people.push_back(std::make_unique<Person>(cluster.NodeAt(static_cast<std::size_t>(index)),
                                                  "Load" + std::to_string(index)));
    }
    for (int index = 0; index < options.Probes; ++index) {
        // The order of `people` is relied on below: load persons first, then host and guest pairs.
        // With 100 rooms, probe room 3 has its host at index 206 and its guest at 207.
        people.push_back(std::make_unique<Person>(cluster.NodeAt(0), "Host" + std::to_string(index)));
        people.push_back(std::make_unique<Person>(cluster.NodeAt(1), "Guest" + std::to_string(index)));
    }
    if (!SetUpAll(people)) {
        std::fprintf(stderr, "bench_cluster: the players could not all register\n");
        return std::nullopt;
    }
    std::vector<Measuring> measuring;
    for (int index = 0; index < rooms; ++index) {
        Person& person = *people[static_cast<std::size_t>(index)];
        if (!CreateRoom(person, true)) {
            return std::nullopt;
        }
        person.Client().Send(Request::GameStartRequest{});
        measuring.emplace_back(person, false, true);
    }
    for (int index = 0; index < options.Probes; ++index) {
        Person& host = *people[static_cast<std::size_t>(rooms + 2 * index)];
        Person& guest = *people[static_cast<std::size_t>(rooms + 2 * index + 1)];
        const auto code = CreateRoom(host, true);
        if (!code) {
            return std::nullopt;
        }
        guest.Client().Send(Request::JoinRoomRequest{.RoomCode = *code, .IsMobile = false});
        // Both sides are awaited because they may sit on different nodes: the host's
        // PlayerJoinedResponse shows that the join has reached the host too before the host starts
        // the match.
        if (!guest.Await<Response::JoinRoomResponse>(30s) || !host.Await<Response::PlayerJoinedResponse>(30s)) {
            std::fprintf(stderr, "bench_cluster: a guest could not join its probe room\n");
            return std::nullopt;
        }
        host.Client().Send(Request::GameStartRequest{});
        measuring.emplace_back(host, true, true);
        measuring.emplace_back(guest, true, false);
    }
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.Seconds));
    // One thread serves every person, so Hear and Act need no locking. An answer is timed when
    // this loop reads it, not when it reached the socket, so the 1 ms sleep and the length of a
    // pass are part of each arrival time.
    while (Clock::now() < end) {
        for (Measuring& each : measuring) {
            while (auto answer = each.Who->Client().NextAnswer(Clock::now())) {
                each.Hear(*answer, Clock::now());
            }
            each.Act(Clock::now());
        }
        std::this_thread::sleep_for(1ms);
    }
    Figures figures;
    for (const Measuring& each : measuring) {
        auto& into = !each.Probing ? figures.Lateness : each.Host ? figures.LocalTrips : figures.RelayedTrips;
        into.insert(into.end(), each.Values.begin(), each.Values.end());
    }
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    CLI::App app{"Servers run as one: turn lateness under load, and what the relay adds to a player's round trip"};
    app.add_option("--nodes", options.Nodes, "nodes to run (1 or 3)")->check(CLI::Range(1, 8));
    app.add_option("--rooms", options.Rooms, "load room counts to measure, in turn")->delimiter(',');
    app.add_option("--probes", options.Probes, "probe rooms (a host and a guest each)");
    app.add_option("--seconds", options.Seconds, "seconds each measurement plays");
    app.add_option("--cpus", options.Cpus, "CPUs the nodes are pinned to, in turn")->delimiter(',');
    app.add_option("--turn-seconds", options.TurnSeconds, "every turn's time");
    // From build/release/bench/bench_cluster this goes up to build/release and down to
    // src/server/tazmerin-server, whatever the working directory. It is set before parsing so that
    // --server-program can replace it.
    options.ServerProgram = (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "src" /
                             "server" / "tazmerin-server")
                                .string();
    app.add_option("--server-program", options.ServerProgram, "the tazmerin-server to run");
    CLI11_PARSE(app, argc, argv);

    std::printf("bench_cluster: %d node(s) pinned to CPUs", options.Nodes);
    for (std::size_t index = 0; index < static_cast<std::size_t>(options.Nodes); ++index) {
        std::printf(" %d", options.Cpus.at(index % options.Cpus.size()));
    }
    std::printf(", %d-s turns, %d probe rooms, %.0f s each, this machine has %u CPUs\n", options.TurnSeconds,
                options.Probes, options.Seconds, std::thread::hardware_concurrency());
    int held = 0;
    for (const int rooms : options.Rooms) {
        const std::optional<Figures> figures = Measure(options, rooms);
        if (!figures) {
            std::printf("  %5d rooms: could not be set up\n", rooms);
            // A count that fails does not stop the run; the next one gets a cluster of its own.
            continue;
        }
        const double p99 = Percentile(figures->Lateness, 0.99);
        // The check for samples is needed because Percentile gives 0.0 for none, which would
        // otherwise pass the bound.
        const bool ok = !figures->Lateness.empty() && p99 <= kBoundMs;
        if (ok) {
            // Every count is tried even after one misses the bound, and the list may be in any
            // order, so the largest that passed is kept. It stays 0 when none did.
            held = std::max(held, rooms);
        }
        std::printf("  %5d rooms (%d players): turn ends %zu, late by p50 %.2f p99 %.2f max %.2f ms: %s\n", rooms,
                    4 * rooms, figures->Lateness.size(), Percentile(figures->Lateness, 0.5), p99,
                    figures->Lateness.empty() ? 0.0 : *std::max_element(figures->Lateness.begin(), figures->Lateness.end()),
                    ok ? "held" : "NOT held");
        const double localP50 = Percentile(figures->LocalTrips, 0.5);
        const double localP99 = Percentile(figures->LocalTrips, 0.99);
        const double relayedP50 = Percentile(figures->RelayedTrips, 0.5);
        const double relayedP99 = Percentile(figures->RelayedTrips, 0.99);
        // What the relay adds is the difference of two percentiles, not a percentile of paired
        // differences, so it can come out negative when the samples are few or noisy.
        std::printf("        round trip of a turn message: local p50 %.2f p99 %.2f ms (%zu), %s p50 %.2f p99 %.2f ms "
                    "(%zu); the relay adds p50 %.2f p99 %.2f ms\n",
                    localP50, localP99, figures->LocalTrips.size(), options.Nodes > 1 ? "relayed" : "second local",
                    relayedP50, relayedP99, figures->RelayedTrips.size(), relayedP50 - localP50, relayedP99 - localP99);
    }
    std::printf("largest room count held at p99 <= %.0f ms: %d rooms (%d players)\n", kBoundMs, held, 4 * held);
    return 0;
}
