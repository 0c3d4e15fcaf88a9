/*
 * Runs a blocking loop that takes one fixed-size packet per job, hashes it and sends one
 * fixed-size packet back. The greeting goes out before the first read, and a job's bounds are
 * checked before its lengths are used. The optional hooks bracket just the hash itself, and the
 * packet functions here also serve the server's side.
 */
#include "server/accounts/hash_worker_loop.h"

#include <sodium.h>
#include <sys/socket.h>

#include <cerrno>
#include <csignal>

#include "server/accounts/hash_job_wire.h"

namespace Tazmerin::Server {

namespace HashWire {

bool SendPacket(int socket, const void* data, std::size_t size)
{
    ssize_t sent;
    do {
        // MSG_NOSIGNAL turns a closed peer into a failed send instead of a SIGPIPE that would end
        // the process.
        sent = send(socket, data, size, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent == static_cast<ssize_t>(size);
}

int ReceivePacket(int socket, void* data, std::size_t size)
{
    ssize_t got;
    do {
        // MSG_TRUNC returns the packet's real length, so an oversized packet fails the size
        // comparison instead of passing as a cut-off one.
        got = recv(socket, data, size, MSG_TRUNC);
    } while (got < 0 && errno == EINTR);
    if (got == 0) {
        return 0;
    }
    return got == static_cast<ssize_t>(size) ? 1 : -1;
}

} // namespace HashWire

namespace {

using HashWire::Job;
using HashWire::Result;
using HashWire::WipedOnExit;

constexpr std::size_t kBlockBytes = 1024;
constexpr std::size_t kSlices = 4;

bool WellFormed(const Job& job)
{
    // These bounds keep libsodium inside the Input and Output arrays; passes and memory are left
    // for it to judge.
    return job.InputBytes <= HashWire::kMaxInputBytes && job.OutputBytes >= HashWire::kMinOutputBytes &&
           job.OutputBytes <= HashWire::kMaxOutputBytes && job.Argon2id <= 1;
}

// The libsodium computation of a job, or false when libsodium refuses its costs.
bool Compute(const Job& job, unsigned char* output)
{
    const int algorithm = job.Argon2id != 0 ? crypto_pwhash_ALG_ARGON2ID13 : crypto_pwhash_ALG_ARGON2I13;
    return crypto_pwhash(output, job.OutputBytes, reinterpret_cast<const char*>(job.Input), job.InputBytes, job.Salt,
                         job.Passes, std::size_t{job.MemoryKiB} * 1024u, algorithm) == 0;
}

} // namespace

std::size_t HashWorkAreaBytes(std::size_t memoryKiB)
{
    // For example, 4099 KiB rounds down to 4096 blocks, and 5 KiB rises to the minimum of 8.
    const std::size_t blocks = memoryKiB < 2 * kSlices ? 2 * kSlices : memoryKiB / kSlices * kSlices;
    return blocks * kBlockBytes;
}

int RunHashWorker(int socket, HashJobHooks hooks)
{
    if (sodium_init() < 0) {
        return 1;
    }
    // A terminal's Ctrl-C or a stop of the whole group is the server's to handle: the worker
    // leaves when the server closes its socket, after the jobs in flight.
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGTERM, SIG_IGN);
    const HashWire::Hello hello;
    if (!HashWire::SendPacket(socket, &hello, sizeof hello)) {
        return 0;
    }
    for (;;) {
        Job job;
        // Declared inside the loop so the wipe runs after every job and on each return.
        const WipedOnExit wipeJob{job};
        const int got = HashWire::ReceivePacket(socket, &job, sizeof job);
        if (got == 0) {
            return 0;
        }
        if (got < 0 || !WellFormed(job)) {
            return 1;
        }
        Result result;
        const WipedOnExit wipeResult{result};
        if (hooks.Begin != nullptr) {
            hooks.Begin(HashWorkAreaBytes(job.MemoryKiB));
        }
        // Refused costs are still answered, with Computed 0, and the loop goes on; a malformed job
        // ends it.
        result.Computed = Compute(job, result.Output) ? 1 : 0;
        if (hooks.End != nullptr) {
            result.KeptArea = hooks.End() ? 1 : 0;
        }
        if (!HashWire::SendPacket(socket, &result, sizeof result)) {
            return 0;
        }
    }
}

} // namespace Tazmerin::Server
