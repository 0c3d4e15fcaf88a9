// Work that other threads hand to the main thread: posted from anywhere, run only when the frame
// loop drains the queue (in its network-poll step), in the order posted.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace Tazmerin::Engine {

class MainThreadQueue {
public:
    void Post(std::function<void()> work);

    // Runs what was posted before the call; work posted while draining waits for the next drain.
    // Returns how many items ran.
    std::size_t Drain();

    bool Empty() const;

    // Blocks until something is posted or `timeout` passes; returns whether work is waiting.
    // For loops that have nothing else to do (tests, tools), never for the frame loop.
    bool WaitForWork(std::chrono::milliseconds timeout) const;

private:
    mutable std::mutex _mutex;
    mutable std::condition_variable _posted;
    std::vector<std::function<void()>> _pending;
};

} // namespace Tazmerin::Engine
