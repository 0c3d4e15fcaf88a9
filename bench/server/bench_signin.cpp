// Sign-in cost on the server. First, password checks per second through the worker pool with 1,
// 2, 4 and 8 hashing threads and through 8 separate single-threaded processes, for the
// PasswordHasher with as many tazmerin-hash-worker processes as threads (libsodium's argon2 in
// each, its work area kept between hashes), for the PasswordHasher alone (libargon2 in the
// hashing threads, a kept work area each) and for libsodium's crypto_pwhash_str_verify in the
// hashing threads, which maps and unmaps its 19 MiB for every hash. Then a real server in this
// process, with its hash workers and without: the round trip of a cheap request (the
// leaderboard) while idle and while connections flood it with sign-ins. Prints tables; run it
// from the release preset:
//   build/release/bench/bench_signin [--seconds 3] [--hash-threads 8]
#include <sodium.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bot/bot_client.h"
#include "server/accounts/account_resources.h"
#include "server/accounts/hash_workers.h"
#include "server/accounts/password_hasher.h"
#include "server/background_work.h"
#include "server/failure_keys.h"
#include "server/game_server.h"
#include "server/server_log.h"
#include "server/server_settings.h"

namespace {

using namespace std::chrono_literals;
using namespace Tazmerin;
using Clock = std::chrono::steady_clock;
namespace Request = TazmerinServer::Common::Packets::Request;
namespace Response = TazmerinServer::Common::Packets::Response;

const std::string kDigest = "5f4dcc3b5aa765d61d8327deb882cf99";

// One password check, as a worker would run it.
using CheckOnce = std::function<void()>;

struct Method {
    const char* Name;
    // The check for a pool of `threads` hashing threads.
    std::function<CheckOnce(int threads)> For;
};

const std::vector<unsigned char> kPepper(32, 7);
constexpr const char* kWorkerProgram = TAZMERIN_HASH_WORKER_PROGRAM;

// A hasher with `workers` hash worker processes, or none, and a hash it made.
struct HasherUnderTest {
    explicit HasherUnderTest(int workers)
        : HasherUnderTest(workers > 0 ? std::make_unique<Server::HashWorkers>(kWorkerProgram, workers) : nullptr)
    {
    }
    explicit HasherUnderTest(std::unique_ptr<Server::HashWorkers> workers)
        : Workers(workers.get()), Hasher(kPepper, std::move(workers)), Stored(Hasher.Hash(kDigest))
    {
    }

    CheckOnce Check() const
    {
        return [this] {
            if (Hasher.Verify(Stored, kDigest) != Server::PasswordHasher::Check::Match) {
                std::abort();
            }
        };
    }

    Server::HashWorkers* Workers; // owned by the hasher; none without workers
    Server::PasswordHasher Hasher;
    std::string Stored;
};

// Checks per second through a worker pool of `threads`, kept busy for `seconds`.
double PoolRate(const CheckOnce& check, int threads, double seconds)
{
    std::size_t done = 0;
    {
        Server::WorkerPool pool(threads, [] {});
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        const auto start = Clock::now();
        while (Clock::now() < end) {
            while (pool.Backlog() < static_cast<std::size_t>(2 * threads)) {
                pool.Post([&check, &done]() -> Server::BackgroundWork::Continuation {
                    check();
                    return [&done] { ++done; };
                });
            }
            pool.RunCompleted();
            std::this_thread::sleep_for(1ms);
        }
        pool.RunCompleted();
        return static_cast<double>(done) / std::chrono::duration<double>(Clock::now() - start).count();
    }
}

// Checks per second summed over `processes` single-threaded processes running side by side, each
// checking as one hashing thread of `method` would.
double ProcessRate(const Method& method, int processes, double seconds)
{
    std::vector<std::pair<pid_t, int>> children;
    const auto start = Clock::now() + 200ms; // every child starts at once
    for (int i = 0; i < processes; ++i) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            std::perror("pipe");
            std::exit(1);
        }
        const pid_t child = fork();
        if (child == 0) {
            close(pipeEnds[0]);
            const CheckOnce check = method.For(1);
            std::this_thread::sleep_until(start);
            const auto end = start + std::chrono::duration<double>(seconds);
            double count = 0;
            while (Clock::now() < end) {
                check();
                ++count;
            }
            const double rate = count / std::chrono::duration<double>(Clock::now() - start).count();
            (void)!write(pipeEnds[1], &rate, sizeof rate);
            _exit(0);
        }
        close(pipeEnds[1]);
        children.emplace_back(child, pipeEnds[0]);
    }
    double total = 0;
    for (auto [child, readEnd] : children) {
        double rate = 0;
        if (read(readEnd, &rate, sizeof rate) == sizeof rate) {
            total += rate;
        }
        close(readEnd);
        waitpid(child, nullptr, 0);
    }
    return total;
}

void HashingTable(double seconds)
{
    static const HasherUnderTest inThreads(0);
    static std::unique_ptr<HasherUnderTest> withWorkers;
    static char sodiumStored[crypto_pwhash_STRBYTES];
    static unsigned char input[32] = {1};
    if (crypto_pwhash_str_alg(sodiumStored, reinterpret_cast<const char*>(input), sizeof input, 2, 19u << 20,
                              crypto_pwhash_ALG_ARGON2ID13)
        != 0) {
        std::exit(1);
    }
    const std::vector<Method> methods = {
        {"hash worker processes",
         [](int threads) {
             withWorkers = std::make_unique<HasherUnderTest>(threads);
             return withWorkers->Check();
         }},
        {"kept area (libargon2)", [](int) { return inThreads.Check(); }},
        {"libsodium str_verify",
         [](int) -> CheckOnce {
             return [] {
                 if (crypto_pwhash_str_verify(sodiumStored, reinterpret_cast<const char*>(input), sizeof input)
                     != 0) {
                     std::abort();
                 }
             };
         }},
    };
    std::printf("password checks per second (argon2id t=2 m=19 MiB), %.1f s each\n", seconds);
    std::printf("%-24s %8s %8s %8s %8s %10s %10s\n", "", "1 thr", "2 thr", "4 thr", "8 thr", "8 procs",
                "8thr/8proc");
    for (const Method& method : methods) {
        std::vector<double> rates;
        bool keptArea = false;
        for (int threads : {1, 2, 4, 8}) {
            rates.push_back(PoolRate(method.For(threads), threads, seconds));
            keptArea = keptArea || (withWorkers && withWorkers->Workers->KeptAreaJobs() > 0);
        }
        if (withWorkers) {
            std::printf("(the hash workers %s their work area between hashes)\n", keptArea ? "kept" : "did not keep");
        }
        withWorkers.reset();
        const double processes = ProcessRate(method, 8, seconds);
        std::printf("%-24s %8.1f %8.1f %8.1f %8.1f %10.1f %9.0f%%\n", method.Name, rates[0], rates[1], rates[2],
                    rates[3], processes, 100.0 * rates[3] / processes);
        std::printf("%-24s %8.1f %8.1f %8.1f %8.1f   (per thread)\n", "", rates[0], rates[1] / 2, rates[2] / 4,
                    rates[3] / 8);
        std::fflush(stdout);
    }
}

// A server on a free port of this machine, run on its own thread as the network thread, with
// admission limits that let the bench's `connections` in from one address.
class ServerThread {
public:
    ServerThread(const std::filesystem::path& folder, int hashThreads, bool hashWorkers, int connections)
    {
        _settings.HashWorkerProgram = hashWorkers ? kWorkerProgram : "";
        _settings.UdpPort = 0;
        _settings.DatabasePath = (folder / "accounts.db").string();
        _settings.AssetsDirectory = TAZMERIN_ASSETS_DIR;
        _settings.HashThreads = hashThreads;
        _settings.RequestRate = 100000;
        _settings.RequestBurst = 100000;
        _settings.LoginFailuresPerName = 1 << 30;
        _settings.LoginFailuresPerConnection = 1 << 30;
        _settings.MaxConnectionsPerAddress = std::max(_settings.MaxConnectionsPerAddress, connections);
        _settings.MaxConnections = std::max(_settings.MaxConnections, connections);
        // One sign-in in flight per connection, all from this address.
        _settings.PasswordWorkPerAddress = std::max(_settings.PasswordWorkPerAddress, connections);
        _resources = std::make_unique<Server::AccountResources>(_settings, _log);
        _server = std::make_unique<Server::GameServer>(_settings, _log, *_resources);
        _thread = std::thread([this] {
            while (!_stop) {
                _server->RunOnce(5ms);
            }
        });
    }
    ~ServerThread()
    {
        _stop = true;
        _server->Interrupt();
        _thread.join();
    }

    std::uint16_t Port() const { return _server->Port(); }
    const Server::ServerSettings& Settings() const { return _settings; }

    // The server's last log lines, for a failure's message.
    std::string RecentLog() const
    {
        std::lock_guard lock(_linesMutex);
        std::string text;
        for (const std::string& line : _lines) {
            text += "  " + line + "\n";
        }
        return text;
    }

private:
    static constexpr std::size_t kKeptLines = 8;

    void Keep(std::string_view line)
    {
        std::lock_guard lock(_linesMutex);
        if (_lines.size() == kKeptLines) {
            _lines.erase(_lines.begin());
        }
        _lines.emplace_back(line);
    }

    mutable std::mutex _linesMutex;
    std::vector<std::string> _lines;
    Server::ServerSettings _settings;
    Server::ServerLog _log{[this](std::string_view line) { Keep(line); }};
    std::unique_ptr<Server::AccountResources> _resources;
    std::unique_ptr<Server::GameServer> _server;
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

// A connection to `server`, the `index`th (from 1) that the bench holds from this address; says
// which admission limit it met when it cannot connect.
std::unique_ptr<Bot::BotClient> Connected(const ServerThread& server, int index)
{
    auto bot = std::make_unique<Bot::BotClient>(Net::ClientOptions{});
    bot->Connect({"127.0.0.1", server.Port()});
    if (bot->WaitForPlayerId(Clock::now() + 10s)) {
        return bot;
    }
    const Server::ServerSettings& settings = server.Settings();
    const auto ended = bot->LastDisconnect();
    std::fprintf(stderr,
                 "bench_signin: no connection to the server: this is connection %d from 127.0.0.1, the server "
                 "takes %d per address (--max-connections-per-address)%s and %d in all (--max-connections); "
                 "the connection %s; the server's last log lines:\n%s",
                 index, settings.MaxConnectionsPerAddress,
                 index > settings.MaxConnectionsPerAddress ? ", which refused it" : "", settings.MaxConnections,
                 ended ? ("ended: " + std::string(Net::ToString(*ended))).c_str() : "did not end, no player id came",
                 server.RecentLog().c_str());
    std::exit(1);
}

// Connections that keep one sign-in each in flight (unknown names: a full hash each, refused).
class SignInFlood {
public:
    // The flood's connections are the 2nd to the (connections + 1)th from this address.
    SignInFlood(const ServerThread& server, int connections)
    {
        for (int i = 0; i < connections; ++i) {
            _bots.push_back(Connected(server, i + 2));
        }
        _thread = std::thread([this] { Run(); });
    }
    ~SignInFlood()
    {
        _stop = true;
        _thread.join();
    }

    // Sign-ins answered after a full hash (refused as unknown names).
    std::size_t Answered() const { return _answered; }
    // The first answer that was not a hashed refusal (an admission limit), if any came.
    std::string FirstOtherAnswer() const
    {
        std::lock_guard lock(_otherMutex);
        return _firstOther;
    }
    std::size_t OtherAnswers() const { return _others; }

private:
    void Send(Bot::BotClient& bot)
    {
        bot.Send(Request::LoginRequest{.UserName = "flood" + std::to_string(_sent++), .Password = kDigest});
    }

    void Run()
    {
        for (auto& bot : _bots) {
            Send(*bot);
        }
        while (!_stop) {
            for (auto& bot : _bots) {
                while (auto answer = bot->NextAnswer(Clock::now())) {
                    Count(*answer);
                    Send(*bot);
                }
            }
            std::this_thread::sleep_for(1ms);
        }
    }

    void Count(const Bot::Answer& answer)
    {
        const auto* failure = std::get_if<Response::FailedOperationResponse>(&answer);
        if (failure != nullptr && failure->Error == Server::FailureKeys::LoginFailed) {
            ++_answered;
            return;
        }
        if (_others++ == 0) {
            std::lock_guard lock(_otherMutex);
            _firstOther = failure != nullptr ? failure->Error : std::string("an answer other than a refusal");
        }
    }

    std::vector<std::unique_ptr<Bot::BotClient>> _bots;
    std::size_t _sent = 0;
    std::atomic<std::size_t> _answered{0};
    std::atomic<std::size_t> _others{0};
    mutable std::mutex _otherMutex;
    std::string _firstOther;
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

// Leaderboard round trips, back to back for `seconds`, in milliseconds.
std::vector<double> RoundTrips(Bot::BotClient& probe, double seconds)
{
    std::vector<double> samples;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        const auto sent = Clock::now();
        probe.Send(Request::LeaderboardRequest{});
        while (auto answer = probe.NextAnswer(sent + 5s)) {
            if (std::holds_alternative<Response::LeaderboardResponse>(*answer)) {
                samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                break;
            }
        }
    }
    std::sort(samples.begin(), samples.end());
    return samples;
}

double Percentile(const std::vector<double>& sorted, double fraction)
{
    if (sorted.empty()) {
        return 0;
    }
    return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(sorted.size())))];
}

void LatencyTable(double seconds, int hashThreads, bool hashWorkers)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bench_signin_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    {
        const int floodConnections = 2 * hashThreads;
        ServerThread server(folder, hashThreads, hashWorkers, floodConnections + 1);
        auto probe = Connected(server, 1);
        const auto registered = Bot::SignIn(
            *probe, Request::RegisterRequest{.UserName = "probe", .Password = kDigest, .AvatarId = 0},
            Clock::now() + 10s);
        if (!registered.Profile) {
            std::fprintf(stderr, "bench_signin: the probe could not register: %s\n",
                         registered.Failure ? registered.Failure->c_str() : "no answer");
            std::exit(1);
        }
        std::printf("\nleaderboard round trip on a server with %d hashing threads%s, %.1f s each\n", hashThreads,
                    hashWorkers ? " and as many hash worker processes" : " hashing themselves", seconds);
        std::printf("%-34s %8s %8s %8s %12s\n", "", "p50 ms", "p99 ms", "samples", "sign-ins/s");
        const auto print = [](const char* name, const std::vector<double>& samples, double signIns) {
            std::printf("%-34s %8.3f %8.3f %8zu %12.1f\n", name, Percentile(samples, 0.5), Percentile(samples, 0.99),
                        samples.size(), signIns);
            std::fflush(stdout);
        };
        print("idle", RoundTrips(*probe, seconds), 0);
        {
            SignInFlood flood(server, floodConnections);
            std::this_thread::sleep_for(500ms); // the flood reaches its pace
            const std::size_t before = flood.Answered();
            const auto start = Clock::now();
            const std::vector<double> samples = RoundTrips(*probe, seconds);
            const double rate = static_cast<double>(flood.Answered() - before)
                                / std::chrono::duration<double>(Clock::now() - start).count();
            print("sign-in flood", samples, rate);
            if (flood.OtherAnswers() > 0) {
                std::printf("  (%zu sign-ins were not hashed but answered %s: an admission limit of the server)\n",
                            flood.OtherAnswers(), flood.FirstOtherAnswer().c_str());
            }
        }
        print("idle again", RoundTrips(*probe, seconds), 0);
    }
    std::filesystem::remove_all(folder);
}

} // namespace

int main(int argc, char** argv)
{
    double seconds = 3;
    int hashThreads = 8;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0) {
            seconds = std::atof(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--hash-threads") == 0) {
            hashThreads = std::atoi(argv[i + 1]);
        }
    }
    if (sodium_init() < 0) {
        return 1;
    }
    HashingTable(seconds);
    LatencyTable(seconds, hashThreads, true);
    LatencyTable(seconds, hashThreads, false);
    return 0;
}
