#include "server/accounts/postgres_pool.h"

#include <pqxx/except>

#include <algorithm>

namespace Tazmerin::Server {

PostgresPool::PostgresPool(Options options, std::function<void(pqxx::connection&)> prepare)
    : _options(std::move(options)), _prepare(std::move(prepare))
{
    _options.Size = std::max<std::size_t>(_options.Size, 1);
}

PostgresPool::~PostgresPool() = default;

std::size_t PostgresPool::Open() const
{
    const std::lock_guard lock(_mutex);
    return _open;
}

std::unique_ptr<pqxx::connection> PostgresPool::Acquire()
{
    std::unique_lock lock(_mutex);
    _returned.wait(lock, [this] { return !_idle.empty() || _open < _options.Size; });
    if (!_idle.empty()) {
        std::unique_ptr<pqxx::connection> connection = std::move(_idle.back());
        _idle.pop_back();
        return connection;
    }
    return Connect(lock);
}

// Opens a connection outside the lock (it can take up to the connection timeout), counted as
// open meanwhile so that the pool never holds more than its size.
std::unique_ptr<pqxx::connection> PostgresPool::Connect(std::unique_lock<std::mutex>& lock)
{
    const Clock::time_point now = Clock::now();
    if (now < _nextAttempt) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(_nextAttempt - now);
        throw StoreUnavailable("the account database is unreachable; the next attempt is in " +
                               std::to_string(left.count()) + " ms");
    }
    ++_open;
    lock.unlock();
    try {
        auto connection = std::make_unique<pqxx::connection>(_options.ConnectionString);
        _prepare(*connection);
        lock.lock();
        _wait = std::chrono::milliseconds(0);
        _nextAttempt = {};
        return connection;
    } catch (...) {
        lock.lock();
        --_open;
        NoteFailure();
        _returned.notify_one();
        throw;
    }
}

// The wait before the next attempt: the first wait after a success, then twice the last, up to
// the longest.
void PostgresPool::NoteFailure()
{
    _wait = _wait.count() == 0 ? _options.FirstRetryWait : std::min(_wait * 2, _options.LongestRetryWait);
    _nextAttempt = Clock::now() + _wait;
}

void PostgresPool::Release(std::unique_ptr<pqxx::connection> connection, bool lost)
{
    const std::lock_guard lock(_mutex);
    if (lost || connection == nullptr || !connection->is_open()) {
        --_open;
        NoteFailure();
        // The other idle connections went to the same server: most likely lost too, and found
        // so one by one otherwise.
        _open -= _idle.size();
        _idle.clear();
    } else {
        _idle.push_back(std::move(connection));
    }
    _returned.notify_all();
}

} // namespace Tazmerin::Server
