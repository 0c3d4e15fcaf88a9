// Password hashes computed in worker processes with libsodium's argon2, which is several times
// quicker per hash than libargon2 as Debian builds it (SIMD). The workers are the program
// tazmerin-hash-worker (hash_worker_main.cpp), started with posix_spawn (never a fork of this
// multi-threaded process), one per hashing thread: each has a memory map of its own and keeps
// libsodium's work area between hashes, so hashing threads never wait on each other for memory.
// Only the peppered input, the salt and the costs cross the socket, and both sides wipe them.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace Tazmerin::Server {

// The worker program's file name, as the build writes it beside tazmerin-server.
inline constexpr const char* kHashWorkerProgramName = "tazmerin-hash-worker";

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
    // Starts `count` workers of `program` and waits for each one's greeting. Throws
    // std::runtime_error when one cannot be started or does not greet as a hash worker.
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

    // The jobs computed so far that ran in a worker's kept work area (none where the workers
    // are built with a sanitizer, which maps memory its own way).
    std::size_t KeptAreaJobs() const { return _keptAreaJobs; }

private:
    struct Worker {
        pid_t Process = -1;
        int Socket = -1;
        bool Busy = false;
    };

    void Start(Worker& worker);
    static void Stop(Worker& worker);
    bool Exchange(Worker& worker, const HashJob& job, std::span<unsigned char> output);

    std::string _program;
    mutable std::mutex _mutex;
    std::condition_variable _idle;
    std::vector<Worker> _workers;
    std::atomic<std::size_t> _keptAreaJobs{0};
};

} // namespace Tazmerin::Server
