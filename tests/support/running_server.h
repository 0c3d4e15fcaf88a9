// The built tazmerin-server and tazmerin-bot as end-to-end tests run them: a server on free
// ports of 127.0.0.1 with its database in a folder of its own, and bot runs with their output.
// The programs' paths come from TAZMERIN_SERVER_PROGRAM and TAZMERIN_BOT_PROGRAM.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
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
    // `database` names the file of an earlier server to go on with; by default a new one.
    explicit RunningServer(std::vector<std::string> extra = {}, std::string database = {})
        : _database(database.empty() ? data / "accounts.db" : std::move(database))
    {
        std::vector<std::string> arguments = {TAZMERIN_SERVER_PROGRAM, "--port", "0", "--http-port", "0", "--key",
                                              kServerKey, "--db", _database};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        process = std::make_unique<ChildProcess>(arguments);
        const auto line = process->ReadLine(kProcessStartLimit);
        std::smatch match;
        static const std::regex kListening(R"(listening udp=(\d+) http=(\d+))");
        if (!line || !std::regex_match(*line, match, kListening)) {
            throw std::runtime_error("the server did not report its ports; stderr: " + process->Stderr());
        }
        udpPort = static_cast<std::uint16_t>(std::stoi(match[1]));
        httpPort = static_cast<std::uint16_t>(std::stoi(match[2]));
    }

    const std::string& DatabasePath() const { return _database; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(udpPort); }

    TempDir data;
    std::unique_ptr<ChildProcess> process;
    std::uint16_t udpPort = 0;
    std::uint16_t httpPort = 0;

private:
    std::string _database;
};

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline ProgramRun RunBot(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), TAZMERIN_BOT_PROGRAM);
    ChildProcess bot(arguments);
    const auto exitCode = bot.Wait(kProcessExitLimit);
    return {exitCode.value_or(-1), bot.Stdout(), bot.Stderr()};
}

} // namespace Tazmerin::Testing
