// The account work queue: every statement the server runs on the accounts while it serves
// players goes through here, so that a slow or unreachable database never holds up the game
// loop. A job runs on a worker with the store and returns the continuation that applies its
// result on the network thread (in the executor's RunCompleted()). Jobs posted under one key (a
// connection) run one after the other in the order posted, so that one player's writes land
// before that player's next statement; jobs of different keys run side by side, up to the
// executor's threads (one for SQLite, which then owns the connection; the pool's size for
// PostgreSQL). The queue is bounded: a job over the bound is refused, and the caller answers
// that the server is busy. Network thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "server/accounts/account_store.h"
#include "server/background_work.h"

namespace Tazmerin::Server {

class AccountWork {
public:
    using Key = std::uint64_t;
    using Continuation = BackgroundWork::Continuation;
    // Runs on a worker; may throw (a StoreError when the database refuses or is down).
    using Job = std::function<Continuation(AccountStore&)>;
    // Runs on the network thread, instead of the job's continuation, with the error's text.
    using Failed = std::function<void(const std::string& error)>;

    static constexpr std::size_t kDefaultCapacity = 1024;

    // `executor` runs the jobs (its threads own the store's connections) and must outlive this.
    AccountWork(AccountStore& store, BackgroundWork& executor, std::size_t capacity = kDefaultCapacity);
    AccountWork(const AccountWork&) = delete;
    AccountWork& operator=(const AccountWork&) = delete;

    // Queues `job` after the jobs of `key` still queued or running (none: in no order). False,
    // and nothing queued, when `capacity` jobs are queued or running already.
    [[nodiscard]] bool Post(std::optional<Key> key, Job job, Failed failed);
    // Jobs queued or running.
    std::size_t Backlog() const { return _backlog; }

private:
    struct Pending {
        Job Work;
        Failed OnFailure;
    };

    void Start(std::optional<Key> key, Pending pending);
    void Finished(std::optional<Key> key);

    AccountStore& _store;
    BackgroundWork& _executor;
    std::size_t _capacity;
    std::size_t _backlog = 0;
    // The jobs of a key waiting behind its running one; a key is here while one of its jobs runs.
    std::unordered_map<Key, std::deque<Pending>> _waiting;
};

} // namespace Tazmerin::Server
