// A Redis server of the test's own: redis-server from PATH on a free port of 127.0.0.1, with no
// persistence, its folder removed and the process stopped when the test ends. A machine without
// redis-server has no instance; the test skips, saying so (tools/install-deps installs it).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace Tazmerin::Testing {

class RedisInstance {
public:
    static constexpr const char* kMissing =
        "redis-server is not installed: the tests of several servers sharing a directory need it "
        "(tools/install-deps installs it)";

    // The redis-server on PATH, if any.
    static std::optional<std::string> Program()
    {
        const char* path = std::getenv("PATH");
        std::istringstream folders(path != nullptr ? path : "/usr/bin:/usr/sbin");
        std::string folder;
        while (std::getline(folders, folder, ':')) {
            const std::filesystem::path candidate = std::filesystem::path(folder) / "redis-server";
            if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) {
                return candidate.string();
            }
        }
        return std::nullopt;
    }

    // Starts it and waits until it accepts connections; throws when it does not. `extra` are
    // further arguments (--requirepass P); a `requestedPort` of 0 takes a free one.
    explicit RedisInstance(const std::string& program, std::vector<std::string> extra = {},
                           std::uint16_t requestedPort = 0)
        : port(requestedPort != 0 ? requestedPort : FreePort())
    {
        std::vector<std::string> arguments = {program,      "--port", std::to_string(port), "--bind",
                                              "127.0.0.1",  "--save", "",                   "--appendonly",
                                              "no",         "--dir",  _folder.Path().string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        _process = std::make_unique<ChildProcess>(arguments);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < deadline) {
            const auto line = _process->ReadLine(std::chrono::seconds(1));
            if (line && line->find("Ready to accept connections") != std::string::npos) {
                return;
            }
        }
        throw std::runtime_error("redis-server did not start on port " + std::to_string(port) + ": " +
                                 _process->Stdout() + _process->Stderr());
    }

    ~RedisInstance()
    {
        _process->Signal(SIGTERM);
        _process->Wait(std::chrono::seconds(10));
    }

    RedisInstance(const RedisInstance&) = delete;
    RedisInstance& operator=(const RedisInstance&) = delete;

    std::string Url() const { return "redis://127.0.0.1:" + std::to_string(port); }
    // Stops it at once, as a crash would (SIGKILL).
    void Kill()
    {
        _process->Signal(SIGKILL);
        _process->Wait(std::chrono::seconds(10));
    }

    std::uint16_t port;

private:
    // A port the kernel just gave out and nobody holds: what redis-server then binds.
    static std::uint16_t FreePort()
    {
        const int probe = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (probe < 0 || bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            if (probe >= 0) {
                close(probe);
            }
            throw std::runtime_error("no free port for redis-server");
        }
        close(probe);
        return ntohs(address.sin_port);
    }

    TempDir _folder;
    std::unique_ptr<ChildProcess> _process;
};

} // namespace Tazmerin::Testing
