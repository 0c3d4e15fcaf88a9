/*
 * Derives a pair of session keys from two X25519 agreements and uses them to seal and open
 * messages with ChaCha20-Poly1305. ForClient() and ForServer() arrange their keys so that both
 * reach the same two shared secrets, and Derive() hashes these into one key for each direction.
 * Seal() numbers each message and puts the number in front of it; Open() accepts numbers only in
 * rising order, and counts what it refuses. Shared secrets, hash state and keys are wiped as soon
 * as they have been used or moved on.
 */
#include "net/transport/sealed_session.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace Tazmerin::Net {

namespace {

constexpr std::size_t kCounterSize = 8;

static_assert(crypto_kx_PUBLICKEYBYTES == kPublicKeySize);
static_assert(crypto_kx_SECRETKEYBYTES == kSecretKeySize);
static_assert(crypto_scalarmult_BYTES == 32 && crypto_scalarmult_SCALARBYTES == kSecretKeySize);
static_assert(crypto_aead_chacha20poly1305_ietf_KEYBYTES == 32);

// Names the key schedule, so that keys derived for any other purpose from the same agreements
// can never equal these.
constexpr std::string_view kKeyScheduleLabel = "Tazmerin.Net.SealedSession.NK.v2";
static_assert(kSealOverhead == kCounterSize + crypto_aead_chacha20poly1305_ietf_ABYTES);

void EnsureSodium()
{
    // sodium_init() returns 1 when the library is already initialised, so calling this repeatedly
    // is fine and only a negative result is a failure.
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium could not be initialised");
    }
}

// The counter fills the first eight of the twelve bytes, lowest byte first, and the rest stay
// zero: 258 gives 02 01 and then ten zeros. A nonce must not repeat under one key, which holds
// because each direction has its own key and Seal() counts up.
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

// sodium_memzero() is used because a plain memset before the memory is released may be optimised
// away.
void WipeSecret(KeyPair& pair) { sodium_memzero(pair.Secret.data(), pair.Secret.size()); }

namespace {

// One X25519 agreement; false for a low-order public key, whose result is all zeros.
template <class Shared>
bool Agree(Shared& shared, const SecretKey& own, const PublicKey& other)
{
    return crypto_scalarmult(shared.data(), own.data(), other.data()) == 0;
}

} // namespace

std::optional<SealedSession> SealedSession::ForClient(const KeyPair& clientEphemeral, const PublicKey& serverStatic,
                                                      const PublicKey& serverEphemeral)
{
    // Client key, server long-term key, server ephemeral key: ForServer() must list them in the
    // same order, or the two ends derive different keys.
    const Transcript keys{clientEphemeral.Public, serverStatic, serverEphemeral};
    return FromAgreements(true, {clientEphemeral.Secret, serverStatic}, {clientEphemeral.Secret, serverEphemeral}, keys);
}

std::optional<SealedSession> SealedSession::ForServer(const KeyPair& serverStatic, const KeyPair& serverEphemeral,
                                                      const PublicKey& clientEphemeral)
{
    const Transcript keys{clientEphemeral, serverStatic.Public, serverEphemeral.Public};
    // The mirror of ForClient(): an agreement gives the same result from either side, so the
    // server's secret with the client's public key matches the client's secret with the server's
    // public key.
    return FromAgreements(false, {serverStatic.Secret, clientEphemeral}, {serverEphemeral.Secret, clientEphemeral}, keys);
}

std::optional<SealedSession> SealedSession::FromAgreements(bool client, const Agreement& withStatic,
                                                           const Agreement& withEphemeral, const Transcript& keys)
{
    EnsureSodium();
    SharedSecret staticShare{};
    SharedSecret ephemeralShare{};
    std::optional<SealedSession> session;
    // Both agreements must succeed. If either fails, the session stays empty, and the shares are
    // still wiped below.
    if (Agree(staticShare, withStatic.Own, withStatic.Other) &&
        Agree(ephemeralShare, withEphemeral.Own, withEphemeral.Other)) {
        session = Derive(client, staticShare, ephemeralShare, keys);
    }
    sodium_memzero(staticShare.data(), staticShare.size());
    sodium_memzero(ephemeralShare.data(), ephemeralShare.size());
    return session;
}

// BLAKE2b-512 over the label, both agreements and the three public keys in the order they were
// sent: a change to any key on the wire gives other session keys.
std::optional<SealedSession> SealedSession::Derive(bool client, const SharedSecret& staticShare,
                                                   const SharedSecret& ephemeralShare, const Transcript& publicKeys)
{
    std::array<std::uint8_t, 64> keys{};
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, keys.size());
    const auto absorb = [&](std::span<const std::uint8_t> part) {
        crypto_generichash_update(&state, part.data(), part.size());
    };
    // The order of these parts belongs to the protocol. Both ends must absorb the same bytes in
    // the same order, or the first sealed message will not open.
    absorb(std::span(reinterpret_cast<const std::uint8_t*>(kKeyScheduleLabel.data()), kKeyScheduleLabel.size()));
    absorb(staticShare);
    absorb(ephemeralShare);
    absorb(publicKeys.ClientEphemeral);
    absorb(publicKeys.ServerStatic);
    absorb(publicKeys.ServerEphemeral);
    crypto_generichash_final(&state, keys.data(), keys.size());
    // The state has taken in both shared secrets, so it is wiped like them.
    sodium_memzero(&state, sizeof state);

    SealedSession session;
    const auto clientToServer = keys.begin();
    const auto serverToClient = keys.begin() + 32;
    // The first 32 bytes of the hash protect client-to-server traffic and the last 32 the other
    // way, so one end's send key is the other end's receive key.
    std::copy_n(client ? clientToServer : serverToClient, 32, session._sendKey.begin());
    std::copy_n(client ? serverToClient : clientToServer, 32, session._receiveKey.begin());
    sodium_memzero(keys.data(), keys.size());
    return session;
}

SealedSession::SealedSession(SealedSession&& other) noexcept
    : _receiveKey(other._receiveKey), _sendKey(other._sendKey), _sendCounter(other._sendCounter),
      _nextReceive(other._nextReceive), _refused(other._refused)
{
    // The counters moved along with the keys, so numbering goes on where it was; starting again at
    // 0 under the same key would repeat nonces. The source is left with zeroed keys and must not
    // seal or open any more.
    other.Wipe();
}

SealedSession& SealedSession::operator=(SealedSession&& other) noexcept
{
    // Without this check, a self-assignment would wipe the session's own keys.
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
    sodium_memzero(_receiveKey.data(), _receiveKey.size());
    sodium_memzero(_sendKey.data(), _sendKey.size());
}

std::vector<std::uint8_t> SealedSession::Seal(std::span<const std::uint8_t> message)
{
    // Taken and advanced in one step, so no two messages of this session share a nonce.
    const std::uint64_t counter = _sendCounter++;
    // Counter, ciphertext, then a 16-byte tag: a 5-byte message becomes 8 + 5 + 16 = 29 bytes.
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
    // Anything under 24 bytes cannot hold the counter and the tag. This check also keeps the size
    // subtraction below from wrapping; exactly 24 bytes is a sealed empty message.
    if (sealed.size() < kSealOverhead) {
        ++_refused;
        return std::nullopt;
    }
    std::uint64_t counter = 0;
    for (std::size_t i = 0; i < kCounterSize; ++i) {
        counter |= static_cast<std::uint64_t>(sealed[i]) << (8 * i);
    }
    // The last counter is never used, so that the next expected one cannot wrap to zero.
    if (counter < _nextReceive || counter == UINT64_MAX) {
        ++_refused;
        return std::nullopt;
    }
    const auto nonce = Nonce(counter);
    const std::span<const std::uint8_t> cipher = sealed.subspan(kCounterSize);
    std::vector<std::uint8_t> message(cipher.size() - crypto_aead_chacha20poly1305_ietf_ABYTES);
    unsigned long long read = 0;
    // Checks the tag as well as decrypting. The counter is not passed as additional data, but it
    // forms the nonce, so a changed counter fails here too.
    if (crypto_aead_chacha20poly1305_ietf_decrypt(message.data(), &read, nullptr, cipher.data(), cipher.size(),
                                                  nullptr, 0, nonce.data(), _receiveKey.data()) != 0) {
        ++_refused;
        return std::nullopt;
    }
    message.resize(read);
    // Moves on only after the tag was verified, so a refused message leaves the expected counter
    // as it was. Gaps are allowed: once 7 has been opened, 8 or higher is accepted, while 5, 6 and
    // a second 7 are refused.
    _nextReceive = counter + 1;
    return message;
}

} // namespace Tazmerin::Net
