// The keys and counters of one encrypted link: after the key exchange every message is sealed
// with ChaCha20-Poly1305 (IETF), its nonce a per-direction counter that travels in front of the
// ciphertext. A message whose counter is not above the last one opened (a replay or a reordered
// copy), or whose tag does not verify (forged or damaged), is refused and counted.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Tazmerin::Net {

inline constexpr std::size_t kPublicKeySize = 32;
inline constexpr std::size_t kSecretKeySize = 32;
using PublicKey = std::array<std::uint8_t, kPublicKeySize>;
using SecretKey = std::array<std::uint8_t, kSecretKeySize>;

struct KeyPair {
    PublicKey Public{};
    SecretKey Secret{};
};

// A fresh X25519 key pair (the client's ephemeral one, or a server's long-term one).
KeyPair GenerateKeyPair();

// What sealing adds to a message: the 8-byte counter and the 16-byte tag.
inline constexpr std::size_t kSealOverhead = 8 + 16;

class SealedSession {
public:
    // Derives the two directions' keys; nothing when the other end's public key is unusable
    // (a low-order point).
    static std::optional<SealedSession> ForClient(const KeyPair& client, const PublicKey& server);
    static std::optional<SealedSession> ForServer(const KeyPair& server, const PublicKey& client);

    SealedSession(const SealedSession&) = delete;
    SealedSession& operator=(const SealedSession&) = delete;
    SealedSession(SealedSession&& other) noexcept;
    SealedSession& operator=(SealedSession&& other) noexcept;
    ~SealedSession();

    std::vector<std::uint8_t> Seal(std::span<const std::uint8_t> message);
    // The message, or nothing (and Refused() goes up) for a replayed, reordered, forged or
    // truncated one.
    std::optional<std::vector<std::uint8_t>> Open(std::span<const std::uint8_t> sealed);

    std::uint64_t Refused() const { return _refused; }

private:
    // libsodium's client or server key derivation: receive key, send key, own public and
    // secret key, the other end's public key.
    using DeriveKeys = int (*)(unsigned char*, unsigned char*, const unsigned char*, const unsigned char*,
                               const unsigned char*);

    SealedSession() = default;
    static std::optional<SealedSession> Derive(DeriveKeys derive, const KeyPair& own, const PublicKey& other);
    void Wipe();

    std::array<std::uint8_t, 32> _receiveKey{};
    std::array<std::uint8_t, 32> _sendKey{};
    std::uint64_t _sendCounter = 0;
    std::uint64_t _nextReceive = 0;
    std::uint64_t _refused = 0;
};

} // namespace Tazmerin::Net
