/*
 * Sends each log line to one process-wide sink, or to stderr while none is installed. A single
 * mutex guards both the sink and the calls to it, so lines from different threads do not
 * interleave. ScopedLogCapture builds on this by swapping in a sink that stores lines and
 * restoring the former one when it ends.
 */
#include "engine/services/log.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>

namespace Tazmerin::Engine {
namespace {

std::mutex& SinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

LogSink& CurrentSink()
{
    static LogSink sink;
    return sink;
}

void Write(LogLevel level, std::string_view line)
{
    // The lock is held while the sink runs and is not recursive, so a sink must not log or call
    // SetSink itself: it would deadlock.
    std::lock_guard lock(SinkMutex());
    if (CurrentSink()) {
        CurrentSink()(level, line);
        return;
    }
    Log::WriteToStderr(level, line);
}

} // namespace

void Log::WriteToStderr(LogLevel level, std::string_view line)
{
    const char* prefix = level == LogLevel::Error ? "error: " : "";
    // A string_view need not end in a null byte, hence the explicit length.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
}

void Log::Info(std::string_view line) { Write(LogLevel::Info, line); }

void Log::Error(std::string_view line) { Write(LogLevel::Error, line); }

LogSink Log::SetSink(LogSink sink)
{
    std::lock_guard lock(SinkMutex());
    return std::exchange(CurrentSink(), std::move(sink));
}

struct ScopedLogCapture::State {
    mutable std::mutex Mutex;
    std::vector<Line> Lines;
};

ScopedLogCapture::ScopedLogCapture() : _state(std::make_shared<State>())
{
    // The sink shares ownership of the state, so a copy of it that outlives the capture still
    // writes to valid memory.
    _previous = Log::SetSink([state = _state](LogLevel level, std::string_view line) {
        std::lock_guard lock(state->Mutex);
        state->Lines.push_back({level, std::string(line)});
    });
}

// Nested captures must end in reverse order of their start, because each one puts back the sink it
// found.
ScopedLogCapture::~ScopedLogCapture() { Log::SetSink(std::move(_previous)); }

std::vector<ScopedLogCapture::Line> ScopedLogCapture::Lines() const
{
    std::lock_guard lock(_state->Mutex);
    return _state->Lines;
}

bool ScopedLogCapture::HasError(std::string_view fragment) const
{
    for (const auto& line : Lines()) {
        if (line.Level == LogLevel::Error && line.Text.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::string ScopedLogCapture::Text() const
{
    std::string text;
    for (const auto& line : Lines()) {
        text += line.Text;
        text += '\n';
    }
    return text;
}

} // namespace Tazmerin::Engine
