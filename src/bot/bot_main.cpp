// tazmerin-bot: a headless client of the game server. `probe` connects, waits for the player id
// and prints "id N" (exit 0), "rejected" (exit 2) or "unreachable" (exit 3).
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>

#include "bot/bot_client.h"
#include "net/transport/connection_key.h"

namespace {

constexpr int kExitRejected = 2;
constexpr int kExitUnreachable = 3;

int RunProbe(const Tazmerin::Bot::ServerAddress& server, const std::string& key, double timeoutSeconds)
{
    const auto timeout = std::chrono::milliseconds(static_cast<long long>(timeoutSeconds * 1000));
    const auto result = Tazmerin::Bot::Probe(server, key, timeout);
    switch (result.Outcome) {
    case Tazmerin::Bot::ProbeOutcome::Assigned:
        std::printf("id %d\n", result.PlayerId);
        return 0;
    case Tazmerin::Bot::ProbeOutcome::Rejected:
        std::printf("rejected\n");
        return kExitRejected;
    case Tazmerin::Bot::ProbeOutcome::Unreachable:
        std::printf("unreachable\n");
        std::fprintf(stderr, "tazmerin-bot: %s\n", result.Detail.c_str());
        return kExitUnreachable;
    }
    return kExitUnreachable;
}

} // namespace

int main(int argc, char** argv)
{
    CLI::App app{"Tazmerin headless client: probes and, later, plays on a game server.", "tazmerin-bot"};
    std::string serverText = "localhost:7777";
    std::string key{Tazmerin::Net::kDefaultConnectionKey};
    double timeoutSeconds = 5.0;
    app.add_option("--server", serverText, "game server as HOST:PORT")->capture_default_str();
    app.add_option("--key", key, "connection key to present")->capture_default_str();
    app.add_option("--timeout", timeoutSeconds, "seconds to wait for the connection, and again for the id")
        ->check(CLI::Range(0.1, 60.0))
        ->capture_default_str();
    app.require_subcommand(1);
    auto* probe = app.add_subcommand("probe", "connect, print the assigned player id, and leave");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error);
    }
    const auto server = Tazmerin::Bot::ParseServerAddress(serverText);
    if (!server) {
        std::fprintf(stderr, "tazmerin-bot: --server must be HOST:PORT with a port from 1 to 65535, not \"%s\"\n",
                     serverText.c_str());
        return 1;
    }
    if (probe->parsed()) {
        return RunProbe(*server, key, timeoutSeconds);
    }
    return 1;
}
