// The client's plain log of informational and error lines. Lines go to standard error unless a
// scope (a test, a file logger) redirects them with a `Log::ScopedSink`.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Tazmerin::Engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Sends every line to `sink` while it lives, then restores the previous sink. Scopes nest.
    class ScopedSink {
    public:
        explicit ScopedSink(Sink sink);
        ~ScopedSink();
        ScopedSink(const ScopedSink&) = delete;
        ScopedSink& operator=(const ScopedSink&) = delete;

    private:
        Sink _previous;
    };
};

} // namespace Tazmerin::Engine
