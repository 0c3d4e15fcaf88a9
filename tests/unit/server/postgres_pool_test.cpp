// The PostgreSQL connection pool against a real server of the test's own: a lost server costs
// one failed attempt, then immediate refusals until a wait that doubles with each failed attempt
// has passed, and a server that is back is used again (reached by the pool's own thread, while
// the callers are refused at once); the pool never opens more connections than its size,
// however many threads ask at once.
#include <gtest/gtest.h>

#include <pqxx/nontransaction>
#include <pqxx/result>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "server/accounts/postgres_pool.h"
#include "support/postgres_instance.h"

namespace {

using namespace std::chrono_literals;
using namespace Tazmerin::Server;
using Tazmerin::Testing::PostgresInstance;

int SelectOne(pqxx::connection& connection)
{
    pqxx::nontransaction read(connection);
    return read.exec("SELECT 1")[0][0].as<int>();
}

class PostgresPoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const auto missing = PostgresInstance::Unavailable()) {
            GTEST_SKIP() << "PostgreSQL tests skipped: " << *missing;
        }
        const std::string problem = server.Start();
        ASSERT_EQ(problem, "");
    }

    PostgresPool::Options Options(std::size_t size = 1)
    {
        return {.ConnectionString = server.ConnectionString(),
                .Size = size,
                .Now = [this] { return now; },
                .ReconnectInBackground = false};
    }

    PostgresInstance server;
    PostgresPool::Clock::time_point now{};
};

TEST_F(PostgresPoolTest, ALostServerIsTriedAgainAfterAWaitThatDoublesAndUsedOnceItIsBack)
{
    PostgresPool pool(Options(), [](pqxx::connection&) {});
    EXPECT_EQ(pool.Run(SelectOne), 1);
    EXPECT_EQ(pool.Open(), 1u);

    server.Stop();
    EXPECT_THROW(pool.Run(SelectOne), StoreError); // the open connection finds the server gone
    EXPECT_EQ(pool.Open(), 0u);
    EXPECT_THROW(pool.Run(SelectOne), StoreUnavailable); // no attempt during the first wait
    now += 249ms;
    EXPECT_THROW(pool.Run(SelectOne), StoreUnavailable);
    now += 1ms;
    try {
        pool.Run(SelectOne);
        FAIL() << "connected to a stopped server";
    } catch (const StoreUnavailable&) {
        FAIL() << "did not try again once the wait had passed";
    } catch (const StoreError&) {
        // tried, and refused: the next wait is twice as long
    }
    now += 499ms;
    EXPECT_THROW(pool.Run(SelectOne), StoreUnavailable);

    ASSERT_EQ(server.Start(), "");
    EXPECT_THROW(pool.Run(SelectOne), StoreUnavailable); // back, but the wait is not over
    now += 1ms;
    EXPECT_EQ(pool.Run(SelectOne), 1);
    EXPECT_EQ(pool.Run(SelectOne), 1);

    // A success starts the waits afresh.
    server.Stop();
    EXPECT_THROW(pool.Run(SelectOne), StoreError);
    ASSERT_EQ(server.Start(), "");
    now += 250ms;
    EXPECT_EQ(pool.Run(SelectOne), 1);
}

TEST_F(PostgresPoolTest, ItsOwnThreadReachesTheServerAgainWhileCallersAreRefusedAtOnce)
{
    PostgresPool pool({.ConnectionString = server.ConnectionString(), .FirstRetryWait = 10ms}, [](pqxx::connection&) {});
    EXPECT_EQ(pool.Run(SelectOne), 1);
    server.Stop();
    EXPECT_THROW(pool.Run(SelectOne), StoreError);
    for (int call = 0; call < 20; ++call) {
        EXPECT_THROW(pool.Run(SelectOne), StoreUnavailable); // never an attempt of the caller's
    }
    ASSERT_EQ(server.Start(), "");
    // The callers still never connect: a success can only come from the pool's thread.
    bool reached = false;
    for (int check = 0; check < 200 && !reached; ++check) {
        try {
            reached = pool.Run(SelectOne) == 1;
        } catch (const StoreUnavailable&) {
            std::this_thread::sleep_for(50ms);
        }
    }
    EXPECT_TRUE(reached) << "not reconnected within 10 s";
    EXPECT_EQ(pool.Open(), 1u);
}

TEST_F(PostgresPoolTest, ManyThreadsShareNoMoreConnectionsThanItsSize)
{
    constexpr std::size_t kSize = 2;
    PostgresPool pool(Options(kSize), [](pqxx::connection&) {});
    std::atomic<int> running = 0;
    std::atomic<int> mostAtOnce = 0;
    std::mutex backendsMutex;
    std::set<int> backends;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 6; ++thread) {
        threads.emplace_back([&] {
            for (int round = 0; round < 10; ++round) {
                pool.Run([&](pqxx::connection& connection) {
                    const int now = ++running;
                    int seen = mostAtOnce.load();
                    while (now > seen && !mostAtOnce.compare_exchange_weak(seen, now)) {
                    }
                    pqxx::nontransaction read(connection);
                    const int backend = read.exec("SELECT pg_backend_pid() FROM pg_sleep(0.002)")[0][0].as<int>();
                    --running;
                    const std::lock_guard lock(backendsMutex);
                    backends.insert(backend);
                });
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mostAtOnce.load(), static_cast<int>(kSize));
    EXPECT_EQ(backends.size(), kSize);
    EXPECT_EQ(pool.Open(), kSize);
}

} // namespace
