#include "server/signal_watcher.h"

#include <pthread.h>
#include <signal.h>

#include <system_error>

namespace Tazmerin::Server {

namespace {

sigset_t WatchedSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Left to its default action, SIGHUP (sent by logrotate, or a closing terminal) would end the
    // server without a word to its players.
    sigaddset(&signals, SIGHUP);
    return signals;
}

} // namespace

SignalWatcher::SignalWatcher(std::function<void(int)> onSignal) : _onSignal(std::move(onSignal))
{
    const sigset_t signals = WatchedSignals();
    if (const int error = pthread_sigmask(SIG_BLOCK, &signals, nullptr); error != 0) {
        throw std::system_error(error, std::system_category(), "pthread_sigmask");
    }
    // Started after the mask is set: a new thread inherits its creator's mask, and sigwait needs
    // the signals blocked.
    _thread = std::thread([this, signals] {
        for (;;) {
            int number = 0;
            if (sigwait(&signals, &number) != 0) {
                continue;
            }
            if (_closing) {
                return;
            }
            _onSignal(number);
        }
    });
}

SignalWatcher::~SignalWatcher()
{
    // Set before the signal is sent, so the woken thread returns instead of calling _onSignal.
    _closing = true;
    pthread_kill(_thread.native_handle(), SIGTERM);
    _thread.join();
}

} // namespace Tazmerin::Server
