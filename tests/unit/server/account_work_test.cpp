// The account work queue: one connection's statements in the order posted, others side by
// side, a bound that refuses, and a statement that throws reported without stopping its queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "server/accounts/account_work.h"
#include "server/accounts/sqlite_account_store.h"
#include "support/temp_dir.h"

namespace {

using namespace Tazmerin::Server;

// Workers that hold the jobs until the test runs those queued so far, each with its continuation.
class HeldWork final : public BackgroundWork {
public:
    void Post(Job job) override { queued.push_back(std::move(job)); }
    std::size_t Backlog() const override { return queued.size(); }
    std::size_t RunCompleted() override
    {
        std::deque<Job> now = std::exchange(queued, {});
        for (Job& job : now) {
            if (Continuation then = job()) {
                then();
            }
        }
        return now.size();
    }
    std::deque<Job> queued;
};

class AccountWorkTest : public ::testing::Test {
protected:
    // A job that notes its name on the worker and again ("name done") in its continuation.
    AccountWork::Job Noting(const std::string& name)
    {
        return [this, name](AccountStore&) -> AccountWork::Continuation {
            ran.push_back(name);
            return [this, name] { ran.push_back(name + " done"); };
        };
    }
    AccountWork::Failed NotFailing()
    {
        return [this](const std::string& error) { ran.push_back("failed: " + error); };
    }

    Tazmerin::Testing::TempDir folder;
    SqliteAccountStore store{folder / "accounts.db"};
    HeldWork workers;
    std::vector<std::string> ran;
};

TEST_F(AccountWorkTest, OneKeysJobsRunInTheOrderPostedAndOtherKeysSideBySide)
{
    AccountWork work(store, workers);
    ASSERT_TRUE(work.Post(1, Noting("first of 1"), NotFailing()));
    ASSERT_TRUE(work.Post(1, Noting("second of 1"), NotFailing()));
    ASSERT_TRUE(work.Post(2, Noting("first of 2"), NotFailing()));
    ASSERT_TRUE(work.Post(std::nullopt, Noting("unordered"), NotFailing()));
    EXPECT_EQ(work.Backlog(), 4u);
    EXPECT_EQ(workers.queued.size(), 3u); // the second of 1 waits for the first

    workers.RunCompleted();
    EXPECT_EQ(ran, (std::vector<std::string>{"first of 1", "first of 1 done", "first of 2", "first of 2 done",
                                             "unordered", "unordered done"}));
    EXPECT_EQ(work.Backlog(), 1u);
    ran.clear();
    workers.RunCompleted();
    EXPECT_EQ(ran, (std::vector<std::string>{"second of 1", "second of 1 done"}));
    EXPECT_EQ(work.Backlog(), 0u);
}

TEST_F(AccountWorkTest, AFullQueueRefusesUntilAJobIsDone)
{
    AccountWork work(store, workers, 2);
    EXPECT_TRUE(work.Post(1, Noting("a"), NotFailing()));
    EXPECT_TRUE(work.Post(1, Noting("b"), NotFailing()));
    EXPECT_FALSE(work.Post(2, Noting("refused"), NotFailing()));
    workers.RunCompleted();
    EXPECT_TRUE(work.Post(2, Noting("c"), NotFailing()));
    workers.RunCompleted();
    workers.RunCompleted();
    EXPECT_EQ(std::count(ran.begin(), ran.end(), "refused"), 0);
    EXPECT_EQ(work.Backlog(), 0u);
}

TEST_F(AccountWorkTest, AJobThatThrowsIsReportedAndItsKeyGoesOn)
{
    AccountWork work(store, workers);
    ASSERT_TRUE(work.Post(
        1, [](AccountStore&) -> AccountWork::Continuation { throw StoreError("database or disk is full"); },
        NotFailing()));
    ASSERT_TRUE(work.Post(1, Noting("next"), NotFailing()));
    workers.RunCompleted();
    workers.RunCompleted();
    EXPECT_EQ(ran, (std::vector<std::string>{"failed: database or disk is full", "next", "next done"}));
    EXPECT_EQ(work.Backlog(), 0u);
}

} // namespace
