// Turns SIGINT, SIGTERM and SIGHUP into a callback on a thread of its own, so that no work runs
// inside a signal handler. It blocks the three signals for the whole process, so it must be created before
// any other thread starts (threads inherit the blocked set).
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace Tazmerin::Server {

class SignalWatcher {
public:
    // `onSignal` runs on the watcher's thread, once per signal, with the signal number.
    explicit SignalWatcher(std::function<void(int)> onSignal);
    ~SignalWatcher();
    SignalWatcher(const SignalWatcher&) = delete;
    SignalWatcher& operator=(const SignalWatcher&) = delete;

private:
    std::function<void(int)> _onSignal;
    std::atomic<bool> _closing{false};
    std::thread _thread;
};

} // namespace Tazmerin::Server
