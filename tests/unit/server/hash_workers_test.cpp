// The hash worker's own loop: it leaves quietly when the server closes its socket, and with an
// error on a packet that is not a job.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <future>

#include "server/accounts/hash_workers.h"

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
    CloseServerSide();
    EXPECT_EQ(exitCode.get(), 0);
}

TEST_F(HashWorkerLoop, LeavesWithAnErrorOnAPacketThatIsNotAJob)
{
    std::future<int> exitCode = Run();
    const char notAJob[3] = {1, 2, 3};
    ASSERT_EQ(send(ends[0], notAJob, sizeof notAJob, MSG_NOSIGNAL), static_cast<ssize_t>(sizeof notAJob));
    EXPECT_EQ(exitCode.get(), 1);
    close(ends[1]);
    ends[1] = -1;
    char reply = 0;
    EXPECT_EQ(recv(ends[0], &reply, 1, 0), 0) << "no answer to a packet that is not a job";
}

} // namespace
