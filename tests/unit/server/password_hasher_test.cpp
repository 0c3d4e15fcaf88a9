// The stored password hashes, computed in the hashing threads and in hash worker processes alike:
// hashes made with libsodium's crypto_pwhash_str (every account stored so far) verify here and the
// other way round, costs other than today's ask for a rehash, a malformed or tampered stored value
// never matches, hashing threads do not disturb each other's work areas, and a worker that dies
// costs no sign-in.
#include <gtest/gtest.h>

#include <argon2.h>
#include <signal.h>
#include <sodium.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "server/accounts/argon2_encoding.h"
#include "server/accounts/hash_workers.h"
#include "server/accounts/password_hasher.h"

namespace {

using namespace Tazmerin::Server;
using Check = PasswordHasher::Check;

constexpr const char* kDigest = "5f4dcc3b5aa765d61d8327deb882cf99";
constexpr const char* kOtherDigest = "0cc175b9c0f1b6a831c399e269772661";
const std::vector<unsigned char> kPepper(32, 9);

// What the hasher feeds argon2: HMAC-SHA-256(pepper, digest).
std::vector<unsigned char> Peppered(const std::string& digest)
{
    std::vector<unsigned char> mac(crypto_auth_hmacsha256_BYTES);
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, kPepper.data(), kPepper.size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(digest.data()), digest.size());
    crypto_auth_hmacsha256_final(&state, mac.data());
    return mac;
}

// A stored hash made the way accounts were stored before: libsodium's crypto_pwhash_str.
std::string SodiumHash(const std::string& digest, unsigned long long passes, std::size_t memory, int algorithm)
{
    const std::vector<unsigned char> input = Peppered(digest);
    char stored[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(stored, reinterpret_cast<const char*>(input.data()), input.size(), passes, memory,
                              algorithm)
        != 0) {
        ADD_FAILURE() << "libsodium could not hash";
        return {};
    }
    return stored;
}

bool SodiumAccepts(const std::string& stored, const std::string& digest)
{
    const std::vector<unsigned char> input = Peppered(digest);
    return crypto_pwhash_str_verify(stored.c_str(), reinterpret_cast<const char*>(input.data()), input.size()) == 0;
}

constexpr unsigned long long kPasses = 2;
constexpr std::size_t kMemory = 19u * 1024u * 1024u;

// Where the hashes are computed: by libargon2 in the calling thread, or by libsodium in worker
// processes (the hash worker program).
enum class Where { InThreads, InWorkers };

std::unique_ptr<HashWorkers> WorkersFor(Where where)
{
    return where == Where::InWorkers ? std::make_unique<HashWorkers>(TAZMERIN_HASH_WORKER_PROGRAM, 2) : nullptr;
}

std::string NameOf(Where where)
{
    return where == Where::InWorkers ? "InWorkers" : "InThreads";
}

const auto kEverywhere = ::testing::Values(Where::InThreads, Where::InWorkers);

// A hasher computing where the test's parameter says.
template <typename Param>
class HasherFixture : public ::testing::TestWithParam<Param> {
protected:
    void SetUp() override { ASSERT_GE(sodium_init(), 0); }

    static Where WhereOf(Where where) { return where; }
    template <typename Case>
    static Where WhereOf(const std::tuple<Case, Where>& param)
    {
        return std::get<1>(param);
    }

    PasswordHasher hasher{kPepper, WorkersFor(WhereOf(this->GetParam()))};
};

class PasswordHasherTest : public HasherFixture<Where> {};

INSTANTIATE_TEST_SUITE_P(Where, PasswordHasherTest, kEverywhere,
                         [](const ::testing::TestParamInfo<Where>& info) { return NameOf(info.param); });

TEST_P(PasswordHasherTest, VerifiesAHashLibsodiumMade)
{
    const std::string stored = SodiumHash(kDigest, kPasses, kMemory, crypto_pwhash_ALG_ARGON2ID13);
    EXPECT_EQ(hasher.Verify(stored, kDigest), Check::Match);
    EXPECT_EQ(hasher.Verify(stored, kOtherDigest), Check::Mismatch);
}

TEST_P(PasswordHasherTest, WritesWhatLibsodiumReadsWithTheSameCosts)
{
    const std::string stored = hasher.Hash(kDigest);
    EXPECT_TRUE(stored.starts_with("$argon2id$v=19$m=19456,t=2,p=1$")) << stored;
    EXPECT_TRUE(SodiumAccepts(stored, kDigest));
    EXPECT_FALSE(SodiumAccepts(stored, kOtherDigest));
    EXPECT_EQ(crypto_pwhash_str_needs_rehash(stored.c_str(), kPasses, kMemory), 0);
    EXPECT_EQ(hasher.Verify(stored, kDigest), Check::Match);
}

TEST_P(PasswordHasherTest, EachHashHasItsOwnSaltAndTheReusedAreaKeepsNothingBetweenThem)
{
    const std::string first = hasher.Hash(kDigest);
    const std::string second = hasher.Hash(kDigest);
    const std::string other = hasher.Hash(kOtherDigest);
    EXPECT_NE(first, second);
    EXPECT_EQ(hasher.Verify(first, kDigest), Check::Match);
    EXPECT_EQ(hasher.Verify(second, kDigest), Check::Match);
    EXPECT_EQ(hasher.Verify(other, kOtherDigest), Check::Match);
    EXPECT_EQ(hasher.Verify(other, kDigest), Check::Mismatch);
}

struct OldCosts {
    const char* name;
    unsigned long long passes;
    std::size_t memory;
    int algorithm;
};

class PasswordHasherOldCosts : public HasherFixture<std::tuple<OldCosts, Where>> {
protected:
    const OldCosts& Costs() const { return std::get<0>(GetParam()); }
};

// A hash made with other costs or the other variant still lets its owner in, and asks to be
// replaced by one with today's costs; one costlier than today's does not fit the kept area.
TEST_P(PasswordHasherOldCosts, MatchesAndAsksForARehash)
{
    const std::string stored = SodiumHash(kDigest, Costs().passes, Costs().memory, Costs().algorithm);
    EXPECT_EQ(hasher.Verify(stored, kDigest), Check::MatchNeedsRehash);
    EXPECT_EQ(hasher.Verify(stored, kOtherDigest), Check::Mismatch);
}

INSTANTIATE_TEST_SUITE_P(
    Costs, PasswordHasherOldCosts,
    ::testing::Combine(
        ::testing::Values(OldCosts{"FewerPasses", 1, kMemory, crypto_pwhash_ALG_ARGON2ID13},
                          OldCosts{"MorePasses", 3, kMemory, crypto_pwhash_ALG_ARGON2ID13},
                          OldCosts{"LessMemory", kPasses, 8u * 1024u * 1024u, crypto_pwhash_ALG_ARGON2ID13},
                          OldCosts{"MoreMemoryThanTheKeptArea", kPasses, 32u * 1024u * 1024u,
                                   crypto_pwhash_ALG_ARGON2ID13},
                          OldCosts{"Argon2i", 3, kMemory, crypto_pwhash_ALG_ARGON2I13}),
        kEverywhere),
    [](const ::testing::TestParamInfo<std::tuple<OldCosts, Where>>& info) {
        return std::string(std::get<0>(info.param).name) + NameOf(std::get<1>(info.param));
    });

// libsodium computes one lane only: a hash with several (made by another argon2 program) is
// computed in the thread even when there are workers, and still lets its owner in.
TEST_P(PasswordHasherTest, MatchesAHashWithSeveralLanes)
{
    std::vector<unsigned char> input = Peppered(kDigest);
    const std::vector<unsigned char> salt(16, 0x5a);
    char stored[160];
    ASSERT_EQ(argon2id_hash_encoded(kPasses, 1024, 4, input.data(), input.size(), salt.data(), salt.size(), 32, stored,
                                    sizeof stored),
              ARGON2_OK);
    EXPECT_EQ(hasher.Verify(stored, kDigest), Check::MatchNeedsRehash) << stored;
    EXPECT_EQ(hasher.Verify(stored, kOtherDigest), Check::Mismatch);
}

// Replaces the first occurrence of `from` in `text`.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

struct Damage {
    const char* name;
    std::string (*apply)(const std::string& stored);
};

class PasswordHasherDamaged : public HasherFixture<std::tuple<Damage, Where>> {};

TEST_P(PasswordHasherDamaged, NeverMatches)
{
    const std::string stored = hasher.Hash(kDigest);
    const std::string damaged = std::get<0>(GetParam()).apply(stored);
    ASSERT_NE(damaged, stored);
    EXPECT_EQ(hasher.Verify(damaged, kDigest), Check::Mismatch) << damaged;
}

INSTANTIATE_TEST_SUITE_P(
    Values, PasswordHasherDamaged,
    ::testing::Combine(::testing::Values(
        Damage{"Empty", [](const std::string&) { return std::string(); }},
        Damage{"NotAHash", [](const std::string&) { return std::string("not a hash"); }},
        Damage{"Argon2d", [](const std::string& s) { return Replaced(s, "$argon2id$", "$argon2d$"); }},
        Damage{"OldVersion", [](const std::string& s) { return Replaced(s, "v=19", "v=16"); }},
        Damage{"NoVersion", [](const std::string& s) { return Replaced(s, "v=19$", ""); }},
        Damage{"OtherPasses", [](const std::string& s) { return Replaced(s, "t=2", "t=3"); }},
        Damage{"SignedNumber", [](const std::string& s) { return Replaced(s, "t=2", "t=+2"); }},
        Damage{"NumberTooLarge", [](const std::string& s) { return Replaced(s, "p=1", "p=4294967296"); }},
        Damage{"NoLanes", [](const std::string& s) { return Replaced(s, ",p=1", ""); }},
        Damage{"TrailingText", [](const std::string& s) { return s + "$"; }},
        Damage{"TruncatedHash", [](const std::string& s) { return s.substr(0, s.size() - 4); }},
        Damage{"HashNotBase64", [](const std::string& s) { return s.substr(0, s.size() - 1) + "*"; }},
        Damage{"TamperedHash",
               [](const std::string& s) {
                   std::string t = s;
                   t[t.size() - 3] = t[t.size() - 3] == 'A' ? 'B' : 'A';
                   return t;
               }},
        Damage{"TamperedSalt",
               [](const std::string& s) {
                   std::string t = s;
                   const std::size_t salt = t.rfind('$', t.rfind('$') - 1) + 1;
                   t[salt] = t[salt] == 'A' ? 'B' : 'A';
                   return t;
               }}),
                       kEverywhere),
    [](const ::testing::TestParamInfo<std::tuple<Damage, Where>>& info) {
        return std::string(std::get<0>(info.param).name) + NameOf(std::get<1>(info.param));
    });

TEST(Argon2Encoding, ReadsBackWhatItWrites)
{
    Argon2Encoded encoded;
    encoded.Type = Argon2Encoded::Variant::Argon2i;
    encoded.MemoryKiB = 65536;
    encoded.Passes = 3;
    encoded.Lanes = 4;
    encoded.Salt = std::vector<unsigned char>(16, 0xab);
    encoded.Hash = std::vector<unsigned char>(32, 0x01);
    const std::string text = FormatArgon2(encoded);
    EXPECT_EQ(text, "$argon2i$v=19$m=65536,t=3,p=4$q6urq6urq6urq6urq6urqw$AQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQE");
    const std::optional<Argon2Encoded> parsed = ParseArgon2(text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->Type, encoded.Type);
    EXPECT_EQ(parsed->MemoryKiB, encoded.MemoryKiB);
    EXPECT_EQ(parsed->Passes, encoded.Passes);
    EXPECT_EQ(parsed->Lanes, encoded.Lanes);
    EXPECT_EQ(parsed->Salt, encoded.Salt);
    EXPECT_EQ(parsed->Hash, encoded.Hash);
}

// Hashing threads each use their own work area: hashes made side by side all verify.
TEST_P(PasswordHasherTest, ThreadsHashSideBySide)
{
    constexpr int kThreads = 4;
    std::vector<std::string> stored(kThreads);
    std::vector<Check> checks(kThreads, Check::Mismatch);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            const std::string digest = kDigest + std::to_string(i);
            stored[i] = hasher.Hash(digest);
            checks[i] = hasher.Verify(stored[i], digest);
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(checks[i], Check::Match) << i;
        EXPECT_TRUE(SodiumAccepts(stored[i], kDigest + std::to_string(i))) << i;
    }
}

// A worker killed between two sign-ins: the next hash is computed all the same (by the thread
// while the worker is replaced) and the one after it by a new worker process.
TEST(PasswordHasherWorkers, AWorkerThatDiesIsReplaced)
{
    ASSERT_GE(sodium_init(), 0);
    auto workers = std::make_unique<HashWorkers>(TAZMERIN_HASH_WORKER_PROGRAM, 1);
    HashWorkers& seen = *workers;
    const PasswordHasher hasher(kPepper, std::move(workers));
    const pid_t first = seen.Processes().at(0);
    ASSERT_GT(first, 0);
    ASSERT_EQ(kill(first, SIGKILL), 0);

    const std::string stored = hasher.Hash(kDigest);
    EXPECT_TRUE(SodiumAccepts(stored, kDigest));
    EXPECT_EQ(hasher.Verify(stored, kDigest), Check::Match);
    const pid_t second = seen.Processes().at(0);
    EXPECT_GT(second, 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(hasher.Verify(stored, kOtherDigest), Check::Mismatch);
    EXPECT_EQ(seen.Processes().at(0), second);
}

TEST(PasswordHasherWorkers, AProgramThatCannotStartIsAnError)
{
    EXPECT_THROW(HashWorkers("/nonexistent/tazmerin-hash-worker", 1), std::runtime_error);
}

// Jobs libsodium cannot compute are refused before any worker sees them, with nothing left in
// the output.
TEST(PasswordHasherWorkers, RefusesWhatLibsodiumCannotCompute)
{
    HashWorkers workers(TAZMERIN_HASH_WORKER_PROGRAM, 1);
    const std::vector<unsigned char> input(32, 1);
    const std::vector<unsigned char> shortSalt(8, 2);
    std::vector<unsigned char> output(32, 0xee);
    EXPECT_FALSE(workers.Compute({.Passes = 2, .MemoryKiB = 1024, .Input = input, .Salt = shortSalt}, output));
    EXPECT_EQ(output, std::vector<unsigned char>(32, 0));

    const std::vector<unsigned char> salt(16, 2);
    output.assign(32, 0xee);
    EXPECT_FALSE(workers.Compute({.Argon2id = false, .Passes = 1, .MemoryKiB = 1024, .Input = input, .Salt = salt},
                                 output));
    EXPECT_EQ(output, std::vector<unsigned char>(32, 0));

    std::vector<unsigned char> expected(32);
    ASSERT_EQ(crypto_pwhash(expected.data(), expected.size(), reinterpret_cast<const char*>(input.data()), input.size(),
                            salt.data(), 2, 1024u * 1024u, crypto_pwhash_ALG_ARGON2ID13),
              0);
    EXPECT_TRUE(workers.Compute({.Passes = 2, .MemoryKiB = 1024, .Input = input, .Salt = salt}, output));
    EXPECT_EQ(output, expected);
}

// A hasher given lower costs (as the fuzz harnesses use) writes its hashes with them and takes
// them as current; to a hasher with the default costs they ask for a rehash, and the other way
// round. The same thread's kept area grows from the small hashes to the default ones.
TEST(PasswordHasherCosts, NewHashesUseTheGivenCosts)
{
    const PasswordCosts least{.Passes = PasswordCosts::kMinPasses, .MemoryKiB = PasswordCosts::kMinMemoryKiB};
    const PasswordHasher cheap(kPepper, nullptr, least);
    const PasswordHasher standard(kPepper);

    const std::string small = cheap.Hash(kDigest);
    EXPECT_TRUE(small.starts_with("$argon2id$v=19$m=8,t=1,p=1$")) << small;
    EXPECT_TRUE(SodiumAccepts(small, kDigest));
    EXPECT_EQ(cheap.Verify(small, kDigest), Check::Match);
    EXPECT_EQ(cheap.Verify(small, kOtherDigest), Check::Mismatch);
    EXPECT_EQ(standard.Verify(small, kDigest), Check::MatchNeedsRehash);

    const std::string usual = standard.Hash(kDigest);
    EXPECT_TRUE(usual.starts_with("$argon2id$v=19$m=19456,t=2,p=1$")) << usual;
    EXPECT_EQ(cheap.Verify(usual, kDigest), Check::MatchNeedsRehash);
    EXPECT_EQ(standard.Verify(usual, kDigest), Check::Match);
    EXPECT_EQ(cheap.Verify(small, kDigest), Check::Match);
}

struct CostsOutOfRange {
    const char* name;
    PasswordCosts costs;
};

class PasswordHasherCostRange : public ::testing::TestWithParam<CostsOutOfRange> {};

TEST_P(PasswordHasherCostRange, RefusesCostsOutOfRange)
{
    EXPECT_THROW(PasswordHasher(kPepper, nullptr, GetParam().costs), std::invalid_argument);
}

INSTANTIATE_TEST_SUITE_P(
    Costs, PasswordHasherCostRange,
    ::testing::Values(CostsOutOfRange{"NoPass", {.Passes = 0, .MemoryKiB = 1024}},
                      CostsOutOfRange{"TooManyPasses", {.Passes = PasswordCosts::kMaxPasses + 1, .MemoryKiB = 1024}},
                      CostsOutOfRange{"TooLittleMemory", {.Passes = 2, .MemoryKiB = PasswordCosts::kMinMemoryKiB - 1}},
                      CostsOutOfRange{"TooMuchMemory", {.Passes = 2, .MemoryKiB = PasswordCosts::kMaxMemoryKiB + 1}}),
    [](const ::testing::TestParamInfo<CostsOutOfRange>& info) { return std::string(info.param.name); });

TEST(PasswordHasherCosts, AcceptsTheEndsOfTheRange)
{
    EXPECT_NO_THROW(PasswordHasher(kPepper, nullptr,
                                   {.Passes = PasswordCosts::kMaxPasses, .MemoryKiB = PasswordCosts::kMinMemoryKiB}));
    EXPECT_NO_THROW(PasswordHasher(kPepper, nullptr,
                                   {.Passes = PasswordCosts::kMinPasses, .MemoryKiB = PasswordCosts::kMaxMemoryKiB}));
}

} // namespace
