// A program the benchmarks start and watch: its standard output read line by line without
// blocking, its exit code, a signal to stop it; and the wait for a started tazmerin-server to
// print its key and ports.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Tazmerin::Bench {

class ChildProcess {
public:
    using Clock = std::chrono::steady_clock;

    // Standard error goes to `errorFile` when one is named, else with the output.
    explicit ChildProcess(const std::vector<std::string>& arguments, const std::string& errorFile = {})
    {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe failed");
        }
        _pid = fork();
        if (_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            const int error = errorFile.empty() ? out[1] : open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(error, STDERR_FILENO);
            std::vector<char*> argv;
            for (const std::string& argument : arguments) {
                argv.push_back(const_cast<char*>(argument.c_str()));
            }
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            ::_exit(127);
        }
        close(out[1]);
        _out = out[0];
        fcntl(_out, F_SETFL, O_NONBLOCK);
        LastOutput = Clock::now();
    }
    ~ChildProcess()
    {
        if (!_exitCode) {
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
        }
        close(_out);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return _pid; }

    // Whole lines read since the last call.
    std::vector<std::string> ReadLines()
    {
        char buffer[4096];
        for (;;) {
            const ssize_t count = read(_out, buffer, sizeof buffer);
            if (count <= 0) {
                break;
            }
            _pending.append(buffer, static_cast<std::size_t>(count));
            LastOutput = Clock::now();
        }
        std::vector<std::string> lines;
        for (std::size_t newline = _pending.find('\n'); newline != std::string::npos; newline = _pending.find('\n')) {
            lines.push_back(_pending.substr(0, newline));
            _pending.erase(0, newline + 1);
        }
        return lines;
    }

    // The exit code once it has exited (128 + signal), else nothing.
    std::optional<int> Exited()
    {
        if (!_exitCode) {
            int status = 0;
            if (waitpid(_pid, &status, WNOHANG) == _pid) {
                _exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
        }
        return _exitCode;
    }

    void Stop(int signal) { kill(_pid, signal); }

    Clock::time_point LastOutput;

private:
    pid_t _pid = -1;
    int _out = -1;
    std::string _pending;
    std::optional<int> _exitCode;
};

// What a started server printed: its key and its ports.
struct ServerEndpoint {
    std::string Key;
    std::uint16_t UdpPort = 0;
    std::uint16_t HttpPort = 0;
};

// Reads the server's output until it has printed its key and ports; nothing when it has not
// within `timeout`.
inline std::optional<ServerEndpoint> AwaitServerStart(ChildProcess& server, std::chrono::seconds timeout)
{
    static const std::regex kKeyLine(R"(server-key ([0-9a-f]{64}))");
    static const std::regex kListening(R"(listening udp=(\d+) http=(\d+))");
    ServerEndpoint found;
    for (const auto until = ChildProcess::Clock::now() + timeout;
         (found.Key.empty() || found.UdpPort == 0) && ChildProcess::Clock::now() < until;) {
        for (const std::string& line : server.ReadLines()) {
            std::smatch match;
            if (std::regex_match(line, match, kKeyLine)) {
                found.Key = match[1];
            } else if (std::regex_match(line, match, kListening)) {
                found.UdpPort = static_cast<std::uint16_t>(std::stoi(match[1]));
                found.HttpPort = static_cast<std::uint16_t>(std::stoi(match[2]));
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (found.Key.empty() || found.UdpPort == 0) {
        return std::nullopt;
    }
    return found;
}

} // namespace Tazmerin::Bench
