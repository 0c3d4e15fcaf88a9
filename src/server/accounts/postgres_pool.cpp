#include "server/accounts/postgres_pool.h"

#include <pqxx/except>

#include <poll.h>

#include <algorithm>

namespace Tazmerin::Server {

namespace {

// An idle connection has nothing to read: the server writes to it unasked only when it ends it
// (a shutdown, a restart, an administrator's pg_terminate_backend). Found so here, it is dropped
// before a statement runs on it and fails, which libpqxx 6 does at the cost of a leaked result.
bool EndedByServer(const pqxx::connection& connection)
{
    pollfd socket{.fd = connection.sock(), .events = POLLIN, .revents = 0};
    return socket.fd < 0 || ::poll(&socket, 1, 0) != 0;
}

} // namespace

PostgresPool::PostgresPool(Options options, std::function<void(pqxx::connection&)> prepare)
    : _options(std::move(options)), _prepare(std::move(prepare))
{
    _options.Size = std::max<std::size_t>(_options.Size, 1);
    if (_options.ReconnectInBackground) {
        _reconnecting = std::thread([this] { Reconnect(); });
    }
}

PostgresPool::~PostgresPool()
{
    {
        const std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _failed.notify_all();
    if (_reconnecting.joinable()) {
        _reconnecting.join();
    }
}

// After a loss, one attempt each time the wait has passed, until one connection is open again;
// then the callers open the others as they need them.
void PostgresPool::Reconnect()
{
    std::unique_lock lock(_mutex);
    while (!_stopping) {
        if (_wait.count() == 0 || _open >= _options.Size) {
            _failed.wait(lock);
            continue;
        }
        const auto left = _nextAttempt - _options.Now();
        if (left > Clock::duration::zero()) {
            _failed.wait_for(lock, left);
            continue;
        }
        try {
            _idle.push_back(Connect(lock));
            _returned.notify_all();
        } catch (const std::exception&) {
            // Noted by Connect: the next attempt waits longer.
        }
    }
}

void PostgresPool::RefuseWhileWaiting(const char* how) const
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(_nextAttempt - _options.Now());
    throw StoreUnavailable(std::string("the account database is unreachable; ") + how + " in " +
                           std::to_string(std::max<std::int64_t>(left.count(), 0)) + " ms");
}

std::string PostgresPool::OneLine(std::string_view message)
{
    std::string line;
    bool space = false;
    for (const char c : message) {
        if (c == '\n' || c == '\r' || c == '\t') {
            space = true;
            continue;
        }
        if (space && !line.empty()) {
            line += ' ';
        }
        space = false;
        line += c;
    }
    return line;
}

std::size_t PostgresPool::Open() const
{
    const std::lock_guard lock(_mutex);
    return _open;
}

std::unique_ptr<pqxx::connection> PostgresPool::Acquire()
{
    std::unique_lock lock(_mutex);
    _returned.wait(lock, [this] { return !_idle.empty() || _open < _options.Size; });
    while (!_idle.empty()) {
        std::unique_ptr<pqxx::connection> connection = std::move(_idle.back());
        _idle.pop_back();
        if (!EndedByServer(*connection)) {
            return connection;
        }
        --_open;
    }
    if (_wait.count() != 0 && _options.ReconnectInBackground) {
        RefuseWhileWaiting("the next attempt to reach it is");
    }
    return Connect(lock);
}

// Opens a connection outside the lock (it can take up to the connection timeout), counted as
// open meanwhile so that the pool never holds more than its size.
std::unique_ptr<pqxx::connection> PostgresPool::Connect(std::unique_lock<std::mutex>& lock)
{
    if (_options.Now() < _nextAttempt) {
        RefuseWhileWaiting("the next attempt is");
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
    } catch (const std::exception& error) {
        lock.lock();
        --_open;
        NoteFailure();
        _returned.notify_one();
        throw StoreError(OneLine(error.what()));
    }
}

// The wait before the next attempt: the first wait after a success, then twice the last, up to
// the longest.
void PostgresPool::NoteFailure()
{
    _wait = _wait.count() == 0 ? _options.FirstRetryWait : std::min(_wait * 2, _options.LongestRetryWait);
    // A wait of 0 (asked for by tests) still marks the pool as failing until the next success.
    _wait = std::max(_wait, std::chrono::milliseconds(1));
    _nextAttempt = _options.Now() + _wait;
    _failed.notify_all();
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
