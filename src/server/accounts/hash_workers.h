// Password hashes computed in worker processes with libsodium's argon2, which is several times
// quicker per hash than libargon2 as Debian builds it (SIMD) but maps and unmaps its work area for
// every hash; in one process those maps serialise every hashing thread on the memory map, while
// each worker process has a memory map of its own. The workers are the server's own program
// started in its worker mode (posix_spawn, never a fork of this multi-threaded process); only the
// peppered input, the salt and the costs cross the socket, and both sides wipe them.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace Tazmerin::Server {

// The first argument that starts a program in worker mode.
inline constexpr const char* kHashWorkerFlag = "--hash-worker";

// One argon2 computation (version 19, one lane), as the worker is asked for it.
struct HashJob {
    bool Argon2id = true; // else argon2i
    std::uint32_t Passes = 0;
    std::uint32_t MemoryKiB = 0;
    std::span<const unsigned char> Input;
    std::span<const unsigned char> Salt;
};

class HashWorkers {
public:
    // Starts `count` workers, each `program kHashWorkerFlag`. Throws std::runtime_error when one
    // cannot be started.
    HashWorkers(std::string program, int count);
    // Closes every worker's socket, so that each leaves, and waits for them.
    ~HashWorkers();
    HashWorkers(const HashWorkers&) = delete;
    HashWorkers& operator=(const HashWorkers&) = delete;

    // Whether libsodium's argon2 can compute `job` with an output of `outputBytes`; the others
    // (several lanes, a salt of another length) are for the caller to compute itself.
    static bool Handles(const HashJob& job, std::size_t outputBytes);

    // Computes `job` into `output` in an idle worker, waiting for one when all are busy. False
    // when no worker could compute it (a refused job, a worker that died and cannot be
    // restarted); `output` is then wiped. A worker that died is restarted for the next job.
    bool Compute(const HashJob& job, std::span<unsigned char> output);

    // The workers' process ids, for the tests that stop one; read while no job runs.
    std::vector<pid_t> Processes() const;

private:
    struct Worker {
        pid_t Process = -1;
        int Socket = -1;
        bool Busy = false;
    };

    void Start(Worker& worker);
    static void Stop(Worker& worker);
    static bool Exchange(Worker& worker, const HashJob& job, std::span<unsigned char> output);

    std::string _program;
    mutable std::mutex _mutex;
    std::condition_variable _idle;
    std::vector<Worker> _workers;
};

// The worker's side: answers jobs read from `socket` until it is closed. Returns the process's
// exit code: 0 at the end of the input, 1 on a malformed job.
int RunHashWorker(int socket);

} // namespace Tazmerin::Server
