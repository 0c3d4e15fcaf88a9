/*
 * Runs store jobs on the executor's workers and brings their outcome back to the network thread,
 * one job at a time per key. Post starts a job at once or parks it behind the key's running one;
 * Start wraps it so that its completion first calls Finished, which starts the key's next job. The
 * backlog count and the waiting map need no lock, because only the network thread touches them.
 */
#include "server/accounts/account_work.h"

#include <exception>
#include <utility>

namespace Tazmerin::Server {

AccountWork::AccountWork(AccountStore& store, BackgroundWork& executor, std::size_t capacity)
    : _store(store), _executor(executor), _capacity(capacity)
{
}

bool AccountWork::Post(std::optional<Key> key, Job job, Failed failed)
{
    if (_backlog >= _capacity) {
        return false;
    }
    ++_backlog;
    Pending pending{std::move(job), std::move(failed)};
    if (key) {
        // The entry itself marks the key as busy, even with an empty queue: try_emplace adds it
        // for the first job, and later jobs that find it must wait.
        const auto [queue, first] = _waiting.try_emplace(*key);
        if (!first) {
            queue->second.push_back(std::move(pending)); // started when the key's running job is done
            return true;
        }
    }
    Start(key, std::move(pending));
    return true;
}

// The job's errors come back as text to the continuation: nothing thrown on a worker is lost,
// and the key's next job starts whether this one succeeded or not.
void AccountWork::Start(std::optional<Key> key, Pending pending)
{
    _executor.Post([this, key, store = &_store, pending = std::move(pending)]() -> Continuation {
        Continuation then;
        std::string error;
        try {
            then = pending.Work(*store);
        } catch (const std::exception& failure) {
            error = failure.what();
            // An empty text stands for success in the continuation below, so an exception without
            // a message must be given one.
            if (error.empty()) {
                error = "unknown error";
            }
        } catch (...) {
            error = "unknown error";
        }
        return [this, key, then = std::move(then), error = std::move(error), failed = pending.OnFailure] {
            Finished(key);
            if (!error.empty()) {
                if (failed) {
                    failed(error);
                }
            } else if (then) {
                then();
            }
        };
    });
}

void AccountWork::Finished(std::optional<Key> key)
{
    --_backlog;
    if (!key) {
        return;
    }
    const auto queue = _waiting.find(*key);
    if (queue == _waiting.end()) {
        return;
    }
    // With B and C waiting behind A, the entry outlives the start of C and goes only when C
    // finishes.
    if (queue->second.empty()) {
        _waiting.erase(queue);
        return;
    }
    Pending next = std::move(queue->second.front());
    queue->second.pop_front();
    Start(key, std::move(next));
}

} // namespace Tazmerin::Server
