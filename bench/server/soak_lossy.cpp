// soak_lossy: many bot rooms through a lossy, slow, reordering network for a long while. It
// starts the built server on 127.0.0.1, puts a UDP relay in front of it that drops a share of
// the datagrams either way and holds the rest for a delay plus a random part (so that some
// overtake others), and keeps one `tazmerin-bot play` per room playing short matches through the
// relay, each bot from an address of its own (127.0.1.N). When the time is up no new bot starts
// and the running ones finish their matches. It prints the figures that say whether the server
// and the transport hold up: matches played and ended, bots that failed or went silent (a stuck
// room), and the server's resident memory over the run.
//
//   soak_lossy [--rooms 50] [--minutes 10] [--loss 0.10] [--delay-ms 20] [--jitter-ms 30]
//              [--matches-per-bot 3]
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <queue>
#include <random>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"

namespace Tazmerin::Bench {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* kConnectionKey = "SOAKTEST42";
// A bot that printed nothing for this long is stuck: a match turn is a few seconds.
constexpr auto kSilenceLimit = 90s;

// What the relay does to each datagram, the same in both directions. Jitter is the upper bound of
// the random part, so the defaults hold a datagram for 20 to 50 ms.
struct Faults {
    double Loss = 0.10;
    std::chrono::milliseconds Delay{20};
    std::chrono::milliseconds Jitter{30};
};

sockaddr_in Address(const char* host, std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    inet_pton(AF_INET, host, &address.sin_addr);
    return address;
}

// Returns a bound UDP socket the caller has to close. Port 0 in the address lets the kernel choose
// a free port.
int BoundSocket(const sockaddr_in& address)
{
    // The relay reads each socket until nothing is left, which only works if an empty socket
    // returns an error at once instead of blocking. SOCK_CLOEXEC closes the descriptor in a
    // program exec'd later, as the bots are started while the relay runs.
    const int bound = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (bound < 0 || bind(bound, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error(std::string("cannot bind a relay socket: ") + std::strerror(errno));
    }
    return bound;
}

// One front port for every client; each client address gets a socket of its own towards the
// server, bound to 127.0.1.N so that the server sees one address per client.
class LossyRelay {
public:
    LossyRelay(std::uint16_t serverPort, Faults faults) : _faults(faults), _server(Address("127.0.0.1", serverPort))
    {
        _front = BoundSocket(Address("127.0.0.1", 0));
        // The front socket was bound to port 0, so the port the bots have to use is known only by
        // asking the socket.
        sockaddr_in local{};
        socklen_t length = sizeof local;
        getsockname(_front, reinterpret_cast<sockaddr*>(&local), &length);
        _port = ntohs(local.sin_port);
        // Starts last, when the front socket and port are set. From here on the clients, the held
        // datagrams and the random generator belong to the relay thread alone; other threads use
        // only the port, the atomic counters and the stop flag.
        _thread = std::thread([this] { Run(); });
    }
    ~LossyRelay()
    {
        // The thread has to be joined before the sockets are closed, since it polls and sends on
        // them until it sees the flag. Datagrams still held at that point are not sent.
        _stop = true;
        _thread.join();
        close(_front);
        for (const Client& client : _clients) {
            close(client.Back);
        }
    }

    std::uint16_t Port() const { return _port; }
    std::uint64_t Passed() const { return _passed; }
    std::uint64_t Dropped() const { return _dropped; }

private:
    struct Client {
        sockaddr_in Address{};
        int Back = -1;
    };
    // A datagram waiting for its time. It keeps its own copy of the bytes, as the receive buffer
    // is overwritten by the next datagram.
    struct Held {
        Clock::time_point Due;
        std::uint64_t Order = 0;
        std::size_t ClientIndex = 0;
        bool ToServer = false;
        std::vector<char> Bytes;
        // Together with std::greater this makes the queue give out the earliest Due first. Order
        // is the sequence of arrival and settles equal times, so datagrams due at the same instant
        // leave in the order they came.
        bool operator>(const Held& other) const { return Due != other.Due ? Due > other.Due : Order > other.Order; }
    };

    // Finds the client by source address and port, both left in network byte order, or adds it on
    // its first datagram. Clients are never removed, so an index stays valid for held datagrams; a
    // bot that comes back from another port becomes a new client.
    std::size_t ClientFor(const sockaddr_in& from)
    {
        for (std::size_t i = 0; i < _clients.size(); ++i) {
            if (_clients[i].Address.sin_port == from.sin_port && _clients[i].Address.sin_addr.s_addr == from.sin_addr.s_addr) {
                return i;
            }
        }
        const std::string host = "127.0.1." + std::to_string(_clients.size() % 250 + 1);
        const int back = BoundSocket(Address(host.c_str(), 0));
        // Connecting a UDP socket sends nothing. It fixes the peer, so send needs no address and
        // recv returns only datagrams that come from the server.
        if (connect(back, reinterpret_cast<const sockaddr*>(&_server), sizeof _server) != 0) {
            throw std::runtime_error("the relay cannot reach the server");
        }
        _clients.push_back({from, back});
        return _clients.size() - 1;
    }

    // Decides the fate of a datagram on arrival: dropped at once, or queued with the time it is to
    // leave. Nothing is sent here; SendDue does that.
    void Hold(std::size_t client, bool toServer, const char* bytes, std::size_t count)
    {
        // The draw lies in [0, 1), so a loss of 0 drops nothing, and 0.10 drops about one datagram
        // in ten.
        if (std::uniform_real_distribution<double>(0.0, 1.0)(_random) < _faults.Loss) {
            ++_dropped;
            return;
        }
        auto delay = _faults.Delay;
        // The extra delay is what reorders. With 20 ms plus up to 30 ms, a datagram arriving at 0
        // that draws 25 is due at 45, while one arriving at 5 that draws 3 is due at 28 and
        // overtakes it. With no jitter the delays are equal and the order of arrival is kept.
        if (_faults.Jitter.count() > 0) {
            delay += std::chrono::milliseconds(std::uniform_int_distribution<std::int64_t>(0, _faults.Jitter.count())(_random));
        }
        _held.push(Held{Clock::now() + delay, _order++, client, toServer, std::vector<char>(bytes, bytes + count)});
    }

    // Sends everything whose time has come, earliest first, and stops at the first datagram that
    // is not yet due.
    void SendDue()
    {
        const auto now = Clock::now();
        while (!_held.empty() && _held.top().Due <= now) {
            // A reference into the queue, so the pop has to come after the last use of the
            // datagram.
            const Held& due = _held.top();
            const Client& client = _clients[due.ClientIndex];
            if (due.ToServer) {
                send(client.Back, due.Bytes.data(), due.Bytes.size(), 0);
            } else {
                // Replies leave through the front socket, so the bot sees them come from the
                // address it sent to.
                sendto(_front, due.Bytes.data(), due.Bytes.size(), 0, reinterpret_cast<const sockaddr*>(&client.Address),
                       sizeof client.Address);
            }
            ++_passed;
            _held.pop();
        }
    }

    void Run()
    {
        // Larger than any UDP payload over IPv4, so no datagram is cut short.
        std::vector<char> buffer(65536);
        std::vector<pollfd> watched;
        while (!_stop) {
            // Rebuilt each round because clients may have been added. Slot 0 is the front socket
            // and slot i belongs to client i - 1, which the receive loop below relies on.
            watched.assign(1, pollfd{_front, POLLIN, 0});
            for (const Client& client : _clients) {
                watched.push_back(pollfd{client.Back, POLLIN, 0});
            }
            int wait = 10;
            if (!_held.empty()) {
                // Rounded up, so that 0.4 ms left becomes a wait of 1 ms and not a busy loop with
                // waits of 0. The lower clamp matters too: an overdue datagram gives a negative
                // number, which poll takes as waiting without limit. The upper one bounds how late
                // the stop flag is noticed.
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(_held.top().Due - Clock::now()).count();
                wait = static_cast<int>(std::clamp<std::int64_t>(left, 0, 10));
            }
            if (poll(watched.data(), watched.size(), wait) > 0) {
                if ((watched[0].revents & POLLIN) != 0) {
                    for (;;) {
                        sockaddr_in from{};
                        socklen_t length = sizeof from;
                        const ssize_t count = recvfrom(_front, buffer.data(), buffer.size(), 0,
                                                       reinterpret_cast<sockaddr*>(&from), &length);
                        if (count <= 0) {
                            break;
                        }
                        Hold(ClientFor(from), true, buffer.data(), static_cast<std::size_t>(count));
                    }
                }
                // Goes by the size of the watched list, not of the client list: a client added
                // just above has no slot yet and is polled from the next round on.
                for (std::size_t i = 1; i < watched.size(); ++i) {
                    if ((watched[i].revents & POLLIN) == 0) {
                        continue;
                    }
                    for (;;) {
                        const ssize_t count = recv(watched[i].fd, buffer.data(), buffer.size(), 0);
                        if (count <= 0) {
                            break;
                        }
                        Hold(i - 1, false, buffer.data(), static_cast<std::size_t>(count));
                    }
                }
            }
            // Runs after a timeout as well, since held datagrams fall due when no new ones arrive.
            SendDue();
        }
    }

    Faults _faults;
    sockaddr_in _server;
    int _front = -1;
    std::uint16_t _port = 0;
    std::vector<Client> _clients;
    std::priority_queue<Held, std::vector<Held>, std::greater<>> _held;
    std::uint64_t _order = 0;
    // The fixed seed repeats the sequence of draws from run to run, but which datagram gets which
    // draw still depends on the timing of arrivals.
    std::mt19937 _random{20270103};
    // Written by the relay thread and read by the main thread for its reports, hence atomic.
    // Datagrams still held are in neither counter.
    std::atomic<std::uint64_t> _passed{0};
    std::atomic<std::uint64_t> _dropped{0};
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

// Reads the VmRSS line of /proc, whose number is in kB; stol skips the blanks before it and stops
// at the unit. Returns -1 if the line cannot be found, as for a process that is gone.
long ResidentKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// One place for a bot, filled again and again. An empty Bot means the place is free, and the next
// pass of the main loop starts a new run there if time is left. The counts go on over all runs of
// the room.
struct Room {
    std::unique_ptr<Bench::ChildProcess> Bot;
    std::vector<std::string> LastLines; // of the current run, for a failure's report
    int Runs = 0;
    int MatchesEnded = 0;
    int MatchesStarted = 0;
    // Turns the many "turn" lines of a match into a single start: turn, turn, winner counts one
    // match started and one ended.
    bool InMatch = false;
};

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += (text.empty() ? "" : " | ") + line;
    }
    return text;
}

// Totals for the final report. The two match counts are filled from the rooms only after the main
// loop.
struct Figures {
    int BotRuns = 0;
    int FailedRuns = 0;
    int StuckRooms = 0;
    int MatchesStarted = 0;
    int MatchesEnded = 0;
    std::vector<std::string> Failures;
};

// Returns 0 if the figures are good, 2 if a run failed, a room got stuck or a match did not end,
// and 1 if the server did not start or exited during the run.
int Run(int rooms, double minutes, Faults faults, int matchesPerBot)
{
    // The process id keeps the database and log of runs going on at the same time apart.
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("soak_lossy." + std::to_string(getpid()));
    std::filesystem::create_directories(data);
    Bench::ChildProcess server({TAZMERIN_SERVER_PROGRAM, "--port", "0", "--http-port", "0", "--key", kConnectionKey, "--db",
                  (data / "accounts.db").string(), "--countdown", "2", "--turn-seconds", "4", "--bots", "3",
                  "--registrations-per-address", "1000", "--max-connections", "1024"},
                 (data / "server.log").string());
    const std::optional<Bench::ServerEndpoint> started = Bench::AwaitServerStart(server, 20s);
    if (!started) {
        std::fprintf(stderr, "soak_lossy: the server did not start\n");
        return 1;
    }
    const std::string serverKey = started->Key;
    const std::uint16_t udpPort = started->UdpPort;
    LossyRelay relay(udpPort, faults);
    // Has to be set before the first bot starts, because a running process does not see later
    // changes to its parent's environment.
    setenv("TAZMERIN_BOT_PASSWORD", "soak-secret-password", 1);
    const std::string relayAddress = "127.0.0.1:" + std::to_string(relay.Port());
    // Rooms count from 1, and a room uses the same user name in all its runs. Room 7 plays as
    // Soak07 with language 2 and type 1; ten rooms in a row cover each pairing of the two once.
    const auto start = [&](int index) {
        char name[16];
        std::snprintf(name, sizeof name, "Soak%02d", index);
        return std::make_unique<Bench::ChildProcess>(std::vector<std::string>{
            TAZMERIN_BOT_PROGRAM, "--server", relayAddress, "--server-key", serverKey, "--key", kConnectionKey,
            "--timeout", "20", "--user", name, "play", "--speed", "2", "--matches", std::to_string(matchesPerBot),
            "--language", std::to_string(index % 5), "--type", std::to_string(index % 2)});
    };

    std::vector<Room> all(static_cast<std::size_t>(rooms));
    Figures figures;
    const auto began = Clock::now();
    const auto deadline = began + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(minutes * 60));
    std::vector<std::pair<double, long>> memory;
    auto nextSample = began;
    std::printf("soak_lossy: %d rooms for %.1f min through %s (loss %.0f %%, delay %lld ms + up to %lld ms)\n", rooms,
                minutes, relayAddress.c_str(), faults.Loss * 100, static_cast<long long>(faults.Delay.count()),
                static_cast<long long>(faults.Jitter.count()));
    std::fflush(stdout);
    for (;;) {
        // Taken once per pass, so that all rooms are judged by the same time.
        const auto now = Clock::now();
        const bool starting = now < deadline;
        bool anyRunning = false;
        for (std::size_t i = 0; i < all.size(); ++i) {
            Room& room = all[i];
            if (!room.Bot && starting) {
                room.Bot = start(static_cast<int>(i + 1));
                ++room.Runs;
                ++figures.BotRuns;
            }
            if (!room.Bot) {
                continue;
            }
            anyRunning = true;
            for (const std::string& line : room.Bot->ReadLines()) {
                room.LastLines.push_back(line);
                // Only the last three lines are kept, enough to show in a report where a bot
                // stood.
                if (room.LastLines.size() > 3) {
                    room.LastLines.erase(room.LastLines.begin());
                }
                if (line.rfind("turn ", 0) == 0 && !room.InMatch) {
                    room.InMatch = true;
                    ++room.MatchesStarted;
                } else if (line.rfind("winner ", 0) == 0) {
                    room.InMatch = false;
                    ++room.MatchesEnded;
                }
            }
            // Checked before the silence limit, so a bot that has exited counts by its exit code
            // and not as stuck.
            if (const std::optional<int> exit = room.Bot->Exited()) {
                room.Bot->ReadLines();
                if (*exit != 0) {
                    ++figures.FailedRuns;
                    figures.Failures.push_back("room " + std::to_string(i + 1) + " run " + std::to_string(room.Runs) +
                                               ": exit " + std::to_string(*exit) + ", last said: " +
                                               Joined(room.LastLines));
                }
                room.LastLines.clear();
                // The next run starts outside a match, so its first turn line counts as a new
                // start.
                room.InMatch = false;
                room.Bot.reset();
            } else if (now - room.Bot->LastOutput > kSilenceLimit) {
                ++figures.StuckRooms;
                figures.Failures.push_back("room " + std::to_string(i + 1) + " run " + std::to_string(room.Runs) +
                                           ": silent for " + std::to_string(kSilenceLimit.count()) +
                                           " s, last said: " + Joined(room.LastLines));
                room.LastLines.clear();
                room.Bot.reset();
            }
        }
        // The first pass takes a sample right away. The next time is moved on by 30 s from the
        // planned one, not from now, so late passes do not add up.
        if (now >= nextSample) {
            const double at = std::chrono::duration<double>(now - began).count();
            memory.emplace_back(at, ResidentKilobytes(server.Pid()));
            nextSample += 30s;
            int ended = 0;
            for (const Room& room : all) {
                ended += room.MatchesEnded;
            }
            std::printf("  %6.0f s: server %ld kB resident, %d matches ended, relay passed %llu dropped %llu\n", at,
                        memory.back().second, ended, static_cast<unsigned long long>(relay.Passed()),
                        static_cast<unsigned long long>(relay.Dropped()));
            std::fflush(stdout);
        }
        // After the deadline the loop goes on until a whole pass finds no bot, which lets running
        // bots finish their matches.
        if (!starting && !anyRunning) {
            break;
        }
        if (server.Exited()) {
            std::fprintf(stderr, "soak_lossy: the server exited with %d\n", *server.Exited());
            return 1;
        }
        std::this_thread::sleep_for(100ms);
    }
    // Has to be read before the server is stopped, as an exited process has no resident memory to
    // report.
    const long finalMemory = ResidentKilobytes(server.Pid());
    server.Stop(SIGTERM);
    // Gives the server up to 15 s to shut down, looking every 50 ms.
    for (const auto until = Clock::now() + 15s; !server.Exited() && Clock::now() < until;) {
        std::this_thread::sleep_for(50ms);
    }
    for (const Room& room : all) {
        figures.MatchesStarted += room.MatchesStarted;
        figures.MatchesEnded += room.MatchesEnded;
    }
    // Taken from the 30-second samples only. Starting at 0 keeps a failed reading of -1 from
    // showing up as the peak.
    long peak = 0;
    for (const auto& [at, kilobytes] : memory) {
        peak = std::max(peak, kilobytes);
    }
    // Memory after the first minute (the word data and the rooms are in by then) against the end.
    long afterWarmUp = memory.empty() ? -1 : memory.front().second;
    // Takes the first sample at 60 s or later. A run too short to have one keeps its very first
    // sample.
    for (const auto& [at, kilobytes] : memory) {
        if (at >= 60.0) {
            afterWarmUp = kilobytes;
            break;
        }
    }
    std::printf("bot runs %d, failed runs %d, stuck rooms %d\n", figures.BotRuns, figures.FailedRuns, figures.StuckRooms);
    std::printf("matches started %d, ended %d\n", figures.MatchesStarted, figures.MatchesEnded);
    std::printf("server resident memory: %ld kB after 1 min, %ld kB peak, %ld kB at the end\n", afterWarmUp, peak,
                finalMemory);
    // The share is of all datagrams decided so far: 900 passed and 100 dropped give 10.0 %. The
    // lower bound of 1 avoids dividing by zero when there was no traffic.
    std::printf("relay: %llu datagrams passed, %llu dropped (%.1f %%)\n", static_cast<unsigned long long>(relay.Passed()),
                static_cast<unsigned long long>(relay.Dropped()),
                100.0 * static_cast<double>(relay.Dropped()) /
                    static_cast<double>(std::max<std::uint64_t>(relay.Passed() + relay.Dropped(), 1)));
    // Prints -1 if the server had still not exited when the wait ran out.
    std::printf("server exit %d\n", server.Exited().value_or(-1));
    for (const std::string& failure : figures.Failures) {
        std::printf("  %s\n", failure.c_str());
    }
    // What the server saw of the links: lost ones (timeouts) and refused messages.
    std::ifstream log(data / "server.log");
    // Lines of the log are counted, at most one per line for each phrase. These two figures are
    // only printed and do not change the exit code.
    int timeouts = 0;
    int tampered = 0;
    for (std::string line; std::getline(log, line);) {
        timeouts += line.find("disconnected (timeout)") != std::string::npos ? 1 : 0;
        tampered += line.find("tampered with") != std::string::npos ? 1 : 0;
    }
    std::printf("server log: %d connections lost by timeout, %d ended as tampered with\n", timeouts, tampered);
    // Comes after the log has been read, since the log lies in this directory.
    std::filesystem::remove_all(data);
    // Comparing starts with ends also catches a match that broke off without a winner line.
    const bool clean = figures.FailedRuns == 0 && figures.StuckRooms == 0 && figures.MatchesStarted == figures.MatchesEnded;
    return clean ? 0 : 2;
}

} // namespace

} // namespace Tazmerin::Bench

int main(int argc, char** argv)
{
    CLI::App app{"Bot rooms through a lossy, slow, reordering relay; prints matches, failures and server memory"};
    int rooms = 50;
    double minutes = 10;
    int matchesPerBot = 3;
    double loss = 0.10;
    int delayMs = 20;
    int jitterMs = 30;
    // The upper limit is also the number of different 127.0.1.N addresses the relay hands out.
    app.add_option("--rooms", rooms, "bot rooms at once")->check(CLI::Range(1, 250))->capture_default_str();
    // Limits only the starting of bots; the whole run takes longer by what the last bots need to
    // finish.
    app.add_option("--minutes", minutes, "how long new bots are started")->check(CLI::Range(0.1, 600.0))->capture_default_str();
    app.add_option("--matches-per-bot", matchesPerBot, "matches each bot run plays")->check(CLI::Range(1, 100))->capture_default_str();
    app.add_option("--loss", loss, "share of datagrams dropped either way")->check(CLI::Range(0.0, 0.9))->capture_default_str();
    app.add_option("--delay-ms", delayMs, "delay of every datagram")->check(CLI::Range(0, 2000))->capture_default_str();
    app.add_option("--jitter-ms", jitterMs, "random extra delay (reorders)")->check(CLI::Range(0, 2000))->capture_default_str();
    // The macro returns from main by itself on a bad option or on --help, so the values below are
    // within their ranges.
    CLI11_PARSE(app, argc, argv);
    Tazmerin::Bench::Faults faults{loss, std::chrono::milliseconds(delayMs), std::chrono::milliseconds(jitterMs)};
    return Tazmerin::Bench::Run(rooms, minutes, faults, matchesPerBot);
}
