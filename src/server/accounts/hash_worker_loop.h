// The hash worker's side of its socket: greets the server, then computes each job with
// libsodium's argon2 and answers it. Run by the worker program tazmerin-hash-worker (which keeps
// libsodium's work area between jobs through the hooks) and by the tests in a thread.
#pragma once

#include <cstddef>

namespace Tazmerin::Server {

// Called around each computation by a worker that provides the memory libsodium maps.
struct HashJobHooks {
    // Before the computation, with the size of the work area it will map.
    void (*Begin)(std::size_t areaBytes) = nullptr;
    // After it: whether the job ran in the kept work area.
    bool (*End)() = nullptr;
};

// The bytes libsodium's argon2 maps for one lane over `memoryKiB`: whole 1 KiB blocks, a multiple
// of its four slices and at least two blocks per slice.
std::size_t HashWorkAreaBytes(std::size_t memoryKiB);

// Answers jobs read from `socket` until it is closed. Returns the process's exit code: 0 at the
// end of the input (or when the server is gone), 1 on a malformed job or when libsodium cannot
// start.
int RunHashWorker(int socket, HashJobHooks hooks = {});

} // namespace Tazmerin::Server
