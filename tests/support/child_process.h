// Runs a built program as a child process for end-to-end tests: its stdout and stderr are
// collected through pipes, read with deadlines, and the child is killed if a test leaves it.
// Its standard input is empty, or a pipe the test writes lines to (`withInput`).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace Tazmerin::Testing {

class ChildProcess {
public:
    using Clock = std::chrono::steady_clock;

    explicit ChildProcess(const std::vector<std::string>& arguments, bool withInput = false)
    {
        int out[2];
        int err[2];
        int in[2] = {-1, -1};
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0 || (withInput && pipe2(in, O_CLOEXEC) != 0)) {
            throw std::runtime_error("pipe2 failed");
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        if (withInput) {
            posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        } else {
            posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        }
        std::vector<char*> argv;
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        close(err[1]);
        if (withInput) {
            close(in[0]);
            _in = in[1];
        }
        _out = out[0];
        _err = err[0];
        if (spawned != 0) {
            CloseInput();
            close(_out);
            close(_err);
            throw std::runtime_error("cannot start " + arguments.front());
        }
    }

    ~ChildProcess()
    {
        if (!_status) {
            kill(_pid, SIGKILL);
            int status = 0;
            waitpid(_pid, &status, 0);
        }
        CloseInput();
        close(_out);
        close(_err);
    }

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next whole line of stdout (without its newline), or nothing by the deadline or at exit.
    std::optional<std::string> ReadLine(std::chrono::milliseconds limit)
    {
        const auto deadline = Clock::now() + limit;
        for (;;) {
            if (const auto newline = _stdout.find('\n', _lineStart); newline != std::string::npos) {
                std::string line = _stdout.substr(_lineStart, newline - _lineStart);
                _lineStart = newline + 1;
                return line;
            }
            if (!ReadSome(deadline)) {
                return std::nullopt;
            }
        }
    }

    void Signal(int number) { kill(_pid, number); }

    // Writes one line to the child's standard input; false when it has none or it is gone.
    bool WriteLine(const std::string& line)
    {
        const std::string text = line + "\n";
        return _in >= 0 && write(_in, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }
    // Ends the child's standard input.
    void CloseInput()
    {
        if (_in >= 0) {
            close(_in);
            _in = -1;
        }
    }

    // Waits for the child to exit: its exit code, 128 + the signal that ended it, or nothing
    // when the deadline passes first.
    std::optional<int> Wait(std::chrono::milliseconds limit)
    {
        const auto deadline = Clock::now() + limit;
        // The pipes close when the child exits, after everything it wrote has been read.
        while (_outOpen || _errOpen) {
            if (!ReadSome(deadline) && (_outOpen || _errOpen)) {
                return std::nullopt;
            }
        }
        if (!_status) {
            int status = 0;
            waitpid(_pid, &status, 0);
            _status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return _status;
    }

    const std::string& Stdout() const { return _stdout; }
    const std::string& Stderr() const { return _stderr; }

private:
    // Reads what either pipe has; false when nothing came before the deadline or both closed.
    bool ReadSome(Clock::time_point deadline)
    {
        if (!_outOpen && !_errOpen) {
            return false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return false;
        }
        pollfd watched[2] = {{_outOpen ? _out : -1, POLLIN, 0}, {_errOpen ? _err : -1, POLLIN, 0}};
        if (poll(watched, 2, static_cast<int>(left)) <= 0) {
            return false;
        }
        Drain(watched[0], _out, _outOpen, _stdout);
        Drain(watched[1], _err, _errOpen, _stderr);
        return true;
    }

    static void Drain(const pollfd& watched, int fd, bool& open, std::string& into)
    {
        if (watched.revents == 0) {
            return;
        }
        char buffer[4096];
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count <= 0) {
            open = false;
            return;
        }
        into.append(buffer, static_cast<std::size_t>(count));
    }

    pid_t _pid = -1;
    int _in = -1;
    int _out = -1;
    int _err = -1;
    bool _outOpen = true;
    bool _errOpen = true;
    std::string _stdout;
    std::string _stderr;
    std::size_t _lineStart = 0;
    std::optional<int> _status;
};

} // namespace Tazmerin::Testing
