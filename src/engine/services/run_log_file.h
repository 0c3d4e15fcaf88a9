// The client's log on disk, for the last two runs only: at start the previous run's file becomes
// "client.log.1" (the one before it goes) and this run's lines go to "client.log", each stamped
// with its UTC time, up to a size cap, so that the folder never grows. A player can send the two
// files with a report of what went wrong.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/services/log.h"

namespace Tazmerin::Engine {

class RunLogFile {
public:
    static constexpr std::uintmax_t kMaxBytes = 1024 * 1024;
    static constexpr const char* kFileName = "client.log";

    // Makes `folder` (0700) and opens its client.log (0600) after moving the previous one
    // aside. When that fails the file stays closed and Error() says why; the run goes on.
    explicit RunLogFile(std::filesystem::path folder, std::uintmax_t maxBytes = kMaxBytes);
    ~RunLogFile();
    RunLogFile(const RunLogFile&) = delete;
    RunLogFile& operator=(const RunLogFile&) = delete;

    bool IsOpen() const { return _file != nullptr; }
    const std::string& Error() const { return _error; }
    const std::filesystem::path& Path() const { return _path; }

    // One line; past the cap a last line says so and the rest of the run is not written. Calls
    // must not overlap (Log serialises its sink's calls).
    void Write(LogLevel level, std::string_view line);

private:
    std::filesystem::path _path;
    std::uintmax_t _maxBytes;
    std::uintmax_t _written = 0;
    bool _full = false;
    std::FILE* _file = nullptr;
    std::string _error;
};

// Installs a Log sink that writes every line to stderr and to `file` for as long as it lives,
// then puts the previous sink back.
class ScopedLogToFile {
public:
    explicit ScopedLogToFile(RunLogFile& file);
    ~ScopedLogToFile();
    ScopedLogToFile(const ScopedLogToFile&) = delete;
    ScopedLogToFile& operator=(const ScopedLogToFile&) = delete;

private:
    LogSink _previous;
};

} // namespace Tazmerin::Engine
