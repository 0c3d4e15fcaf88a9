/*
 * Hands each line to the current sink or, when none is set, to standard error. One mutex covers
 * both the sink and the write, and it isn't recursive, so a sink must not log or create a
 * `ScopedSink` itself.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <mutex>

namespace Tazmerin::Engine {
namespace {

std::mutex& SinkMutex()
{
    // Built on first use, so logging works even during static initialisation.
    static std::mutex mutex;
    return mutex;
}

Log::Sink& CurrentSink()
{
    static Log::Sink sink;
    return sink;
}

const char* LevelName(LogLevel level)
{
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}

} // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message)
{
    std::lock_guard lock(SinkMutex());
    if (CurrentSink()) {
        CurrentSink()(level, message);
        return;
    }
    // The precision is passed because a `string_view` need not end in a zero byte.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
}

Log::ScopedSink::ScopedSink(Sink sink)
{
    std::lock_guard lock(SinkMutex());
    _previous = std::exchange(CurrentSink(), std::move(sink));
}

Log::ScopedSink::~ScopedSink()
{
    std::lock_guard lock(SinkMutex());
    // Nested scopes must end in reverse order, or an outer sink would be restored out of turn.
    CurrentSink() = std::move(_previous);
}

} // namespace Tazmerin::Engine
