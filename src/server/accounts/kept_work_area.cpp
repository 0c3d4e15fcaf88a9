#include "server/accounts/kept_work_area.h"

#include <sodium.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>

namespace Tazmerin::Server::KeptWorkArea {

#if TAZMERIN_KEEP_WORK_AREA

namespace {

struct State {
    bool JobRunning = false;
    std::size_t JobBytes = 0;
    void* Region = nullptr;
    std::size_t RegionBytes = 0;
    bool Lent = false;       // libsodium holds the region now
    bool ServedJob = false;  // the running job got the region
};

State state;

// The kernel's own calls: the C library's functions are the ones this file replaces.
void* RealMap(void* address, std::size_t length, int protection, int flags, int fd, off_t offset)
{
    return reinterpret_cast<void*>(syscall(SYS_mmap, address, length, protection, flags, fd, offset));
}

int RealUnmap(void* address, std::size_t length)
{
    return static_cast<int>(syscall(SYS_munmap, address, length));
}

bool IsWorkAreaRequest(void* address, std::size_t length, int protection, int flags, int fd)
{
    constexpr int kPlacement = MAP_FIXED | MAP_FIXED_NOREPLACE;
    return state.JobRunning && !state.Lent && address == nullptr && fd == -1 && length == state.JobBytes &&
           protection == (PROT_READ | PROT_WRITE) && (flags & MAP_ANONYMOUS) != 0 &&
           (flags & (MAP_SHARED | MAP_PRIVATE)) == MAP_PRIVATE && (flags & kPlacement) == 0;
}

bool Overlaps(const void* address, std::size_t length)
{
    const auto begin = reinterpret_cast<std::uintptr_t>(address);
    const auto region = reinterpret_cast<std::uintptr_t>(state.Region);
    return state.Region != nullptr && begin < region + state.RegionBytes && region < begin + length;
}

void* LendRegion(std::size_t length, int protection, int flags)
{
    if (state.Region != nullptr && state.RegionBytes != length) {
        RealUnmap(state.Region, state.RegionBytes);
        state.Region = nullptr;
    }
    if (state.Region == nullptr) {
        void* region = RealMap(nullptr, length, protection, flags, -1, 0);
        if (region == MAP_FAILED) {
            return MAP_FAILED;
        }
        state.Region = region;
        state.RegionBytes = length;
    }
    state.Lent = true;
    state.ServedJob = true;
    return state.Region;
}

} // namespace

void Begin(std::size_t areaBytes)
{
    state.JobRunning = true;
    state.JobBytes = areaBytes;
    state.ServedJob = false;
}

bool End()
{
    if (state.Lent) {
        // Not handed back (libsodium failed midway): nothing of the job stays in it.
        sodium_memzero(state.Region, state.RegionBytes);
        state.Lent = false;
    }
    state.JobRunning = false;
    return state.ServedJob;
}

} // namespace Tazmerin::Server::KeptWorkArea

extern "C" void* mmap(void* address, std::size_t length, int protection, int flags, int fd, off_t offset) noexcept
{
    using namespace Tazmerin::Server::KeptWorkArea;
    if (IsWorkAreaRequest(address, length, protection, flags, fd) && offset == 0) {
        return LendRegion(length, protection, flags);
    }
    return RealMap(address, length, protection, flags, fd, offset);
}

extern "C" int munmap(void* address, std::size_t length) noexcept
{
    using namespace Tazmerin::Server::KeptWorkArea;
    if (state.Lent && address == state.Region && length == state.RegionBytes) {
        // libsodium is done with it: wiped, it waits for the next job.
        sodium_memzero(address, length);
        state.Lent = false;
        return 0;
    }
    if (Overlaps(address, length)) {
        // Someone else takes (part of) it away: it is never lent again.
        state.Region = nullptr;
        state.RegionBytes = 0;
        state.Lent = false;
    }
    return RealUnmap(address, length);
}

#else

void Begin(std::size_t) {}

bool End()
{
    return false;
}

} // namespace Tazmerin::Server::KeptWorkArea

#endif
