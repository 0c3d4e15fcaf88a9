// The keys and counters of one encrypted link: after the key exchange every message is sealed
// with ChaCha20-Poly1305 (IETF), its nonce a per-direction counter that travels in front of the
// ciphertext. A message whose counter is not above the last one opened (a replay or a reordered
// copy), or whose tag does not verify (forged or damaged), is refused and counted.
//
// The session keys come from two X25519 agreements, as in a Noise NK handshake: the client's
// ephemeral key with the server's long-term key (only the holder of that key can derive them)
// and the client's ephemeral key with an ephemeral key the server makes for this one connection
// (so that no two connections ever share keys, and a recorded connection sent again meets
// keys it was not sealed with). docs/protocol-security.md describes the whole exchange.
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

// A fresh X25519 key pair (an ephemeral one of either end, or a server's long-term one).
KeyPair GenerateKeyPair();

// Overwrites a secret key with zeros, so that an ephemeral key is gone once it was used.
void WipeSecret(KeyPair& pair);

// What sealing adds to a message: the 8-byte counter and the 16-byte tag.
inline constexpr std::size_t kSealOverhead = 8 + 16;

class SealedSession {
public:
    // Derives the two directions' keys from the client's ephemeral key, the server's long-term
    // key and the server's ephemeral key of this connection; nothing when a public key is
    // unusable (a low-order point).
    static std::optional<SealedSession> ForClient(const KeyPair& clientEphemeral, const PublicKey& serverStatic,
                                                  const PublicKey& serverEphemeral);
    static std::optional<SealedSession> ForServer(const KeyPair& serverStatic, const KeyPair& serverEphemeral,
                                                  const PublicKey& clientEphemeral);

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
    using SharedSecret = std::array<std::uint8_t, 32>;
    // One X25519 agreement: this end's secret key with the other end's public key.
    struct Agreement {
        const SecretKey& Own;
        const PublicKey& Other;
    };
    // The public keys in the order they travel.
    struct Transcript {
        const PublicKey& ClientEphemeral;
        const PublicKey& ServerStatic;
        const PublicKey& ServerEphemeral;
    };

    SealedSession() = default;
    static std::optional<SealedSession> FromAgreements(bool client, const Agreement& withStatic,
                                                       const Agreement& withEphemeral, const Transcript& keys);
    // Both ends hash the same inputs; the client sends with the first half of the output.
    static std::optional<SealedSession> Derive(bool client, const SharedSecret& staticShare,
                                               const SharedSecret& ephemeralShare, const Transcript& publicKeys);
    void Wipe();

    std::array<std::uint8_t, 32> _receiveKey{};
    std::array<std::uint8_t, 32> _sendKey{};
    std::uint64_t _sendCounter = 0;
    std::uint64_t _nextReceive = 0;
    std::uint64_t _refused = 0;
};

} // namespace Tazmerin::Net
