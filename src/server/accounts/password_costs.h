// The argon2id costs of new password hashes. The defaults are the server's; tests and the fuzz
// harnesses lower them to make hashing cheap. Hashes stored with other costs still verify and
// are reported as needing a rehash.
#pragma once

#include <cstdint>

namespace Tazmerin::Server {

struct PasswordCosts {
    std::uint32_t Passes = 2;
    std::uint32_t MemoryKiB = 19u * 1024u;

    // The range the hasher accepts: argon2's least memory for one lane up to 1 GiB, and up
    // to 16 passes.
    static constexpr std::uint32_t kMinPasses = 1;
    static constexpr std::uint32_t kMaxPasses = 16;
    static constexpr std::uint32_t kMinMemoryKiB = 8;
    static constexpr std::uint32_t kMaxMemoryKiB = 1024u * 1024u;

    bool InRange() const
    {
        return Passes >= kMinPasses && Passes <= kMaxPasses && MemoryKiB >= kMinMemoryKiB && MemoryKiB <= kMaxMemoryKiB;
    }
    bool operator==(const PasswordCosts&) const = default;
};

} // namespace Tazmerin::Server
