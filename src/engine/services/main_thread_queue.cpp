/*
 * Passes work between threads through one mutex-guarded list: Post appends and wakes waiters,
 * Drain takes the whole list and runs it.
 */
#include "engine/services/main_thread_queue.h"

namespace Tazmerin::Engine {

void MainThreadQueue::Post(std::function<void()> work)
{
    {
        std::lock_guard lock(_mutex);
        _pending.push_back(std::move(work));
    }
    _posted.notify_all();
}

std::size_t MainThreadQueue::Drain()
{
    // Swapped out so that items run without the mutex held; an item may therefore call Post
    // without deadlock.
    std::vector<std::function<void()>> ready;
    {
        std::lock_guard lock(_mutex);
        ready.swap(_pending);
    }
    for (auto& work : ready) {
        work();
    }
    return ready.size();
}

bool MainThreadQueue::Empty() const
{
    std::lock_guard lock(_mutex);
    return _pending.empty();
}

bool MainThreadQueue::WaitForWork(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(_mutex);
    return _posted.wait_for(lock, timeout, [this] { return !_pending.empty(); });
}

} // namespace Tazmerin::Engine
