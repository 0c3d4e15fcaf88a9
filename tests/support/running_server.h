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
    explicit RunningServer(std::vector<std::string> extra = {})
    {
        std::vector<std::string> arguments = {TAZMERIN_SERVER_PROGRAM, "--port", "0", "--http-port", "0", "--key",
                                              kServerKey, "--db", DatabasePath()};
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

    std::string DatabasePath() const { return data / "accounts.db"; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(udpPort); }

    TempDir data;
    std::unique_ptr<ChildProcess> process;
    std::uint16_t udpPort = 0;
    std::uint16_t httpPort = 0;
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
