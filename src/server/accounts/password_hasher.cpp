#include "server/accounts/password_hasher.h"

#include <argon2.h>
#include <sodium.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "server/accounts/argon2_encoding.h"
#include "server/accounts/hash_workers.h"

namespace Tazmerin::Server {

namespace {

constexpr std::uint32_t kLanes = 1;
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
constexpr std::size_t kAreaAlignment = 64;

// Wipes a secret when it goes out of scope.
struct Wiped {
    std::vector<unsigned char>& Bytes;
    ~Wiped() { sodium_memzero(Bytes.data(), Bytes.size()); }
};

// The memory one argon2 computation works in, kept for the life of its thread. Mapping and
// unmapping 19 MiB for every hash serialises all hashing threads on the process's memory map;
// a kept area costs that once. libargon2 wipes the blocks before it hands them back, so no
// password-derived data stays in the area between hashes. The area grows to the largest hash
// up to the default costs; a costlier one gets memory of its own.
class WorkArea {
public:
    static constexpr std::size_t kMaxKeptBytes = std::size_t{PasswordCosts{}.MemoryKiB} * 1024u;

    ~WorkArea() { std::free(_kept); }

    std::uint8_t* Acquire(std::size_t bytes)
    {
        if (bytes > kMaxKeptBytes) {
            // Costlier than the default hashes (an old or foreign one): memory for this hash only.
            return static_cast<std::uint8_t*>(std::aligned_alloc(kAreaAlignment, Rounded(bytes)));
        }
        if (bytes > _keptBytes) {
            std::free(_kept);
            _kept = static_cast<std::uint8_t*>(std::aligned_alloc(kAreaAlignment, Rounded(bytes)));
            _keptBytes = _kept != nullptr ? Rounded(bytes) : 0;
        }
        return _kept;
    }

    void Release(std::uint8_t* memory)
    {
        if (memory != _kept) {
            std::free(memory);
        }
    }

private:
    static std::size_t Rounded(std::size_t bytes) { return (bytes + kAreaAlignment - 1) / kAreaAlignment * kAreaAlignment; }

    std::uint8_t* _kept = nullptr;
    std::size_t _keptBytes = 0;
};

thread_local WorkArea workArea;

int AcquireArea(std::uint8_t** memory, std::size_t bytes)
{
    *memory = workArea.Acquire(bytes);
    return *memory != nullptr ? ARGON2_OK : ARGON2_MEMORY_ALLOCATION_ERROR;
}

void ReleaseArea(std::uint8_t* memory, std::size_t)
{
    workArea.Release(memory);
}

argon2_type TypeOf(Argon2Encoded::Variant variant)
{
    return variant == Argon2Encoded::Variant::Argon2id ? Argon2_id : Argon2_i;
}

// A context over `input` with the parameters and salt of `encoded`, writing into `out`.
argon2_context ContextFor(const Argon2Encoded& encoded, std::span<unsigned char> input,
                          std::span<unsigned char> out)
{
    argon2_context context{};
    context.out = out.data();
    context.outlen = static_cast<std::uint32_t>(out.size());
    context.pwd = input.data();
    context.pwdlen = static_cast<std::uint32_t>(input.size());
    // libargon2 takes the salt as writable but only reads it.
    context.salt = const_cast<unsigned char*>(encoded.Salt.data());
    context.saltlen = static_cast<std::uint32_t>(encoded.Salt.size());
    context.t_cost = encoded.Passes;
    context.m_cost = encoded.MemoryKiB;
    context.lanes = encoded.Lanes;
    context.threads = 1;
    context.version = encoded.Version;
    context.allocate_cbk = AcquireArea;
    context.free_cbk = ReleaseArea;
    context.flags = ARGON2_DEFAULT_FLAGS;
    return context;
}

} // namespace

PasswordHasher::PasswordHasher(std::vector<unsigned char> pepper, std::unique_ptr<HashWorkers> workers,
                               PasswordCosts costs)
    : _pepper(std::move(pepper)), _workers(std::move(workers)), _costs(costs)
{
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium cannot start");
    }
    if (_pepper.empty()) {
        throw std::invalid_argument("the password pepper is empty");
    }
    if (!_costs.InRange()) {
        throw std::invalid_argument("the password hashing costs are out of range");
    }
}

bool PasswordHasher::IsCurrent(const Argon2Encoded& encoded) const
{
    return encoded.Type == Argon2Encoded::Variant::Argon2id && encoded.Version == ARGON2_VERSION_13
           && encoded.MemoryKiB == _costs.MemoryKiB && encoded.Passes == _costs.Passes && encoded.Lanes == kLanes
           && encoded.Salt.size() == kSaltBytes && encoded.Hash.size() == kHashBytes;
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

bool PasswordHasher::Compute(const Argon2Encoded& encoded, std::span<unsigned char> input,
                             std::span<unsigned char> output) const
{
    if (_workers && encoded.Version == ARGON2_VERSION_13 && encoded.Lanes == 1) {
        const HashJob job{.Argon2id = encoded.Type == Argon2Encoded::Variant::Argon2id,
                          .Passes = encoded.Passes,
                          .MemoryKiB = encoded.MemoryKiB,
                          .Input = input,
                          .Salt = encoded.Salt};
        if (_workers->Compute(job, output)) {
            return true;
        }
    }
    argon2_context context = ContextFor(encoded, input, output);
    return argon2_ctx(&context, TypeOf(encoded.Type)) == ARGON2_OK;
}

std::string PasswordHasher::Hash(std::string_view digest) const
{
    std::vector<unsigned char> input = Peppered(digest);
    const Wiped wipe{input};
    Argon2Encoded encoded;
    encoded.Type = Argon2Encoded::Variant::Argon2id;
    encoded.Version = ARGON2_VERSION_13;
    encoded.MemoryKiB = _costs.MemoryKiB;
    encoded.Passes = _costs.Passes;
    encoded.Lanes = kLanes;
    encoded.Salt.resize(kSaltBytes);
    randombytes_buf(encoded.Salt.data(), encoded.Salt.size());
    encoded.Hash.resize(kHashBytes);
    if (!Compute(encoded, input, encoded.Hash)) {
        throw std::runtime_error("out of memory while hashing a password");
    }
    return FormatArgon2(encoded);
}

PasswordHasher::Check PasswordHasher::Verify(const std::string& stored, std::string_view digest) const
{
    std::optional<Argon2Encoded> encoded = ParseArgon2(stored);
    if (!encoded) {
        return Check::Mismatch;
    }
    std::vector<unsigned char> input = Peppered(digest);
    const Wiped wipeInput{input};
    std::vector<unsigned char> computed(encoded->Hash.size());
    const Wiped wipeComputed{computed};
    if (!Compute(*encoded, input, computed)
        || sodium_memcmp(computed.data(), encoded->Hash.data(), computed.size()) != 0) {
        return Check::Mismatch;
    }
    return IsCurrent(*encoded) ? Check::Match : Check::MatchNeedsRehash;
}

} // namespace Tazmerin::Server
