// The hash workers: the worker's own loop (it greets, leaves quietly when the server closes its
// socket, and with an error on a packet that is not a job); the worker program's results, which
// are libsodium's own, job after job in its kept work area and for jobs of other sizes; and the
// server falling back to hashing in its threads when the worker program is missing or is not one.
#include <gtest/gtest.h>

#include <sodium.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "server/accounts/account_resources.h"
#include "server/accounts/hash_job_wire.h"
#include "server/accounts/hash_worker_loop.h"
#include "server/accounts/hash_workers.h"
#include "server/accounts/kept_work_area.h"
#include "support/temp_dir.h"

namespace {

using namespace Tazmerin::Server;

class HashWorkerLoop : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends), 0); }
    void TearDown() override
    {
        for (int end : ends) {
            if (end >= 0) {
                close(end);
            }
        }
    }

    std::future<int> Run()
    {
        return std::async(std::launch::async, [worker = ends[1]] { return RunHashWorker(worker); });
    }

    void ExpectGreeting()
    {
        HashWire::Hello hello{.Magic = 0, .Version = 0};
        ASSERT_EQ(HashWire::ReceivePacket(ends[0], &hello, sizeof hello), 1);
        EXPECT_EQ(hello.Magic, HashWire::Hello{}.Magic);
        EXPECT_EQ(hello.Version, HashWire::Hello{}.Version);
    }

    void CloseServerSide()
    {
        close(ends[0]);
        ends[0] = -1;
    }

    int ends[2] = {-1, -1};
};

TEST_F(HashWorkerLoop, LeavesWithSuccessWhenTheServerCloses)
{
    std::future<int> exitCode = Run();
    ExpectGreeting();
    CloseServerSide();
    EXPECT_EQ(exitCode.get(), 0);
}

TEST_F(HashWorkerLoop, LeavesWithAnErrorOnAPacketThatIsNotAJob)
{
    std::future<int> exitCode = Run();
    ExpectGreeting();
    const char notAJob[3] = {1, 2, 3};
    ASSERT_EQ(send(ends[0], notAJob, sizeof notAJob, MSG_NOSIGNAL), static_cast<ssize_t>(sizeof notAJob));
    EXPECT_EQ(exitCode.get(), 1);
    close(ends[1]);
    ends[1] = -1;
    char reply = 0;
    EXPECT_EQ(recv(ends[0], &reply, 1, 0), 0) << "no answer to a packet that is not a job";
}

// The area libsodium maps: whole blocks, a multiple of four, at least eight.
struct AreaCase {
    std::size_t memoryKiB;
    std::size_t bytes;
};

class HashWorkArea : public ::testing::TestWithParam<AreaCase> {};

TEST_P(HashWorkArea, IsWholeSlicesOfBlocks)
{
    EXPECT_EQ(HashWorkAreaBytes(GetParam().memoryKiB), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HashWorkArea,
                         ::testing::Values(AreaCase{19456, 19456u * 1024u}, AreaCase{19459, 19456u * 1024u},
                                           AreaCase{8, 8u * 1024u}, AreaCase{3, 8u * 1024u},
                                           AreaCase{1025, 1024u * 1024u}),
                         [](const ::testing::TestParamInfo<AreaCase>& info) {
                             return "KiB" + std::to_string(info.param.memoryKiB);
                         });

// One job for the worker program and what libsodium itself computes for it.
struct WorkerJob {
    bool argon2id;
    std::uint32_t passes;
    std::uint32_t memoryKiB;
    unsigned char inputByte;
    unsigned char saltByte;
    std::size_t outputBytes;
};

std::vector<unsigned char> SodiumResult(const WorkerJob& job)
{
    const std::vector<unsigned char> input(32, job.inputByte);
    const std::vector<unsigned char> salt(16, job.saltByte);
    std::vector<unsigned char> output(job.outputBytes);
    const int algorithm = job.argon2id ? crypto_pwhash_ALG_ARGON2ID13 : crypto_pwhash_ALG_ARGON2I13;
    if (crypto_pwhash(output.data(), output.size(), reinterpret_cast<const char*>(input.data()), input.size(),
                      salt.data(), job.passes, std::size_t{job.memoryKiB} * 1024u, algorithm)
        != 0) {
        ADD_FAILURE() << "libsodium could not compute the job";
    }
    return output;
}

std::vector<unsigned char> WorkerResult(HashWorkers& workers, const WorkerJob& job)
{
    const std::vector<unsigned char> input(32, job.inputByte);
    const std::vector<unsigned char> salt(16, job.saltByte);
    std::vector<unsigned char> output(job.outputBytes, 0xee);
    EXPECT_TRUE(workers.Compute(
        {.Argon2id = job.argon2id, .Passes = job.passes, .MemoryKiB = job.memoryKiB, .Input = input, .Salt = salt},
        output));
    return output;
}

constexpr std::uint32_t kServerKiB = 19u * 1024u;

// Jobs in a row on one worker: its kept area serves each, resized when a job of another size
// comes, and every result is libsodium's own.
struct JobSequence {
    const char* name;
    std::vector<WorkerJob> jobs;
};

class HashWorkerProgram : public ::testing::TestWithParam<JobSequence> {
protected:
    void SetUp() override { ASSERT_GE(sodium_init(), 0); }
};

TEST_P(HashWorkerProgram, ComputesWhatLibsodiumComputes)
{
    HashWorkers workers(TAZMERIN_HASH_WORKER_PROGRAM, 1);
    const std::vector<WorkerJob>& jobs = GetParam().jobs;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        EXPECT_EQ(WorkerResult(workers, jobs[i]), SodiumResult(jobs[i])) << "job " << i;
    }
    // Builds with a sanitizer take libsodium's own mapping for every job.
    EXPECT_EQ(workers.KeptAreaJobs(), KeptWorkArea::kKept ? jobs.size() : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, HashWorkerProgram,
    ::testing::Values(
        JobSequence{"TwoServerJobsInARow",
                    {{true, 2, kServerKiB, 1, 2, 32}, {true, 2, kServerKiB, 3, 4, 32}}},
        JobSequence{"TheSameJobTwiceAfterAnother",
                    {{true, 2, kServerKiB, 5, 6, 32}, {true, 2, kServerKiB, 7, 8, 32}, {true, 2, kServerKiB, 5, 6, 32}}},
        JobSequence{"AnotherSizeBetweenServerJobs",
                    {{true, 2, kServerKiB, 1, 2, 32}, {true, 1, 8u * 1024u, 1, 2, 32}, {true, 2, kServerKiB, 9, 9, 32}}},
        JobSequence{"SizesThatAreNotWholeSlices", {{true, 2, 4099, 1, 2, 32}, {true, 2, 1025, 1, 2, 16}}},
        JobSequence{"Argon2iAndLongerOutputs", {{false, 3, kServerKiB, 1, 2, 64}, {true, 2, kServerKiB, 1, 2, 64}}}),
    [](const ::testing::TestParamInfo<JobSequence>& info) { return std::string(info.param.name); });

TEST(HashWorkerProgramAlone, RefusesToRunWithoutTheServersSocket)
{
    const std::string command = std::string(TAZMERIN_HASH_WORKER_PROGRAM) + " </dev/null 2>/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

TEST(HashWorkersStart, AProgramThatIsNotAWorkerIsAnError)
{
    EXPECT_THROW(HashWorkers("/bin/true", 1), std::runtime_error);
}

// The server's accounts opened with a given worker program, and the lines they logged.
class AccountsWithWorkers {
public:
    AccountsWithWorkers(const std::string& program, int threads)
    {
        settings.DatabasePath = (folder.Path() / "accounts.db").string();
        settings.HashThreads = threads;
        settings.HashWorkerProgram = program;
        accounts = std::make_unique<AccountResources>(settings, log);
    }

    // The logged lines that hold `text`.
    std::vector<std::string> LinesWith(const std::string& text) const
    {
        std::vector<std::string> found;
        for (const std::string& line : lines) {
            if (line.find(text) != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }

    const Tazmerin::Testing::TempDir folder;
    ServerSettings settings;
    std::vector<std::string> lines;
    ServerLog log{[this](std::string_view line) { lines.emplace_back(line); }};
    std::unique_ptr<AccountResources> accounts;
};

constexpr const char* kFallbackLine = "the hashing threads compute password hashes themselves";

// A worker program that cannot start: the log says so once, naming it, and the hashing threads
// compute every hash instead.
struct Fallback {
    const char* name;
    const char* program;
};

class HashWorkerFallback : public ::testing::TestWithParam<Fallback> {
protected:
    void SetUp() override { ASSERT_GE(sodium_init(), 0); }
};

TEST_P(HashWorkerFallback, HashesInTheThreadsAndSaysSoOnce)
{
    const AccountsWithWorkers opened(GetParam().program, 2);
    const PasswordHasher& hasher = opened.accounts->Hasher;
    const std::string digest = "5f4dcc3b5aa765d61d8327deb882cf99";
    const std::string stored = hasher.Hash(digest);
    EXPECT_EQ(hasher.Verify(stored, digest), PasswordHasher::Check::Match);
    EXPECT_EQ(hasher.Verify(stored, "0cc175b9c0f1b6a831c399e269772661"), PasswordHasher::Check::Mismatch);
    const std::vector<std::string> said = opened.LinesWith(kFallbackLine);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said.front().find(GetParam().program), std::string::npos) << said.front();
}

INSTANTIATE_TEST_SUITE_P(Programs, HashWorkerFallback,
                         ::testing::Values(Fallback{"Missing", "/nonexistent/tazmerin-hash-worker"},
                                           Fallback{"NotAWorker", "/bin/true"}),
                         [](const ::testing::TestParamInfo<Fallback>& info) { return std::string(info.param.name); });

TEST(HashWorkersInUse, AWorkingProgramIsUsedAndLogged)
{
    ASSERT_GE(sodium_init(), 0);
    const AccountsWithWorkers opened(TAZMERIN_HASH_WORKER_PROGRAM, 1);
    EXPECT_TRUE(opened.LinesWith(kFallbackLine).empty());
    EXPECT_EQ(opened.LinesWith(std::string("password hashes computed by 1 hash worker processes of ") +
                               TAZMERIN_HASH_WORKER_PROGRAM)
                  .size(),
              1u);
}

} // namespace
