// What travels between the server and a password hash worker on their socket pair
// (SOCK_SEQPACKET, so that each packet arrives whole): the worker's greeting once it runs, then
// one job and its result at a time. Both sides wipe the jobs and results they held.
#pragma once

#include <sodium.h>

#include <cstddef>
#include <cstdint>

namespace Tazmerin::Server::HashWire {

inline constexpr std::size_t kMaxInputBytes = 64;
inline constexpr std::size_t kMinOutputBytes = 16;
inline constexpr std::size_t kMaxOutputBytes = 64;
inline constexpr std::size_t kSaltBytes = 16;

// The first packet a worker sends: proof that the program started is a hash worker that
// speaks this format, and not some other program or an older worker.
struct Hello {
    std::uint32_t Magic = 0x54485731; // "THW1"
    std::uint32_t Version = 1;
};

struct Job {
    std::uint8_t Argon2id = 1; // else argon2i
    std::uint8_t InputBytes = 0;
    std::uint8_t OutputBytes = 0;
    std::uint8_t Reserved = 0;
    std::uint32_t Passes = 0;
    std::uint32_t MemoryKiB = 0;
    unsigned char Salt[kSaltBytes] = {};
    unsigned char Input[kMaxInputBytes] = {};
};

struct Result {
    std::uint8_t Computed = 0;
    // Whether the job ran in the worker's kept work area (for the operator's log and the
    // benchmark; the output is the same either way).
    std::uint8_t KeptArea = 0;
    unsigned char Output[kMaxOutputBytes] = {};
};

// Sends one packet whole; false when the other end is gone.
bool SendPacket(int socket, const void* data, std::size_t size);
// Reads one packet of exactly `size` bytes: 1 when it came, 0 at the end of the input, -1 for
// anything else (an error, a packet of another size).
int ReceivePacket(int socket, void* data, std::size_t size);

// Wipes a job or a result when it goes out of scope.
template <typename T>
struct WipedOnExit {
    T& Value;
    ~WipedOnExit() { sodium_memzero(&Value, sizeof Value); }
};
// Spelled out for compilers without deduction for aggregates (clang before 17).
template <typename T>
WipedOnExit(T&) -> WipedOnExit<T>;

} // namespace Tazmerin::Server::HashWire
