// Work that other threads hand to the main thread: posted from anywhere, run only when the frame
// loop drains the queue (in its network-poll step), in the order posted.
#pragma once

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

private:
    mutable std::mutex _mutex;
    std::vector<std::function<void()>> _pending;
};

} // namespace Tazmerin::Engine
