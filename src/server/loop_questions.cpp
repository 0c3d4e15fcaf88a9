/*
 * Carries questions from other threads to the loop: Ask() queues one under the mutex and wakes the
 * loop, AnswerAll() empties the queue, and the time of the last round bypasses the lock through an
 * atomic.
 */
#include "server/loop_questions.h"

namespace Tazmerin::Server {

void LoopQuestions::Ask(std::string path, Reply reply)
{
    std::lock_guard lock(_mutex);
    _asked.emplace_back(std::move(path), std::move(reply));
    // Under the lock, so that SetWake({}) cannot let the loop go while it is being woken.
    if (_wake) {
        _wake();
    }
}

void LoopQuestions::AnswerAll(const Answerer& answer)
{
    std::vector<std::pair<std::string, Reply>> asked;
    {
        std::lock_guard lock(_mutex);
        // Taking the whole queue out lets the answers run without the lock, so a reply may call
        // Ask() without deadlocking; what is asked meanwhile waits for the next AnswerAll().
        asked.swap(_asked);
    }
    for (auto& [path, reply] : asked) {
        reply(answer(path));
    }
}

void LoopQuestions::SetWake(std::function<void()> wake)
{
    std::lock_guard lock(_mutex);
    _wake = std::move(wake);
}

void LoopQuestions::NoteRound(std::chrono::steady_clock::time_point now)
{
    _lastRound.store(now.time_since_epoch().count(), std::memory_order_relaxed);
}

std::chrono::milliseconds LoopQuestions::SinceLastRound(std::chrono::steady_clock::time_point now) const
{
    const auto last = _lastRound.load(std::memory_order_relaxed);
    if (last == 0) {
        return std::chrono::milliseconds(0);
    }
    const std::chrono::steady_clock::time_point at{std::chrono::steady_clock::duration(last)};
    return std::chrono::duration_cast<std::chrono::milliseconds>(now - at);
}

} // namespace Tazmerin::Server
