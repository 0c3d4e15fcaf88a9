// A bounded set of connections to one PostgreSQL server. A connection is opened when first
// needed; one that is lost is dropped, and the next is opened only after a wait that doubles
// with each failed attempt (up to a limit). Those attempts run on a thread of the pool's own,
// so that a database that is down (or unreachable, each attempt taking up to the connection
// timeout) costs the callers an immediate StoreUnavailable, never a wait. Any thread.
#pragma once

#include <pqxx/connection>
#include <pqxx/except>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "server/accounts/account_store.h"

namespace Tazmerin::Server {

class PostgresPool {
public:
    using Clock = std::chrono::steady_clock;

    struct Options {
        std::string ConnectionString; // with its password: never logged
        std::size_t Size = 4;
        std::chrono::milliseconds FirstRetryWait{250};
        std::chrono::milliseconds LongestRetryWait{10'000};
        std::function<Clock::time_point()> Now = Clock::now; // the tests' own clock
        // False: the attempts after a loss are made by the callers themselves, once the wait
        // has passed (the tests' way, step by step on their own clock).
        bool ReconnectInBackground = true;
    };

    // `prepare` readies each new connection (its prepared statements) before first use.
    PostgresPool(Options options, std::function<void(pqxx::connection&)> prepare);
    ~PostgresPool();
    PostgresPool(const PostgresPool&) = delete;
    PostgresPool& operator=(const PostgresPool&) = delete;

    // Runs `work` on a connection no other caller uses meanwhile (waiting for one when all
    // `Size` are busy). The database's errors come out as StoreError, on one line; a lost
    // connection is dropped, and while the wait after it lasts, Run throws StoreUnavailable
    // without trying.
    template <class Work>
    auto Run(Work&& work) -> decltype(work(std::declval<pqxx::connection&>()))
    {
        Lease lease(*this);
        try {
            return work(*lease.Connection);
        } catch (const pqxx::broken_connection& error) {
            lease.Lost();
            throw StoreError(OneLine(error.what()));
        } catch (const pqxx::failure& error) {
            throw StoreError(OneLine(error.what()));
        }
    }

    // libpq's message (which may run over several lines) as one line for the log.
    static std::string OneLine(std::string_view message);

    // Connections open now (idle or in use).
    std::size_t Open() const;
    // Connections open at most.
    std::size_t Size() const { return _options.Size; }

private:
    class Lease {
    public:
        explicit Lease(PostgresPool& pool) : _pool(pool), Connection(pool.Acquire()) {}
        ~Lease() { _pool.Release(std::move(Connection), _lost); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        void Lost() { _lost = true; }

    private:
        PostgresPool& _pool;
        bool _lost = false;

    public:
        std::unique_ptr<pqxx::connection> Connection;
    };

    std::unique_ptr<pqxx::connection> Acquire();
    void Release(std::unique_ptr<pqxx::connection> connection, bool lost);
    std::unique_ptr<pqxx::connection> Connect(std::unique_lock<std::mutex>& lock);
    void NoteFailure();
    [[noreturn]] void RefuseWhileWaiting(const char* how) const;
    void Reconnect();

    Options _options;
    std::function<void(pqxx::connection&)> _prepare;
    mutable std::mutex _mutex;
    std::condition_variable _returned;
    std::vector<std::unique_ptr<pqxx::connection>> _idle;
    std::size_t _open = 0; // idle, in use, or being opened
    std::chrono::milliseconds _wait{0}; // 0 while the server answers
    Clock::time_point _nextAttempt{};
    std::condition_variable _failed; // wakes the reconnecting thread
    bool _stopping = false;
    std::thread _reconnecting;
};

} // namespace Tazmerin::Server
