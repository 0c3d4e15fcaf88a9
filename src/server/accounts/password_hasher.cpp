#include "server/accounts/password_hasher.h"

#include <sodium.h>

#include <stdexcept>

namespace Tazmerin::Server {

namespace {

constexpr unsigned long long kOpsLimit = 2;
constexpr std::size_t kMemLimit = 19u * 1024u * 1024u;

// Wipes a secret when it goes out of scope.
struct Wiped {
    std::vector<unsigned char>& bytes;
    ~Wiped() { sodium_memzero(bytes.data(), bytes.size()); }
};

} // namespace

PasswordHasher::PasswordHasher(std::vector<unsigned char> pepper) : _pepper(std::move(pepper))
{
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium cannot start");
    }
    if (_pepper.empty()) {
        throw std::invalid_argument("the password pepper is empty");
    }
}

PasswordHasher::~PasswordHasher()
{
    sodium_memzero(_pepper.data(), _pepper.size());
}

std::vector<unsigned char> PasswordHasher::Peppered(std::string_view digest) const
{
    std::vector<unsigned char> mac(crypto_auth_hmacsha256_BYTES);
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, _pepper.data(), _pepper.size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(digest.data()), digest.size());
    crypto_auth_hmacsha256_final(&state, mac.data());
    sodium_memzero(&state, sizeof state);
    return mac;
}

std::string PasswordHasher::Hash(std::string_view digest) const
{
    std::vector<unsigned char> input = Peppered(digest);
    const Wiped wipe{input};
    char stored[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(stored, reinterpret_cast<const char*>(input.data()), input.size(), kOpsLimit, kMemLimit,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw std::runtime_error("out of memory while hashing a password");
    }
    return stored;
}

PasswordHasher::Check PasswordHasher::Verify(const std::string& stored, std::string_view digest) const
{
    std::vector<unsigned char> input = Peppered(digest);
    const Wiped wipe{input};
    if (crypto_pwhash_str_verify(stored.c_str(), reinterpret_cast<const char*>(input.data()), input.size()) != 0) {
        return Check::Mismatch;
    }
    return crypto_pwhash_str_needs_rehash(stored.c_str(), kOpsLimit, kMemLimit) == 0 ? Check::Match
                                                                                       : Check::MatchNeedsRehash;
}

} // namespace Tazmerin::Server
