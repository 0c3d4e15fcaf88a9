// The built tazmerin-server and tazmerin-bot as end-to-end tests run them: a server on free
// ports of 127.0.0.1 (or a UDP port given, to restart on the same one) with its database in a
// folder of its own, and bot runs with their output. The programs' paths come from
// TAZMERIN_SERVER_PROGRAM and TAZMERIN_BOT_PROGRAM.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdint>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace Tazmerin::Testing {

inline constexpr const char* kServerKey = "TESTKEYS42";
inline constexpr std::chrono::seconds kProcessStartLimit{15};
inline constexpr std::chrono::seconds kProcessExitLimit{15};

class RunningServer {
public:
    static constexpr std::chrono::seconds kStartLimit = kProcessStartLimit;
    static constexpr std::chrono::seconds kExitLimit = kProcessExitLimit;

    // `database` names the file of an earlier server to go on with; by default a new one.
    explicit RunningServer(std::vector<std::string> extra = {}, std::string database = {})
        : RunningServer(TAZMERIN_SERVER_PROGRAM, kServerKey, 0, std::move(extra), std::move(database))
    {
    }

    // `program` is the server's path; a `requestedUdpPort` of 0 lets it choose.
    RunningServer(std::string program, std::string key, std::uint16_t requestedUdpPort = 0,
                  std::vector<std::string> extra = {}, std::string database = {})
        : RunningServer(Place{.udpPort = requestedUdpPort}, std::move(program), std::move(key), std::move(extra),
                        std::move(database))
    {
    }

    // Where a server listens: the address it binds and the ports it asks for (0: free ones).
    struct Place {
        std::string host = "127.0.0.1";
        std::uint16_t udpPort = 0;
        std::uint16_t httpPort = 0;
    };

    RunningServer(Place place, std::string program, std::string key, std::vector<std::string> extra = {},
                  std::string database = {})
        : _host(place.host), _database(database.empty() ? (data / "accounts.db").string() : std::move(database))
    {
        std::vector<std::string> arguments = {std::move(program), "--port",   std::to_string(place.udpPort),
                                              "--http-port",      std::to_string(place.httpPort),
                                              "--key",            std::move(key),
                                              "--db",             _database};
        if (_host != "127.0.0.1") {
            arguments.insert(arguments.end(), {"--bind", _host});
        }
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        process = std::make_unique<ChildProcess>(arguments);
        const auto keyLine = process->ReadLine(kStartLimit);
        static const std::regex kKey(R"(server-key ([0-9a-f]{64}))");
        std::smatch match;
        if (!keyLine || !std::regex_match(*keyLine, match, kKey)) {
            throw std::runtime_error("the server did not report its key; stderr: " + process->Stderr());
        }
        serverKey = match[1];
        const auto line = process->ReadLine(kStartLimit);
        static const std::regex kListening(R"(listening udp=(\d+) http=(\d+))");
        if (!line || !std::regex_match(*line, match, kListening)) {
            throw std::runtime_error("the server did not report its ports; stderr: " + process->Stderr());
        }
        udpPort = static_cast<std::uint16_t>(std::stoi(match[1]));
        httpPort = static_cast<std::uint16_t>(std::stoi(match[2]));
        StartedServerKeys()[Address()] = serverKey;
    }

    ~RunningServer() { StartedServerKeys().erase(Address()); }

    RunningServer(const RunningServer&) = delete;
    RunningServer& operator=(const RunningServer&) = delete;

    // The keys of the servers running now, by "127.0.0.1:port": RunBot gives a bot run the key
    // of the server it is pointed at, as a user who copied it from the server's output would.
    static std::map<std::string, std::string>& StartedServerKeys()
    {
        static std::map<std::string, std::string> keys;
        return keys;
    }

    const std::string& DatabasePath() const { return _database; }
    std::string Address() const { return _host + ":" + std::to_string(udpPort); }
    std::string HttpUrl(const std::string& path) const { return "http://" + _host + ":" + std::to_string(httpPort) + path; }
    // The bot's program pointed at this server, with the server's own public key (the bot's store
    // of remembered keys belongs to the machine's user, where a port used again by another
    // test's server holds another key) and the connection key, then `rest`.
    std::vector<std::string> BotCommand(std::vector<std::string> rest) const
    {
        std::vector<std::string> command = {TAZMERIN_BOT_PROGRAM, "--server",     Address(),
                                            "--server-key",       serverKey,      "--key",
                                            kServerKey};
        command.insert(command.end(), rest.begin(), rest.end());
        return command;
    }

    // Asks it to shut down (it tells its clients, which hear it while they keep running).
    void RequestStop() { process->Signal(SIGTERM); }
    // Its exit code, or nothing when it did not exit in time.
    std::optional<int> WaitForExit() { return process->Wait(kExitLimit); }

    TempDir data;
    std::unique_ptr<ChildProcess> process;
    std::uint16_t udpPort = 0;
    std::uint16_t httpPort = 0;
    std::string serverKey; // the public key it printed, in hexadecimal

private:
    std::string _host;
    std::string _database;
};

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the bot with `arguments`; pointed at a RunningServer, it is given that server's key, and
// otherwise a store of known keys of its own, so that no run reads or writes the user's store.
// Arguments that name a store of their own (--known-servers) are left as they are.
inline ProgramRun RunBot(std::vector<std::string> arguments)
{
    const auto given = [&](const char* flag) {
        return std::find(arguments.begin(), arguments.end(), std::string(flag)) != arguments.end();
    };
    const auto server = std::find(arguments.begin(), arguments.end(), std::string("--server"));
    const bool keyGiven = given("--server-key");
    const auto& keys = RunningServer::StartedServerKeys();
    const auto known = server != arguments.end() && server + 1 != arguments.end() ? keys.find(*(server + 1)) : keys.end();
    TempDir store;
    if (given("--known-servers")) {
        // the caller's own store
    } else if (!keyGiven && known != keys.end()) {
        arguments.insert(arguments.begin(), {"--server-key", known->second});
    } else {
        arguments.insert(arguments.begin(), {"--known-servers", (store / "known_servers").string()});
    }
    arguments.insert(arguments.begin(), TAZMERIN_BOT_PROGRAM);
    ChildProcess bot(arguments);
    const auto exitCode = bot.Wait(kProcessExitLimit);
    return {exitCode.value_or(-1), bot.Stdout(), bot.Stderr()};
}

} // namespace Tazmerin::Testing
