// attack_drills: the attacks a hostile player makes, run at full scale against a running game
// server on loopback, each measuring what a real player meets meanwhile. Loopback addresses
// 127.x.y.z act as the many sources; real players come from 127.0.0.1. An operator tool, not a
// test: start the server (its log to a file, for `signin-flood --log`), then one drill:
//
//   attack_drills connect-flood   --server 127.0.0.1:7777 --server-key HEX [--rate 10000]
//                                 [--addresses 1000] [--seconds 30]
//   attack_drills idle-handshakes --server ... --server-key HEX [--count 1000] [--per-address 4]
//                                 [--seconds 30] [--keep-alives]
//   attack_drills wrong-passwords --server ... --server-key HEX [--addresses 21] [--each 5]
//   attack_drills signin-flood    --server ... --server-key HEX [--addresses 64] [--seconds 60]
//                                 [--log FILE]
//
// Every drill prints one line per real player's attempt and a summary.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bot/bot_client.h"
#include "net/transport/connection_key.h"
#include "tools/attacks/connect_flood.h"

namespace Tazmerin::Bench {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
namespace Request = TazmerinServer::Common::Packets::Request;
namespace Response = TazmerinServer::Common::Packets::Response;

constexpr auto kPlayerPatience = 10s;

struct Target {
    Bot::ServerAddress Server{"127.0.0.1", 7777};
    Net::ClientOptions Link;
};

Net::ClientOptions From(const Target& target, const std::string& bindAddress)
{
    Net::ClientOptions options = target.Link;
    options.BindAddress = bindAddress;
    return options;
}

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A real player's visit: the time to the player id, and to the profile when it signs in.
struct Visit {
    std::optional<double> Connected;
    std::optional<double> SignedIn;
    std::string Failure;
};

Visit VisitAsPlayer(const Target& target, const std::optional<Request::LoginRequest>& login)
{
    Visit visit;
    const auto start = Clock::now();
    Net::ClientOptions options = From(target, "127.0.0.1");
    options.Timings.ConnectTimeout = 5s;
    Bot::BotClient player(options);
    player.Connect(target.Server);
    if (!player.WaitForPlayerId(start + kPlayerPatience)) {
        visit.Failure = player.LastDisconnect() ? std::string(Net::ToString(*player.LastDisconnect())) : "no player id";
        return visit;
    }
    visit.Connected = SecondsSince(start);
    if (login) {
        const Bot::SignInResult result = Bot::SignIn(player, *login, Clock::now() + kPlayerPatience);
        if (result.Profile) {
            visit.SignedIn = SecondsSince(start);
        } else {
            visit.Failure = result.Failure.value_or("no answer");
        }
    }
    player.Disconnect();
    player.RunUntil([] { return false; }, Clock::now() + 50ms);
    return visit;
}

class Tally {
public:
    void Add(const Visit& visit, double at)
    {
        std::printf("  t=%6.1f s  ", at);
        if (visit.Connected) {
            _connected.push_back(*visit.Connected);
            std::printf("player id after %.3f s", *visit.Connected);
        }
        if (visit.SignedIn) {
            _signedIn.push_back(*visit.SignedIn);
            std::printf(", signed in after %.3f s", *visit.SignedIn);
        }
        if (!visit.Failure.empty()) {
            ++_failed;
            std::printf("%sfailed: %s", visit.Connected ? ", " : "", visit.Failure.c_str());
        }
        std::printf("\n");
        std::fflush(stdout);
        ++_visits;
    }

    void Print() const
    {
        std::printf("real players: %d visits, %zu got a player id, %zu signed in, %d failed\n", _visits,
                    _connected.size(), _signedIn.size(), _failed);
        Describe("time to the player id", _connected);
        Describe("time to signed in", _signedIn);
    }

private:
    static void Describe(const char* what, std::vector<double> values)
    {
        if (values.empty()) {
            return;
        }
        std::sort(values.begin(), values.end());
        std::printf("  %s: median %.3f s, max %.3f s\n", what, values[values.size() / 2], values.back());
    }

    int _visits = 0;
    int _failed = 0;
    std::vector<double> _connected;
    std::vector<double> _signedIn;
};

std::string RandomDigest(std::mt19937& random)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string digest(32, '0');
    for (char& c : digest) {
        c = kHex[random() % 16];
    }
    return digest;
}

std::string RandomName(std::mt19937& random, const char* prefix)
{
    return prefix + std::to_string(10000 + random() % 90000);
}

// Registers a fresh account for the real player; its name and digest, or nothing.
std::optional<Request::LoginRequest> RegisterPlayer(const Target& target, std::mt19937& random, const char* prefix)
{
    Bot::BotClient player(From(target, "127.0.0.1"));
    player.Connect(target.Server);
    if (!player.WaitForPlayerId(Clock::now() + kPlayerPatience)) {
        std::fprintf(stderr, "attack_drills: the server does not answer\n");
        return std::nullopt;
    }
    Request::LoginRequest login{RandomName(random, prefix), RandomDigest(random)};
    const Bot::SignInResult result =
        Bot::SignIn(player, Request::RegisterRequest{login.UserName, login.Password, 0}, Clock::now() + kPlayerPatience);
    if (!result.Profile) {
        std::fprintf(stderr, "attack_drills: registering %s failed: %s\n", login.UserName.c_str(),
                     result.Failure.value_or("no answer").c_str());
        return std::nullopt;
    }
    player.Disconnect();
    player.RunUntil([] { return false; }, Clock::now() + 100ms);
    return login;
}

void PumpAll(std::vector<std::unique_ptr<Bot::BotClient>>& bots)
{
    for (auto& bot : bots) {
        bot->Poll();
    }
}

int ConnectFloodDrill(const Target& target, double rate, std::size_t addresses, int seconds, bool forged)
{
    Tools::ConnectFloodOptions options{.Server = target.Server.Host, .Port = target.Server.Port, .PerSecond = rate,
                                       .Addresses = addresses, .Sources = {}};
    if (forged) {
        // As a forger of the players' own address sends them: from 127.0.0.1, many ports.
        options.Sources.assign(addresses, "127.0.0.1");
    }
    Tools::ConnectFlood flood(options);
    std::printf("connect flood: %.0f connects a second from %zu %s for %d s\n", rate, addresses,
                forged ? "ports of the players' own address" : "addresses", seconds);
    const auto start = Clock::now();
    Tally tally;
    std::this_thread::sleep_for(1s); // the flood fills the table first
    while (Clock::now() - start < std::chrono::seconds(seconds)) {
        const double at = SecondsSince(start);
        tally.Add(VisitAsPlayer(target, std::nullopt), at);
        std::this_thread::sleep_for(500ms);
    }
    const double elapsed = SecondsSince(start);
    std::printf("flood: %llu connects sent in %.1f s (%.0f a second)\n", static_cast<unsigned long long>(flood.Sent()),
                elapsed, static_cast<double>(flood.Sent()) / elapsed);
    tally.Print();
    return 0;
}

int IdleHandshakesDrill(const Target& target, std::size_t count, std::size_t perAddress, int seconds, bool keepAlives)
{
    std::mt19937 random(std::random_device{}());
    const auto login = RegisterPlayer(target, random, "Idler");
    if (!login) {
        return 1;
    }
    std::vector<std::unique_ptr<Bot::BotClient>> idlers;
    const auto start = Clock::now();
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t address = i / std::max<std::size_t>(perAddress, 1);
        Net::ClientOptions options =
            From(target, "127.20." + std::to_string(address / 250) + "." + std::to_string(address % 250 + 1));
        if (!keepAlives) {
            options.Timings.KeepAliveInterval = 0ms;
        }
        idlers.push_back(std::make_unique<Bot::BotClient>(options));
        idlers.back()->Connect(target.Server);
    }
    const auto all = [&] {
        return std::all_of(idlers.begin(), idlers.end(),
                           [](const auto& bot) { return bot->PlayerId() >= 0 || bot->LastDisconnect().has_value(); });
    };
    while (!all() && Clock::now() - start < 20s) {
        PumpAll(idlers);
        std::this_thread::sleep_for(5ms);
    }
    const auto accepted = std::count_if(idlers.begin(), idlers.end(), [](const auto& bot) { return bot->PlayerId() >= 0; });
    std::printf("idle connections: %zu opened from %zu addresses, %td finished the key exchange and got an id in %.1f s"
                " (keep-alives %s)\n",
                count, (count + perAddress - 1) / perAddress, accepted, SecondsSince(start), keepAlives ? "on" : "off");
    Tally tally;
    while (Clock::now() - start < std::chrono::seconds(seconds)) {
        PumpAll(idlers);
        tally.Add(VisitAsPlayer(target, login), SecondsSince(start));
        for (int i = 0; i < 10; ++i) {
            PumpAll(idlers);
            std::this_thread::sleep_for(50ms);
        }
    }
    PumpAll(idlers);
    const auto still = std::count_if(idlers.begin(), idlers.end(), [](const auto& bot) { return bot->IsConnected(); });
    std::printf("idle connections still open at the end: %td\n", still);
    tally.Print();
    return 0;
}

int WrongPasswordsDrill(Target target, std::size_t addresses, int each)
{
    std::mt19937 random(std::random_device{}());
    // The owner's device keeps its secret, as the game client does beside its known servers.
    const std::filesystem::path device =
        std::filesystem::temp_directory_path() / ("attack_drills." + std::to_string(random()) + ".device_key");
    const Target attackers = target;
    target.Link.DeviceSecretFile = device;
    const auto owner = RegisterPlayer(target, random, "Owner");
    if (!owner) {
        return 1;
    }
    std::printf("wrong passwords for \"%s\": %d each from %zu addresses and from the owner's own\n",
                owner->UserName.c_str(), each, addresses);
    std::vector<std::unique_ptr<Bot::BotClient>> bots;
    for (std::size_t i = 0; i < addresses; ++i) {
        bots.push_back(std::make_unique<Bot::BotClient>(From(attackers, "127.30.0." + std::to_string(i + 1))));
        bots.back()->Connect(target.Server);
    }
    // And someone on the owner's own address (a shared network), with a device of their own.
    bots.push_back(std::make_unique<Bot::BotClient>(From(attackers, "127.0.0.1")));
    bots.back()->Connect(target.Server);
    int failed = 0;
    int blocked = 0;
    int other = 0;
    const auto start = Clock::now();
    for (auto& attacker : bots) {
        if (!attacker->WaitForPlayerId(Clock::now() + kPlayerPatience)) {
            ++other;
            continue;
        }
        for (int attempt = 0; attempt < each; ++attempt) {
            const Bot::SignInResult result = Bot::SignIn(
                *attacker, Request::LoginRequest{owner->UserName, RandomDigest(random)}, Clock::now() + kPlayerPatience);
            const std::string why = result.Failure.value_or(result.Profile ? "SIGNED IN" : "no answer");
            (why == "LOGIN_FAILED" ? failed : why == "TOO_MANY_LOGIN_ATTEMPTS" ? blocked : other) += 1;
        }
    }
    std::printf("attempts: %d refused as wrong, %d refused as too many, %d other, in %.1f s\n", failed, blocked, other,
                SecondsSince(start));
    Tally tally;
    std::printf("the owner's device from its own address:\n");
    tally.Add(VisitAsPlayer(target, owner), SecondsSince(start));
    std::printf("another device, with the right password, from the owner's address:\n");
    tally.Add(VisitAsPlayer(attackers, owner), SecondsSince(start));
    std::printf("the owner's device from a new address (127.0.0.77):\n");
    Target elsewhere = target;
    const auto visitElsewhere = [&] {
        Visit visit;
        Bot::BotClient player(From(elsewhere, "127.0.0.77"));
        const auto begun = Clock::now();
        player.Connect(elsewhere.Server);
        if (player.WaitForPlayerId(begun + kPlayerPatience)) {
            visit.Connected = SecondsSince(begun);
            const auto result = Bot::SignIn(player, *owner, Clock::now() + kPlayerPatience);
            if (result.Profile) {
                visit.SignedIn = SecondsSince(begun);
            } else {
                visit.Failure = result.Failure.value_or("no answer");
            }
        }
        return visit;
    };
    tally.Add(visitElsewhere(), SecondsSince(start));
    tally.Print();
    std::error_code ignored;
    std::filesystem::remove(device, ignored);
    return 0;
}

struct LogSize {
    std::uintmax_t Bytes = 0;
    std::size_t Lines = 0;
};

LogSize MeasureLog(const std::string& path)
{
    LogSize size;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        size.Bytes += line.size() + 1;
        ++size.Lines;
    }
    return size;
}

int SignInFloodDrill(const Target& target, std::size_t addresses, int seconds, const std::string& logPath)
{
    std::mt19937 random(std::random_device{}());
    const auto login = RegisterPlayer(target, random, "Player");
    if (!login) {
        return 1;
    }
    const LogSize logBefore = logPath.empty() ? LogSize{} : MeasureLog(logPath);
    std::vector<std::unique_ptr<Bot::BotClient>> flooders;
    std::vector<bool> waiting(addresses, false);
    for (std::size_t i = 0; i < addresses; ++i) {
        flooders.push_back(std::make_unique<Bot::BotClient>(From(target, "127.40.0." + std::to_string(i + 1))));
        flooders.back()->Connect(target.Server);
    }
    std::printf("sign-in flood: random names, wrong passwords, from %zu addresses for %d s\n", addresses, seconds);
    std::uint64_t sent = 0;
    std::uint64_t answered = 0;
    std::uint64_t reconnects = 0;
    Tally tally;
    const auto start = Clock::now();
    auto nextVisit = start + 2s;
    while (Clock::now() - start < std::chrono::seconds(seconds)) {
        for (std::size_t i = 0; i < flooders.size(); ++i) {
            Bot::BotClient& bot = *flooders[i];
            if (bot.LastDisconnect()) {
                bot.Connect(target.Server);
                waiting[i] = false;
                ++reconnects;
                continue;
            }
            if (bot.PlayerId() < 0) {
                bot.Poll();
                continue;
            }
            if (waiting[i]) {
                if (auto answer = bot.NextAnswer(Clock::now())) {
                    waiting[i] = false;
                    ++answered;
                    const auto* failure = std::get_if<Response::FailedOperationResponse>(&*answer);
                    if (failure != nullptr && failure->Error == "TOO_MANY_LOGIN_ATTEMPTS") {
                        bot.Connect(target.Server); // a new connection starts a new budget
                        ++reconnects;
                    }
                }
                continue;
            }
            bot.Send(Request::LoginRequest{RandomName(random, "Rnd"), RandomDigest(random)});
            waiting[i] = true;
            ++sent;
        }
        if (Clock::now() >= nextVisit) {
            tally.Add(VisitAsPlayer(target, login), SecondsSince(start));
            nextVisit = Clock::now() + 3s;
        }
        std::this_thread::sleep_for(1ms);
    }
    const double elapsed = SecondsSince(start);
    std::printf("flood: %llu sign-ins sent, %llu answered, %llu reconnects in %.1f s\n",
                static_cast<unsigned long long>(sent), static_cast<unsigned long long>(answered),
                static_cast<unsigned long long>(reconnects), elapsed);
    if (!logPath.empty()) {
        const LogSize logAfter = MeasureLog(logPath);
        const double minutes = elapsed / 60;
        std::printf("server log: +%zu lines, +%.3f MB in %.1f s: %.0f lines and %.3f MB a minute\n",
                    logAfter.Lines - logBefore.Lines, static_cast<double>(logAfter.Bytes - logBefore.Bytes) / 1e6,
                    elapsed, static_cast<double>(logAfter.Lines - logBefore.Lines) / minutes,
                    static_cast<double>(logAfter.Bytes - logBefore.Bytes) / 1e6 / minutes);
    }
    tally.Print();
    return 0;
}

} // namespace

} // namespace Tazmerin::Bench

int main(int argc, char** argv)
{
    using namespace Tazmerin::Bench;
    CLI::App app{"Attack drills against a game server on loopback"};
    app.require_subcommand(1);
    std::string server = "127.0.0.1:7777";
    std::string serverKey;
    std::string connectionKey{Tazmerin::Net::kDefaultConnectionKey};
    app.add_option("--server", server, "HOST:PORT of the game server")->capture_default_str();
    app.add_option("--server-key", serverKey, "the server's public key (64 hexadecimal digits)")->required();
    app.add_option("--key", connectionKey, "the connection key")->capture_default_str();

    double rate = 10000;
    std::size_t addresses = 0;
    int seconds = 30;
    std::size_t count = 1000;
    std::size_t perAddress = 4;
    bool keepAlives = false;
    bool forged = false;
    int each = 5;
    std::string logPath;
    auto* flood = app.add_subcommand("connect-flood", "connects never completed, from many addresses");
    flood->add_option("--rate", rate, "connects a second")->capture_default_str();
    flood->add_option("--addresses", addresses, "source addresses (default 1000)");
    flood->add_option("--seconds", seconds, "how long")->capture_default_str();
    flood->add_flag("--forged", forged, "send from the players' own address, 127.0.0.1 (with --addresses ports)");
    auto* idle = app.add_subcommand("idle-handshakes", "connections that finish the key exchange and idle");
    idle->add_option("--count", count, "connections")->capture_default_str();
    idle->add_option("--per-address", perAddress, "connections from each address")->capture_default_str();
    idle->add_option("--seconds", seconds, "how long")->capture_default_str();
    idle->add_flag("--keep-alives", keepAlives, "let the idle connections send the transport's keep-alives");
    auto* wrong = app.add_subcommand("wrong-passwords", "wrong passwords for one name from many addresses");
    wrong->add_option("--addresses", addresses, "source addresses (default 21)");
    wrong->add_option("--each", each, "attempts from each address")->capture_default_str();
    auto* signins = app.add_subcommand("signin-flood", "random names with wrong passwords from many addresses");
    signins->add_option("--addresses", addresses, "source addresses (default 64)");
    signins->add_option("--seconds", seconds, "how long")->capture_default_str();
    signins->add_option("--log", logPath, "the server's log file, to measure its growth");
    CLI11_PARSE(app, argc, argv);

    Target target;
    const auto parsed = Tazmerin::Bot::ParseServerAddress(server);
    if (!parsed) {
        std::fprintf(stderr, "attack_drills: --server must be HOST:PORT\n");
        return 2;
    }
    target.Server = *parsed;
    target.Link.ServerKey = serverKey;
    target.Link.ConnectionKey = connectionKey;
    try {
        if (*flood) {
            return ConnectFloodDrill(target, rate, addresses == 0 ? 1000 : addresses, seconds, forged);
        }
        if (*idle) {
            return IdleHandshakesDrill(target, count, perAddress, seconds, keepAlives);
        }
        if (*wrong) {
            return WrongPasswordsDrill(target, addresses == 0 ? 21 : addresses, each);
        }
        return SignInFloodDrill(target, addresses == 0 ? 64 : addresses, seconds, logPath);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "attack_drills: %s\n", error.what());
        return 1;
    }
}
