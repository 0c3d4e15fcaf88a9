// A small file system of its own for a test that needs a full disk: a tmpfs mounted in a mount
// namespace of this process only (so that nothing is left mounted when it ends), which the test
// fills up and frees again. It needs root; without it, or where mounts are not allowed, the test
// is skipped with the reason.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Tazmerin::Testing {

class SmallDisk {
public:
    // Mounts `bytes` of tmpfs at `folder` (created). Why it could not, in `Unavailable`.
    SmallDisk(const std::filesystem::path& folder, std::size_t bytes) : _folder(folder)
    {
        if (::geteuid() != 0) {
            Unavailable = "mounting a small tmpfs needs root";
            return;
        }
        std::filesystem::create_directories(folder);
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + std::to_string(bytes)).c_str()) != 0) {
            Unavailable = std::string("cannot mount a small tmpfs: ") + std::strerror(errno);
        }
    }

    // Writes a file until the disk is full.
    void Fill()
    {
        const int fd = ::open((_folder / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        const std::vector<char> block(4096, 'x');
        while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }

    void Free() { std::filesystem::remove(_folder / "filler"); }

    std::optional<std::string> Unavailable;

private:
    std::filesystem::path _folder;
};

} // namespace Tazmerin::Testing
