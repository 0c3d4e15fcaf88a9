/*
 * Sets up a size-capped log file in its constructor, then feeds it through a sink that a scoped
 * object installs. A setup failure leaves the file pointer null, which turns each later write into
 * a no-op. Lines reach stderr either way.
 */
#include "engine/services/run_log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <system_error>

namespace Tazmerin::Engine {
namespace {

std::string Timestamp()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    // strftime returns the length it wrote, 20 characters here, which becomes the string's length.
    return std::string(text, std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc));
}

} // namespace

RunLogFile::RunLogFile(std::filesystem::path folder, std::uintmax_t maxBytes)
    : _path(folder / kFileName), _maxBytes(maxBytes)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        _error = "cannot make " + folder.string() + ": " + error.message();
        return;
    }
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
    std::filesystem::path previous = _path;
    previous += ".1";
    // Must come before the open below, whose O_TRUNC would wipe the previous run's lines.
    if (std::filesystem::exists(_path, error)) {
        std::filesystem::rename(_path, previous, error); // replaces the run before the last
    }
    const int fd = ::open(_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // After fdopen succeeds the stream owns the descriptor, so only a failed fdopen needs the
    // close below.
    if (fd < 0 || (_file = ::fdopen(fd, "w")) == nullptr) {
        _error = "cannot write " + _path.string() + ": " + std::strerror(errno);
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

RunLogFile::~RunLogFile()
{
    if (_file != nullptr) {
        std::fclose(_file);
    }
}

void RunLogFile::Write(LogLevel level, std::string_view line)
{
    if (_file == nullptr || _full) {
        return;
    }
    std::string text = Timestamp() + (level == LogLevel::Error ? " error: " : " ");
    text.append(line);
    text += '\n';
    // With a cap of 100 and 90 written, a 30-byte line is replaced by the notice, which may itself
    // pass the cap.
    if (_written + text.size() > _maxBytes) {
        _full = true;
        text = Timestamp() + " the log of this run reached its size limit; later lines are not kept\n";
    }
    _written += text.size();
    std::fwrite(text.data(), 1, text.size(), _file);
    std::fflush(_file); // a crash must not lose the lines just before it
}

ScopedLogToFile::ScopedLogToFile(RunLogFile& file)
{
    // The sink holds `file` by reference, so `file` must outlive this object.
    _previous = Log::SetSink([&file](LogLevel level, std::string_view line) {
        Log::WriteToStderr(level, line);
        file.Write(level, line);
    });
}

ScopedLogToFile::~ScopedLogToFile() { Log::SetSink(std::move(_previous)); }

} // namespace Tazmerin::Engine
