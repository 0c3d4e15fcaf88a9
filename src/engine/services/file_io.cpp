/*
 * Reads whole files and replaces them by way of a temporary file in the same directory, turning
 * system errors into text for the caller. A replacement runs in a fixed order: directory,
 * temporary file, mode, contents, flush, close, rename, directory sync. The temporary's name
 * begins with a prefix built from the target's name, and the later cleanup finds leftovers by that
 * same prefix. A file moved aside is renamed to a time-stamped name that is not yet taken.
 */
#include "engine/services/file_io.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Tazmerin::Engine {
namespace {

std::string ErrnoText(std::string_view what, const std::filesystem::path& path, int error)
{
    return std::string(what) + " " + path.string() + ": " + std::strerror(error);
}

FileReadResult Failure(std::string error)
{
    FileReadResult result;
    result.Outcome = FileReadResult::Status::Failed;
    result.Error = std::move(error);
    return result;
}

// For "credentials.key" this gives ".credentials.key.tmp-". Writing and cleanup must share it, or
// leftovers would not be found.
std::string TemporaryPrefix(const std::filesystem::path& file)
{
    // Appended piece by piece: GCC 12 warns wrongly (-Wrestrict) about "." + name + ".tmp-".
    std::string prefix(".");
    prefix += file.filename().string();
    prefix += ".tmp-";
    return prefix;
}

std::string EnsureDirectory(const std::filesystem::path& directory)
{
    // A bare file name has an empty parent path, which means the current directory.
    if (directory.empty()) {
        return {};
    }
    std::error_code error;
    const bool existed = std::filesystem::is_directory(directory, error);
    // A directory that already exists keeps its permissions.
    if (existed) {
        return {};
    }
    std::filesystem::create_directories(directory, error);
    if (error) {
        return "cannot create " + directory.string() + ": " + error.message();
    }
    std::filesystem::permissions(directory, std::filesystem::perms::owner_all, error);
    return {};
}

bool WriteAll(int descriptor, std::string_view contents)
{
    while (!contents.empty()) {
        // write may take fewer bytes than offered: if it takes 4096 of 10000, the next round
        // offers the remaining 5904.
        const ssize_t written = ::write(descriptor, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The directory entry of the rename must reach the disk too, or a crash may undo it.
void SyncDirectory(const std::filesystem::path& directory)
{
    const int descriptor = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The rename has already happened by now, so a failure to open the directory is not reported.
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

std::string TimestampText()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

} // namespace

FileReadResult ReadWholeFile(const std::filesystem::path& file)
{
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        const int error = errno;
        if (error == ENOENT) {
            // A default result already says NotFound, which lets callers tell a first run from a
            // real failure.
            return FileReadResult{};
        }
        return Failure(ErrnoText("cannot open", file, error));
    }
    std::string contents;
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        // Zero means the end of the file; a read that fills only part of the buffer simply leads
        // to another round.
        if (count == 0) {
            break;
        }
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            ::close(descriptor);
            return Failure(ErrnoText("cannot read", file, error));
        }
        contents.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(descriptor);
    FileReadResult result;
    result.Outcome = FileReadResult::Status::Ok;
    result.Contents = std::move(contents);
    return result;
}

std::string WriteFileAtomically(const std::filesystem::path& file, std::string_view contents,
                                std::filesystem::perms mode)
{
    const std::filesystem::path directory = file.parent_path();
    if (auto error = EnsureDirectory(directory); !error.empty()) {
        return error;
    }
    // The temporary sits beside the target because rename cannot cross file systems.
    std::string pattern = (directory / (TemporaryPrefix(file) + "XXXXXX")).string();
    // mkostemp writes the chosen name over the six X characters, so it needs a modifiable,
    // zero-terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int descriptor = ::mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0) {
        return ErrnoText("cannot create a temporary file in", directory, errno);
    }
    const std::filesystem::path temporary(name.data());
    auto fail = [&](std::string_view what, const std::filesystem::path& path) {
        // errno is saved first, as close and unlink may change it. This helper is only for steps
        // where the descriptor is still open.
        const int error = errno;
        ::close(descriptor);
        ::unlink(temporary.c_str());
        return ErrnoText(what, path, error);
    };
    // The mode is set before the contents go in, and fchmod is not subject to the umask.
    if (::fchmod(descriptor, static_cast<mode_t>(mode)) != 0) {
        return fail("cannot set the mode of", temporary);
    }
    if (!WriteAll(descriptor, contents)) {
        return fail("cannot write", temporary);
    }
    // Flushed before the rename; otherwise a crash could leave the final name on a file whose data
    // never reached the disk.
    if (::fsync(descriptor) != 0) {
        return fail("cannot flush", temporary);
    }
    if (::close(descriptor) != 0) {
        // Not handled through fail, which would close the descriptor a second time.
        const int error = errno;
        ::unlink(temporary.c_str());
        return ErrnoText("cannot close", temporary, error);
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return ErrnoText("cannot replace", file, error);
    }
    SyncDirectory(directory);
    return {};
}

void RemoveStaleTemporaries(const std::filesystem::path& file)
{
    const std::string prefix = TemporaryPrefix(file);
    std::error_code error;
    // If the directory cannot be opened, the error code is set and the loop has nothing to visit.
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), error)) {
        if (entry.path().filename().string().starts_with(prefix)) {
            std::filesystem::remove(entry.path(), error);
        }
    }
}

std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file, std::string_view reason)
{
    const std::string base = file.string() + "." + std::string(reason) + "-" + TimestampText();
    std::filesystem::path target = base;
    std::error_code error;
    // rename would silently replace an existing file, so a second move within the same second gets
    // "-1", a third "-2".
    for (int suffix = 1; std::filesystem::exists(target, error); ++suffix) {
        target = base + "-" + std::to_string(suffix);
    }
    std::filesystem::rename(file, target, error);
    if (error) {
        return std::nullopt;
    }
    return target;
}

} // namespace Tazmerin::Engine
