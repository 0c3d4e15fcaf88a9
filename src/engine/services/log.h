// The client's plain log of informational and error lines. Lines go to stderr unless a sink
// is installed (the application may add a file; tests capture lines to check them).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Tazmerin::Engine {

enum class LogLevel { Info, Error };

using LogSink = std::function<void(LogLevel level, std::string_view line)>;

// Callable from any thread; sink calls are serialised.
class Log {
public:
    static void Info(std::string_view line);
    static void Error(std::string_view line);

    // Installs `sink` (an empty one restores stderr) and returns the one it replaces.
    static LogSink SetSink(LogSink sink);
    // What the default sink does: the line on stderr, "error: " before an error.
    static void WriteToStderr(LogLevel level, std::string_view line);
};

// Collects every line logged while it lives, then puts the previous sink back.
class ScopedLogCapture {
public:
    struct Line {
        LogLevel Level;
        std::string Text;
    };

    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    std::vector<Line> Lines() const;
    // Whether an error line containing `fragment` was logged.
    bool HasError(std::string_view fragment) const;
    // The whole capture as one text, for checking that something was never logged.
    std::string Text() const;

private:
    struct State;
    std::shared_ptr<State> _state;
    LogSink _previous;
};

} // namespace Tazmerin::Engine
