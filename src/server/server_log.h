// The server's log: one line per event, stamped with the UTC time to the millisecond. Safe to
// write from any thread (the HTTP listener logs from its own).
#pragma once

#include <cstdio>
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

    // Outside text (paths, names) with control characters shown as '?', so that it cannot
    // forge or break log lines.
    static std::string Printable(std::string_view text);

private:
    std::mutex _mutex;
    Sink _sink;
};

} // namespace Tazmerin::Server
