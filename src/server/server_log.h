// The server's log: one line per event, stamped with the UTC time to the millisecond. Safe to
// write from any thread (the HTTP listener logs from its own).
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace Tazmerin::Server {

class ServerLog {
public:
    // In order of importance: a line below the log's least level is dropped.
    enum class Level { Debug, Info, Error };
    using Sink = std::function<void(std::string_view line)>;

    // Lines of `least` and above go to `sink`; by default to stderr.
    explicit ServerLog(Sink sink = {}, Level least = Level::Info);

    void Debug(std::string_view text) { Write(Level::Debug, text); }
    void Info(std::string_view text) { Write(Level::Info, text); }
    void Error(std::string_view text) { Write(Level::Error, text); }
    void Write(Level level, std::string_view text);
    bool Shows(Level level) const { return level >= _least; }

    // "debug", "info" or "error" as a level; nothing for another word.
    static std::optional<Level> ParseLevel(std::string_view name);

    // Outside text (paths, names) with control characters (C0, DEL and C1) and the
    // direction-changing marks shown as '?', so that it can neither forge or break log lines
    // nor make a line read otherwise than it is stored.
    static std::string Printable(std::string_view text);

private:
    std::mutex _mutex;
    Sink _sink;
    Level _least;
};

// The log file an operator names: lines are appended, and Reopen() closes and opens the path
// again, so that a log rotated away (renamed, then SIGHUP) goes on in a new file of that name.
// Safe from any thread.
class LogFile {
public:
    // Opens (creating, mode 0640) `path` for appending; throws std::runtime_error when it cannot.
    explicit LogFile(std::string path);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    void Write(std::string_view line);
    // False, with the reason in `error`, when the path cannot be opened: the old file is kept.
    bool Reopen(std::string& error);
    const std::string& Path() const { return _path; }

private:
    std::mutex _mutex;
    std::string _path;
    int _fd = -1;
};

// Keeps a flood of one line from flooding the log: the first of a kind is written, the same
// line again within the window is only counted, and once the window has passed one line tells
// how many more there were ("... and 4899 more like it in the last 10 s"). Lines that differ
// each time (a made-up account name in each) are bounded too: beyond kMaxKinds kinds open at
// once, new ones are only counted, and told in one line once their window has passed. Main
// thread.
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
    // Lines of kinds beyond kMaxKinds, counted only.
    Kind _overflow;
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
