#include "server/accounts/hash_workers.h"

#include <poll.h>
#include <sodium.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include "server/accounts/hash_job_wire.h"

extern char** environ;

namespace Tazmerin::Server {

namespace {

using HashWire::WipedOnExit;

static_assert(HashWire::kSaltBytes == crypto_pwhash_SALTBYTES);

// A worker that has not greeted within this time is taken for one that cannot start (a
// sanitizer build on a loaded machine needs a good part of a second).
constexpr int kGreetingMilliseconds = 10000;

bool Greeted(int socket)
{
    pollfd ready{.fd = socket, .events = POLLIN, .revents = 0};
    int polled;
    do {
        polled = poll(&ready, 1, kGreetingMilliseconds);
    } while (polled < 0 && errno == EINTR);
    HashWire::Hello hello;
    const HashWire::Hello expected;
    return polled == 1 && HashWire::ReceivePacket(socket, &hello, sizeof hello) == 1 &&
           hello.Magic == expected.Magic && hello.Version == expected.Version;
}

} // namespace

bool HashWorkers::Handles(const HashJob& job, std::size_t outputBytes)
{
    const unsigned long long minPasses =
        job.Argon2id ? crypto_pwhash_argon2id_OPSLIMIT_MIN : crypto_pwhash_argon2i_OPSLIMIT_MIN;
    return job.Input.size() <= HashWire::kMaxInputBytes && job.Salt.size() == HashWire::kSaltBytes
           && outputBytes >= HashWire::kMinOutputBytes && outputBytes <= HashWire::kMaxOutputBytes
           && job.Passes >= minPasses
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
    // Every worker is told first, so that they all leave side by side and a shutdown waits for
    // the slowest one only.
    for (Worker& worker : _workers) {
        if (worker.Socket >= 0) {
            close(worker.Socket);
            worker.Socket = -1;
        }
    }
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
    char* arguments[] = {_program.data(), nullptr};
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
    if (!Greeted(worker.Socket)) {
        // Whatever it is, it may never read its input: it is not waited for on its own.
        kill(worker.Process, SIGKILL);
        Stop(worker);
        throw std::runtime_error("the program " + _program + " did not start as a hash worker");
    }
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
    HashWire::Job wire;
    const WipedOnExit wipeJob{wire};
    wire.Argon2id = job.Argon2id ? 1 : 0;
    wire.InputBytes = static_cast<std::uint8_t>(job.Input.size());
    wire.OutputBytes = static_cast<std::uint8_t>(output.size());
    wire.Passes = job.Passes;
    wire.MemoryKiB = job.MemoryKiB;
    std::memcpy(wire.Salt, job.Salt.data(), HashWire::kSaltBytes);
    std::memcpy(wire.Input, job.Input.data(), job.Input.size());
    HashWire::Result result;
    const WipedOnExit wipeResult{result};
    if (!HashWire::SendPacket(worker.Socket, &wire, sizeof wire)
        || HashWire::ReceivePacket(worker.Socket, &result, sizeof result) != 1) {
        // Gone or confused: a new worker takes its place at the next job.
        Stop(worker);
        return false;
    }
    if (result.Computed == 0) {
        return false;
    }
    std::memcpy(output.data(), result.Output, output.size());
    if (result.KeptArea != 0) {
        ++_keptAreaJobs;
    }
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

} // namespace Tazmerin::Server
