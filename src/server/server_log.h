// The server's log: one line per event, stamped with the UTC time to the millisecond. Safe to
// write from any thread (the HTTP listener logs from its own).
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace Tazmerin::Server {

class ServerLog {
public:
    enum class Level { Info, Error };
    using Sink = std::function<void(std::string_view line)>;

    // Lines go to `sink`; by default to stderr.
    explicit ServerLog(Sink sink = {});

    void Info(std::string_view text) { Write(Level::Info, text); }
    void Error(std::string_view text) { Write(Level::Error, text); }
    void Write(Level level, std::string_view text);

    // Outside text (paths, names) with control characters (C0, DEL and C1) and the
    // direction-changing marks shown as '?', so that it can neither forge or break log lines
    // nor make a line read otherwise than it is stored.
    static std::string Printable(std::string_view text);

private:
    std::mutex _mutex;
    Sink _sink;
};

// Keeps a flood of one line from flooding the log: the first of a kind is written, the same
// line again within the window is only counted, and once the window has passed one line tells
// how many more there were ("... and 4899 more like it in the last 10 s"). Main thread.
class RepeatedLines {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    explicit RepeatedLines(ServerLog& log, std::chrono::seconds window = std::chrono::seconds(10))
        : _log(log), _window(window)
    {
    }

    void Write(ServerLog::Level level, const std::string& text, TimePoint now);
    // Writes the counts of the windows that have passed; call it now and then.
    void Flush(TimePoint now);

private:
    struct Kind {
        ServerLog::Level Level = ServerLog::Level::Info;
        TimePoint Since;
        std::size_t More = 0;
    };
    static constexpr std::size_t kMaxKinds = 64;

    void Summarize(const std::string& text, const Kind& kind);

    ServerLog& _log;
    std::chrono::seconds _window;
    std::map<std::string, Kind> _kinds;
};

// Keeps lines that differ each time (one per connection, say) from flooding the log: within a
// window at most `perWindow` lines of one kind are written, the rest only counted, and once the
// window has passed one line tells how many were left out ("... 4899 more \"accepted\" lines
// in the last 10 s"). Main thread.
class LineBudget {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    LineBudget(ServerLog& log, std::size_t perWindow, std::chrono::seconds window = std::chrono::seconds(10))
        : _log(log), _perWindow(perWindow), _window(window)
    {
    }

    void Write(const std::string& kind, ServerLog::Level level, std::string_view text, TimePoint now);
    // Writes the counts of the windows that have passed; call it now and then.
    void Flush(TimePoint now);
    // Lines left out since the start.
    std::uint64_t LeftOut() const { return _leftOut; }

private:
    struct Window {
        ServerLog::Level Level = ServerLog::Level::Info;
        TimePoint Since;
        std::size_t Written = 0;
        std::size_t More = 0;
    };

    ServerLog& _log;
    std::size_t _perWindow;
    std::chrono::seconds _window;
    std::map<std::string, Window> _kinds;
    std::uint64_t _leftOut = 0;
};

} // namespace Tazmerin::Server
