#include "server/accounts/hash_workers.h"

#include <sodium.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace Tazmerin::Server {

namespace {

constexpr std::size_t kMaxInputBytes = 64;
constexpr std::size_t kMinOutputBytes = 16;
constexpr std::size_t kMaxOutputBytes = 64;
constexpr std::size_t kSaltBytes = crypto_pwhash_SALTBYTES;

// One job on the socket; SOCK_SEQPACKET keeps each in one piece.
struct WireJob {
    std::uint8_t Argon2id = 1;
    std::uint8_t InputBytes = 0;
    std::uint8_t OutputBytes = 0;
    std::uint8_t Reserved = 0;
    std::uint32_t Passes = 0;
    std::uint32_t MemoryKiB = 0;
    unsigned char Salt[kSaltBytes] = {};
    unsigned char Input[kMaxInputBytes] = {};
};

struct WireResult {
    std::uint8_t Computed = 0;
    unsigned char Output[kMaxOutputBytes] = {};
};

template <typename T>
struct WipedOnExit {
    T& value;
    ~WipedOnExit() { sodium_memzero(&value, sizeof value); }
};
// Spelled out for compilers without deduction for aggregates (clang before 17).
template <typename T>
WipedOnExit(T&) -> WipedOnExit<T>;

bool SendAll(int socket, const void* data, std::size_t size)
{
    ssize_t sent;
    do {
        sent = send(socket, data, size, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent == static_cast<ssize_t>(size);
}

// Reads one packet of exactly `size` bytes; 0 at the end of the input, -1 for anything else.
int ReceiveExactly(int socket, void* data, std::size_t size)
{
    ssize_t got;
    do {
        got = recv(socket, data, size, MSG_TRUNC);
    } while (got < 0 && errno == EINTR);
    if (got == 0) {
        return 0;
    }
    return got == static_cast<ssize_t>(size) ? 1 : -1;
}

// The libsodium computation of a job, or false when libsodium refuses its costs.
bool ComputeHere(const WireJob& job, unsigned char* output)
{
    const int algorithm = job.Argon2id != 0 ? crypto_pwhash_ALG_ARGON2ID13 : crypto_pwhash_ALG_ARGON2I13;
    return crypto_pwhash(output, job.OutputBytes, reinterpret_cast<const char*>(job.Input), job.InputBytes, job.Salt,
                         job.Passes, std::size_t{job.MemoryKiB} * 1024u, algorithm)
           == 0;
}

bool WellFormed(const WireJob& job)
{
    return job.InputBytes <= kMaxInputBytes && job.OutputBytes >= kMinOutputBytes
           && job.OutputBytes <= kMaxOutputBytes && job.Argon2id <= 1;
}

} // namespace

bool HashWorkers::Handles(const HashJob& job, std::size_t outputBytes)
{
    const unsigned long long minPasses =
        job.Argon2id ? crypto_pwhash_argon2id_OPSLIMIT_MIN : crypto_pwhash_argon2i_OPSLIMIT_MIN;
    return job.Input.size() <= kMaxInputBytes && job.Salt.size() == kSaltBytes && outputBytes >= kMinOutputBytes
           && outputBytes <= kMaxOutputBytes && job.Passes >= minPasses
           && std::size_t{job.MemoryKiB} * 1024u >= crypto_pwhash_argon2id_MEMLIMIT_MIN;
}

HashWorkers::HashWorkers(std::string program, int count) : _program(std::move(program)), _workers(count)
{
    try {
        for (Worker& worker : _workers) {
            Start(worker);
        }
    } catch (...) {
        for (Worker& worker : _workers) {
            Stop(worker);
        }
        throw;
    }
}

HashWorkers::~HashWorkers()
{
    for (Worker& worker : _workers) {
        Stop(worker);
    }
}

void HashWorkers::Start(Worker& worker)
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
        throw std::runtime_error(std::string("cannot make a socket for a hash worker: ") + std::strerror(errno));
    }
    // The worker reads its jobs on its standard input and inherits nothing else of ours but
    // the standard output and error; its signals start unblocked.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    std::string flag = kHashWorkerFlag;
    char* arguments[] = {_program.data(), flag.data(), nullptr};
    pid_t process = -1;
    const int error = posix_spawn(&process, _program.c_str(), &actions, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (error != 0) {
        close(ends[0]);
        throw std::runtime_error("cannot start the hash worker " + _program + ": " + std::strerror(error));
    }
    worker.Process = process;
    worker.Socket = ends[0];
}

void HashWorkers::Stop(Worker& worker)
{
    if (worker.Socket >= 0) {
        close(worker.Socket);
        worker.Socket = -1;
    }
    if (worker.Process > 0) {
        while (waitpid(worker.Process, nullptr, 0) < 0 && errno == EINTR) {
        }
        worker.Process = -1;
    }
}

bool HashWorkers::Compute(const HashJob& job, std::span<unsigned char> output)
{
    if (!Handles(job, output.size())) {
        sodium_memzero(output.data(), output.size());
        return false;
    }
    Worker* worker = nullptr;
    {
        std::unique_lock lock(_mutex);
        _idle.wait(lock, [this] {
            for (const Worker& each : _workers) {
                if (!each.Busy) {
                    return true;
                }
            }
            return false;
        });
        for (Worker& each : _workers) {
            if (!each.Busy) {
                worker = &each;
                break;
            }
        }
        worker->Busy = true;
    }
    // The worker is ours alone until it is marked idle again.
    bool computed = false;
    try {
        if (worker->Socket < 0) {
            Start(*worker);
        }
        computed = Exchange(*worker, job, output);
    } catch (const std::runtime_error&) {
        computed = false;
    }
    if (!computed) {
        sodium_memzero(output.data(), output.size());
    }
    {
        std::lock_guard lock(_mutex);
        worker->Busy = false;
    }
    _idle.notify_one();
    return computed;
}

bool HashWorkers::Exchange(Worker& worker, const HashJob& job, std::span<unsigned char> output)
{
    WireJob wire;
    const WipedOnExit wipeJob{wire};
    wire.Argon2id = job.Argon2id ? 1 : 0;
    wire.InputBytes = static_cast<std::uint8_t>(job.Input.size());
    wire.OutputBytes = static_cast<std::uint8_t>(output.size());
    wire.Passes = job.Passes;
    wire.MemoryKiB = job.MemoryKiB;
    std::memcpy(wire.Salt, job.Salt.data(), kSaltBytes);
    std::memcpy(wire.Input, job.Input.data(), job.Input.size());
    WireResult result;
    const WipedOnExit wipeResult{result};
    if (!SendAll(worker.Socket, &wire, sizeof wire) || ReceiveExactly(worker.Socket, &result, sizeof result) != 1) {
        // Gone or confused: a new worker takes its place at the next job.
        Stop(worker);
        return false;
    }
    if (result.Computed == 0) {
        return false;
    }
    std::memcpy(output.data(), result.Output, output.size());
    return true;
}

std::vector<pid_t> HashWorkers::Processes() const
{
    std::lock_guard lock(_mutex);
    std::vector<pid_t> processes;
    for (const Worker& worker : _workers) {
        processes.push_back(worker.Process);
    }
    return processes;
}

int RunHashWorker(int socket)
{
    if (sodium_init() < 0) {
        return 1;
    }
    // A terminal's Ctrl-C or a stop of the whole group is the server's to handle: the worker
    // leaves when the server closes its socket, after the jobs in flight.
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGTERM, SIG_IGN);
    for (;;) {
        WireJob job;
        const WipedOnExit wipeJob{job};
        const int got = ReceiveExactly(socket, &job, sizeof job);
        if (got == 0) {
            return 0;
        }
        if (got < 0 || !WellFormed(job)) {
            return 1;
        }
        WireResult result;
        const WipedOnExit wipeResult{result};
        result.Computed = ComputeHere(job, result.Output) ? 1 : 0;
        if (!SendAll(socket, &result, sizeof result)) {
            return 0;
        }
    }
}

} // namespace Tazmerin::Server
