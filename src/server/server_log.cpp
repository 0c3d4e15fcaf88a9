/*
 * Turns events into stamped lines and limits floods of them. ServerLog::Write filters by level,
 * stamps the line and hands it to the sink under a lock; LogFile appends lines to a descriptor
 * under a lock of its own. RepeatedLines and LineBudget stand in front of ServerLog without locks
 * and take the time from their caller. Both flush at the start of each Write, so a window that has
 * passed is summed up before the new line is judged.
 */
#include "server/server_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <stdexcept>

namespace Tazmerin::Server {

namespace {

std::string Timestamp()
{
    using namespace std::chrono;
    // Seconds and milliseconds come from this one reading, so they cannot disagree across a
    // second's edge: 1500 ms after the epoch gives 1970-01-01T00:00:01.500Z.
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + length, sizeof text - length, ".%03dZ", static_cast<int>(millis));
    return text;
}

} // namespace

ServerLog::ServerLog(Sink sink, Level least) : _sink(std::move(sink)), _least(least)
{
    // Calling an empty std::function throws, so a log made without a sink gets this one.
    if (!_sink) {
        _sink = [](std::string_view line) {
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fputc('\n', stderr);
            std::fflush(stderr);
        };
    }
}

namespace {

// The byte length of a C1 control or a direction mark starting at `at`, or 0: U+0080..U+009F,
// U+061C, U+200E, U+200F, U+202A..U+202E and U+2066..U+2069, in UTF-8.
std::size_t HiddenMarkLength(std::string_view text, std::size_t at)
{
    // Reads past the end give 0, which matches no mark byte, so a sequence cut off at the end of
    // the text counts as no mark.
    const auto byte = [&](std::size_t i) { return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0; };
    if (byte(0) == 0xC2 && byte(1) >= 0x80 && byte(1) <= 0x9F) {
        return 2;
    }
    if (byte(0) == 0xD8 && byte(1) == 0x9C) {
        return 2;
    }
    if (byte(0) == 0xE2 && byte(1) == 0x80 &&
        (byte(2) == 0x8E || byte(2) == 0x8F || (byte(2) >= 0xAA && byte(2) <= 0xAE))) {
        return 3;
    }
    if (byte(0) == 0xE2 && byte(1) == 0x81 && byte(2) >= 0xA6 && byte(2) <= 0xA9) {
        return 3;
    }
    return 0;
}

} // namespace

std::string ServerLog::Printable(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            out += '?';
            ++i;
        } else if (const std::size_t mark = HiddenMarkLength(text, i); mark > 0) {
            out += '?';
            // Skips the whole sequence, so the three bytes E2 80 8E (U+200E) become a single '?'.
            i += mark;
        } else {
            out += text[i];
            ++i;
        }
    }
    return out;
}

void RepeatedLines::Write(ServerLog::Level level, const std::string& text, TimePoint now)
{
    Flush(now);
    const auto found = _kinds.find(text);
    if (found != _kinds.end()) {
        ++found->second.More;
        return;
    }
    // Checked after the lookup, so kinds already open go on being counted when the map is full;
    // only a 65th kind lands in the overflow.
    if (_kinds.size() >= kMaxKinds) {
        if (_overflow.More++ == 0) {
            _overflow.Since = now;
        }
        // The highest level wins, so one error among the uncounted kinds lifts their summary to
        // Error.
        _overflow.Level = std::max(_overflow.Level, level);
        return;
    }
    _log.Write(level, text);
    _kinds.emplace(text, Kind{level, now, 0});
}

void RepeatedLines::Flush(TimePoint now)
{
    for (auto kind = _kinds.begin(); kind != _kinds.end();) {
        // Measured from the first line and not moved by repeats, so an unbroken flood still gets
        // its summary once per window.
        if (now - kind->second.Since < _window) {
            ++kind;
            continue;
        }
        Summarize(kind->first, kind->second);
        kind = _kinds.erase(kind);
    }
    if (_overflow.More > 0 && now - _overflow.Since >= _window) {
        _log.Write(_overflow.Level, "... and " + std::to_string(_overflow.More) + " more lines, each of another kind, in the last " +
                                        std::to_string(_window.count()) + " s");
        _overflow = {};
    }
}

void RepeatedLines::Summarize(const std::string& text, const Kind& kind)
{
    if (kind.More > 0) {
        _log.Write(kind.Level, text + " ... and " + std::to_string(kind.More) + " more like it in the last " +
                                   std::to_string(_window.count()) + " s");
    }
}

void LineBudget::Write(const std::string& kind, ServerLog::Level level, std::string_view text, TimePoint now)
{
    Flush(now);
    // An open window is kept as it is; only a new kind starts from zero. With a budget of 3, ten
    // lines of one kind in a window give 3 written and 7 counted.
    auto [window, added] = _kinds.try_emplace(kind, Window{level, now, 0, 0});
    if (window->second.Written < _perWindow) {
        ++window->second.Written;
        _log.Write(level, text);
        return;
    }
    ++window->second.More;
    ++_leftOut;
}

void LineBudget::Flush(TimePoint now)
{
    for (auto kind = _kinds.begin(); kind != _kinds.end();) {
        if (now - kind->second.Since < _window) {
            ++kind;
            continue;
        }
        if (kind->second.More > 0) {
            _log.Write(kind->second.Level, "... " + std::to_string(kind->second.More) + " more \"" + kind->first +
                                               "\" lines in the last " + std::to_string(_window.count()) + " s");
        }
        kind = _kinds.erase(kind);
    }
}

std::optional<ServerLog::Level> ServerLog::ParseLevel(std::string_view name)
{
    if (name == "debug") {
        return Level::Debug;
    }
    if (name == "info") {
        return Level::Info;
    }
    if (name == "error") {
        return Level::Error;
    }
    return std::nullopt;
}

void ServerLog::Write(Level level, std::string_view text)
{
    if (!Shows(level)) {
        return;
    }
    std::string line = Timestamp();
    // The labels are equally wide, so the texts line up.
    line += level == Level::Debug ? " DEBUG " : level == Level::Info ? " INFO  " : " ERROR ";
    line += text;
    // Sinks run one call at a time. The mutex is not recursive, so a sink must not write to this
    // same log.
    std::lock_guard lock(_mutex);
    _sink(line);
}

namespace {

int OpenForAppending(const std::string& path)
{
    return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0640);
}

} // namespace

// The descriptor is opened from _path, since the parameter has been moved from; this relies on
// _path being declared before _fd.
LogFile::LogFile(std::string path) : _path(std::move(path)), _fd(OpenForAppending(_path))
{
    if (_fd < 0) {
        throw std::runtime_error("cannot open the log file " + _path + ": " + std::strerror(errno));
    }
}

LogFile::~LogFile() { ::close(_fd); }

void LogFile::Write(std::string_view line)
{
    std::string text(line);
    text += '\n';
    std::lock_guard lock(_mutex);
    // One write per line: with O_APPEND, lines of two processes on one file never interleave.
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(_fd, text.data() + written, text.size() - written);
        // A signal interrupted the call before it wrote anything, so the same bytes are tried
        // again.
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return; // a full disk loses log lines, never the server
        }
        written += static_cast<std::size_t>(count);
    }
}

bool LogFile::Reopen(std::string& error)
{
    // Opened before the old descriptor is closed, so a failure leaves _fd usable.
    const int fd = OpenForAppending(_path);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // Keeps Write from using the descriptor between its closing and the swap.
    std::lock_guard lock(_mutex);
    ::close(_fd);
    _fd = fd;
    return true;
}

} // namespace Tazmerin::Server
