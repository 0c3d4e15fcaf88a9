// Turns a password digest into what the database keeps, and checks a digest against it:
// argon2id (t = 2, m = 19 MiB, p = 1) over HMAC-SHA-256(pepper, digest), stored in the usual
// "$argon2id$v=19$m=19456,t=2,p=1$salt$hash" form (the one libsodium's crypto_pwhash_str writes,
// so the hashes of existing accounts keep verifying). The pepper lives outside the database, so
// a copied database alone cannot be attacked.
// Slow by design (tens of milliseconds): call it from a worker thread. Thread-safe; each thread
// keeps one argon2 work area and reuses it, wiped, for every hash it computes, so that hashing
// threads never wait on each other for memory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Tazmerin::Server {

class PasswordHasher {
public:
    // Throws std::invalid_argument for an empty pepper, std::runtime_error when libsodium
    // cannot start.
    explicit PasswordHasher(std::vector<unsigned char> pepper);
    ~PasswordHasher();
    PasswordHasher(const PasswordHasher&) = delete;
    PasswordHasher& operator=(const PasswordHasher&) = delete;

    // A new stored hash with a fresh salt. Throws std::runtime_error when memory runs out.
    std::string Hash(std::string_view digest) const;

    enum class Check { Mismatch, Match, MatchNeedsRehash };
    // Whether `digest` is the password behind `stored`; MatchNeedsRehash when `stored` was made
    // with other costs or another argon2 variant than today's.
    Check Verify(const std::string& stored, std::string_view digest) const;

private:
    std::vector<unsigned char> Peppered(std::string_view digest) const;

    std::vector<unsigned char> _pepper;
};

} // namespace Tazmerin::Server
