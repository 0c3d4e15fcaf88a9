/*
 * Runs jobs on worker threads and hands their continuations back to one consuming thread. Post
 * queues a job, a worker runs it and stores its continuation, and RunCompleted runs what has
 * gathered. One mutex guards the queues, the running count and the stop flag, but is not held
 * while a job, a continuation or the wake callback runs.
 */
#include "server/background_work.h"

#include <algorithm>

namespace Tazmerin::Server {

WorkerPool::WorkerPool(int threads, std::function<void()> wake) : _wake(std::move(wake))
{
    // A count of zero or less still gives one thread; with none, posted jobs would never run.
    for (int index = 0; index < std::max(threads, 1); ++index) {
        _threads.emplace_back([this] { Work(); });
    }
}

WorkerPool::~WorkerPool() { Stop(); }

void WorkerPool::Stop()
{
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        _queued.clear();
    }
    _ready.notify_all();
    for (std::thread& thread : _threads) {
        if (thread.joinable()) {
            thread.join();
        }
    }
}

void WorkerPool::Post(Job job)
{
    {
        std::lock_guard lock(_mutex);
        _queued.push_back(std::move(job));
    }
    _ready.notify_one();
}

std::size_t WorkerPool::Backlog() const
{
    std::lock_guard lock(_mutex);
    return _queued.size() + _running;
}

std::size_t WorkerPool::RunCompleted()
{
    std::vector<Continuation> completed;
    {
        std::lock_guard lock(_mutex);
        // Swapping the list out lets a continuation call Post without deadlocking on the mutex.
        completed.swap(_completed);
    }
    for (Continuation& continuation : completed) {
        continuation();
    }
    return completed.size();
}

void WorkerPool::Work()
{
    std::unique_lock lock(_mutex);
    for (;;) {
        _ready.wait(lock, [this] { return _stopping || !_queued.empty(); });
        if (_stopping) {
            return;
        }
        Job job = std::move(_queued.front());
        _queued.pop_front();
        ++_running;
        lock.unlock();
        Continuation continuation;
        try {
            continuation = job();
        } catch (...) {
            // A job reports its own failures through its continuation; one that throws has
            // nothing to report to, and must not take the server down.
        }
        lock.lock();
        --_running;
        if (continuation) {
            _completed.push_back(std::move(continuation));
        }
        lock.unlock();
        if (_wake) {
            _wake();
        }
        lock.lock();
    }
}

} // namespace Tazmerin::Server
