/*
 * Seals messages with ChaCha20-Poly1305 under two keys from libsodium's key exchange, one for each
 * direction. Every sealed message starts with the counter that forms its nonce, followed by the
 * ciphertext and its authentication tag. Seal() uses each counter once, and Open() accepts only
 * counters at or above the next expected one. Both change the session without a lock, so a session
 * must not be used by two threads at once.
 */
#include "net/transport/sealed_session.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

namespace Tazmerin::Net {

namespace {

constexpr std::size_t kCounterSize = 8;

// The library gets bare pointers, so a differing size would mean reads or writes past an array;
// these checks stop the build instead. The overhead is 8 bytes of counter plus 16 of tag, 24 in
// all.
static_assert(crypto_kx_PUBLICKEYBYTES == kPublicKeySize);
static_assert(crypto_kx_SECRETKEYBYTES == kSecretKeySize);
static_assert(crypto_kx_SESSIONKEYBYTES == crypto_aead_chacha20poly1305_ietf_KEYBYTES);
static_assert(kSealOverhead == kCounterSize + crypto_aead_chacha20poly1305_ietf_ABYTES);

void EnsureSodium()
{
    // sodium_init() returns 1 when it has already run, so calling this repeatedly is fine and only
    // a negative result is a failure.
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium could not be initialised");
    }
}

// Puts the counter, low byte first, into the first 8 of 12 bytes and leaves the rest zero: 258
// gives 02 01 and ten zeros.
std::array<std::uint8_t, crypto_aead_chacha20poly1305_ietf_NPUBBYTES> Nonce(std::uint64_t counter)
{
    std::array<std::uint8_t, crypto_aead_chacha20poly1305_ietf_NPUBBYTES> nonce{};
    for (std::size_t i = 0; i < kCounterSize; ++i) {
        nonce[i] = static_cast<std::uint8_t>(counter >> (8 * i));
    }
    return nonce;
}

} // namespace

KeyPair GenerateKeyPair()
{
    EnsureSodium();
    KeyPair pair;
    crypto_kx_keypair(pair.Public.data(), pair.Secret.data());
    return pair;
}

std::optional<SealedSession> SealedSession::ForClient(const KeyPair& client, const PublicKey& server)
{
    return Derive(crypto_kx_client_session_keys, client, server);
}

std::optional<SealedSession> SealedSession::ForServer(const KeyPair& server, const PublicKey& client)
{
    return Derive(crypto_kx_server_session_keys, server, client);
}

std::optional<SealedSession> SealedSession::Derive(DeriveKeys derive, const KeyPair& own, const PublicKey& other)
{
    EnsureSodium();
    SealedSession session;
    // libsodium fills the receiving key first, then the sending key. The client and server
    // functions mirror each other, so one end's sending key is the other's receiving key. A result
    // other than 0 means the other end's public key was unacceptable.
    if (derive(session._receiveKey.data(), session._sendKey.data(), own.Public.data(), own.Secret.data(),
               other.data()) != 0) {
        return std::nullopt;
    }
    return session;
}

// The counters move along with the keys: starting again from zero under the same key would repeat
// nonces. The source is wiped, so only one session can go on using them.
SealedSession::SealedSession(SealedSession&& other) noexcept
    : _receiveKey(other._receiveKey), _sendKey(other._sendKey), _sendCounter(other._sendCounter),
      _nextReceive(other._nextReceive), _refused(other._refused)
{
    other.Wipe();
}

SealedSession& SealedSession::operator=(SealedSession&& other) noexcept
{
    if (this != &other) {
        _receiveKey = other._receiveKey;
        _sendKey = other._sendKey;
        _sendCounter = other._sendCounter;
        _nextReceive = other._nextReceive;
        _refused = other._refused;
        other.Wipe();
    }
    return *this;
}

SealedSession::~SealedSession() { Wipe(); }

void SealedSession::Wipe()
{
    // Unlike a plain memset just before destruction, this call is not optimised away.
    sodium_memzero(_receiveKey.data(), _receiveKey.size());
    sodium_memzero(_sendKey.data(), _sendKey.size());
}

std::vector<std::uint8_t> SealedSession::Seal(std::span<const std::uint8_t> message)
{
    // Taken and advanced in one step, as two messages sealed with the same key and nonce would
    // break the encryption.
    const std::uint64_t counter = _sendCounter++;
    std::vector<std::uint8_t> sealed(kCounterSize + message.size() + crypto_aead_chacha20poly1305_ietf_ABYTES);
    const auto nonce = Nonce(counter);
    std::copy_n(nonce.begin(), kCounterSize, sealed.begin());
    unsigned long long written = 0;
    crypto_aead_chacha20poly1305_ietf_encrypt(sealed.data() + kCounterSize, &written, message.data(), message.size(),
                                              nullptr, 0, nullptr, nonce.data(), _sendKey.data());
    sealed.resize(kCounterSize + written);
    return sealed;
}

std::optional<std::vector<std::uint8_t>> SealedSession::Open(std::span<const std::uint8_t> sealed)
{
    // Keeps the size subtraction below from wrapping. Exactly 24 bytes is allowed and holds an
    // empty message.
    if (sealed.size() < kSealOverhead) {
        ++_refused;
        return std::nullopt;
    }
    // Gaps are accepted, going back is not: when 5 is expected, 9 passes and 4 is refused, and
    // after 9 the next expected is 10.
    std::uint64_t counter = 0;
    for (std::size_t i = 0; i < kCounterSize; ++i) {
        counter |= static_cast<std::uint64_t>(sealed[i]) << (8 * i);
    }
    // The last counter is never used, so that the next expected one cannot wrap to zero.
    if (counter < _nextReceive || counter == UINT64_MAX) {
        ++_refused;
        return std::nullopt;
    }
    // The counter travels in the clear, but a changed one yields another nonce, and the tag check
    // then fails.
    const auto nonce = Nonce(counter);
    const std::span<const std::uint8_t> cipher = sealed.subspan(kCounterSize);
    std::vector<std::uint8_t> message(cipher.size() - crypto_aead_chacha20poly1305_ietf_ABYTES);
    unsigned long long read = 0;
    if (crypto_aead_chacha20poly1305_ietf_decrypt(message.data(), &read, nullptr, cipher.data(), cipher.size(),
                                                  nullptr, 0, nonce.data(), _receiveKey.data()) != 0) {
        ++_refused;
        return std::nullopt;
    }
    message.resize(read);
    // Moved only after the tag has proved genuine; otherwise a forged high counter would cause the
    // real messages after it to be refused.
    _nextReceive = counter + 1;
    return message;
}

} // namespace Tazmerin::Net
