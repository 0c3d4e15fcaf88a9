// Work that must not run on the network thread (password hashing), and the way its results come
// back: a job runs elsewhere and returns a continuation, which runs on the network thread when
// that thread calls RunCompleted().
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Tazmerin::Server {

class BackgroundWork {
public:
    using Continuation = std::function<void()>;
    using Job = std::function<Continuation()>;

    virtual ~BackgroundWork() = default;

    // Queues `job`; the continuation it returns (if any) runs later inside RunCompleted().
    virtual void Post(Job job) = 0;
    // Jobs posted and not yet finished.
    virtual std::size_t Backlog() const = 0;
    // Runs the continuations of finished jobs, in the order they finished; returns how many.
    // Network thread only.
    virtual std::size_t RunCompleted() = 0;
};

// A fixed set of threads. `wake` is called from a worker each time a job finishes, to wake the
// network thread's wait (the transport's Interrupt). Jobs still queued when the pool is
// destroyed are dropped, and continuations not yet run are never run.
class WorkerPool final : public BackgroundWork {
public:
    WorkerPool(int threads, std::function<void()> wake);
    // Stop().
    ~WorkerPool() override;
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void Post(Job job) override;
    std::size_t Backlog() const override;
    std::size_t RunCompleted() override;

    // Drops the queued jobs, waits for the running ones and joins the threads; after it no job
    // runs and `wake` is never called again. Idempotent.
    void Stop();

private:
    void Work();

    std::function<void()> _wake;
    mutable std::mutex _mutex;
    std::condition_variable _ready;
    std::deque<Job> _queued;
    std::size_t _running = 0;
    std::vector<Continuation> _completed;
    bool _stopping = false;
    std::vector<std::thread> _threads;
};

} // namespace Tazmerin::Server
