// Turns a password digest into what the database keeps, and checks a digest against it:
// argon2id (by default t = 2, m = 19 MiB, p = 1) over HMAC-SHA-256(pepper, digest), stored in the usual
// "$argon2id$v=19$m=19456,t=2,p=1$salt$hash" form (the one libsodium's crypto_pwhash_str writes,
// so the hashes of existing accounts keep verifying). The pepper lives outside the database, so
// a copied database alone cannot be attacked.
// Slow by design (tens of milliseconds): call it from a worker thread. Thread-safe. With hash
// workers, the hashes libsodium can compute go to them (see hash_workers.h); the others, and all
// of them without workers, are computed in the calling thread by libargon2, each thread keeping
// one argon2 work area that it reuses, wiped, for every hash, so that hashing threads never wait
// on each other for memory.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "server/accounts/hash_workers.h"
#include "server/accounts/password_costs.h"

namespace Tazmerin::Server {

struct Argon2Encoded;

class PasswordHasher {
public:
    // New hashes are made with `costs`. Throws std::invalid_argument for an empty pepper or costs
    // out of range, std::runtime_error when libsodium cannot start.
    explicit PasswordHasher(std::vector<unsigned char> pepper, std::unique_ptr<HashWorkers> workers = nullptr,
                            PasswordCosts costs = {});
    ~PasswordHasher();
    PasswordHasher(const PasswordHasher&) = delete;
    PasswordHasher& operator=(const PasswordHasher&) = delete;

    // A new stored hash with a fresh salt. Throws std::runtime_error when memory runs out.
    std::string Hash(std::string_view digest) const;

    enum class Check { Mismatch, Match, MatchNeedsRehash };
    // Whether `digest` is the password behind `stored`; MatchNeedsRehash when `stored` was made
    // with other costs or another argon2 variant than the hasher's.
    Check Verify(const std::string& stored, std::string_view digest) const;

private:
    std::vector<unsigned char> Peppered(std::string_view digest) const;
    // The argon2 output for `encoded`'s costs and salt over `input`; false when memory runs out.
    bool Compute(const Argon2Encoded& encoded, std::span<unsigned char> input, std::span<unsigned char> output) const;

    bool IsCurrent(const Argon2Encoded& encoded) const;

    std::vector<unsigned char> _pepper;
    std::unique_ptr<HashWorkers> _workers;
    PasswordCosts _costs;
};

} // namespace Tazmerin::Server
