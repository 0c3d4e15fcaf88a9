// The work area libsodium's argon2 maps for each hash, kept by the hash worker program between
// jobs instead of mapped, populated and unmapped every time. Fresh pages are expensive (on this
// kind of virtual machine freed pages go back to the host, and every new one faults in again):
// that was about half of each hash's time. Linked into tazmerin-hash-worker only, which is
// single-threaded; its `mmap` and `munmap` stand in front of the C library's for the whole
// program but act only while a job runs.
#pragma once

#include <sys/syscall.h>

#include <cstddef>

// Builds with a sanitizer do not keep the area: the sanitizer maps memory its own way, and there
// the plain libsodium path runs.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TAZMERIN_KEEP_WORK_AREA 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define TAZMERIN_KEEP_WORK_AREA 0
#endif
#endif
#if !defined(TAZMERIN_KEEP_WORK_AREA) && defined(SYS_mmap) && defined(SYS_munmap)
#define TAZMERIN_KEEP_WORK_AREA 1
#endif
#if !defined(TAZMERIN_KEEP_WORK_AREA)
#define TAZMERIN_KEEP_WORK_AREA 0
#endif


namespace Tazmerin::Server::KeptWorkArea {

// Whether this build keeps the area.
inline constexpr bool kKept = TAZMERIN_KEEP_WORK_AREA != 0;

// Around one job whose work area is `areaBytes`: while it runs, an anonymous private mapping of
// exactly that size, asked with no address, is the kept region (made on first use, or again
// when a job of another size comes), and its unmapping wipes it and keeps it. End returns
// whether the job's area was the kept region.
void Begin(std::size_t areaBytes);
bool End();

} // namespace Tazmerin::Server::KeptWorkArea
