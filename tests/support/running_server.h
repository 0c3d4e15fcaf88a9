// The built tazmerin-server as a child process on 127.0.0.1: it picks free ports (or the UDP port
// given), and the test reads them from its first line. Stopped with SIGTERM, or killed with the
// object.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdint>
#include <memory>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace Tazmerin::Testing {

class RunningServer {
public:
    static constexpr std::chrono::seconds kStartLimit{15};
    static constexpr std::chrono::seconds kExitLimit{15};

    // `program` is the server's path; a `requestedUdpPort` of 0 lets it choose.
    RunningServer(std::string program, std::string key, std::uint16_t requestedUdpPort = 0,
                  std::vector<std::string> extra = {})
    {
        std::vector<std::string> arguments = {std::move(program), "--port", std::to_string(requestedUdpPort), "--http-port", "0",
                                              "--key", std::move(key)};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        process = std::make_unique<ChildProcess>(arguments);
        const auto line = process->ReadLine(kStartLimit);
        std::smatch match;
        static const std::regex kListening(R"(listening udp=(\d+) http=(\d+))");
        if (!line || !std::regex_match(*line, match, kListening)) {
            throw std::runtime_error("the server did not report its ports; stderr: " + process->Stderr());
        }
        udpPort = static_cast<std::uint16_t>(std::stoi(match[1]));
        httpPort = static_cast<std::uint16_t>(std::stoi(match[2]));
    }

    // Asks it to shut down (it tells its clients, which hear it while they keep running).
    void RequestStop() { process->Signal(SIGTERM); }
    // Its exit code, or nothing when it did not exit in time.
    std::optional<int> WaitForExit() { return process->Wait(kExitLimit); }

    std::string HttpUrl(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(httpPort) + path; }

    std::unique_ptr<ChildProcess> process;
    std::uint16_t udpPort = 0;
    std::uint16_t httpPort = 0;
};

} // namespace Tazmerin::Testing
