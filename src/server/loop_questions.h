// Questions the HTTP thread puts to the game loop (GET /status and /metrics): asked on the HTTP
// thread, answered on the loop's thread during one of its rounds, so that nothing the loop owns
// is read anywhere else. The loop also notes each round's end here, so that an asker whose
// answer does not come in time can still say how long the loop has been stuck.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Tazmerin::Server {

class LoopQuestions {
public:
    struct Answer {
        int Status = 200;
        std::string ContentType;
        std::string Body;
    };
    using Reply = std::function<void(Answer)>;
    using Answerer = std::function<Answer(const std::string& path)>;

    // Any thread: `reply` runs on the loop's thread with the answer to `path`, or never when no
    // loop answers any more. The loop is woken at once.
    void Ask(std::string path, Reply reply);
    // The loop's thread: answers every question asked so far.
    void AnswerAll(const Answerer& answer);
    // How Ask() wakes the loop; an empty one (the loop is gone) wakes nothing.
    void SetWake(std::function<void()> wake);

    // The loop's thread, at the end of each round.
    void NoteRound(std::chrono::steady_clock::time_point now);
    // Any thread: the time since the loop's last round ended; zero before its first one.
    std::chrono::milliseconds SinceLastRound(std::chrono::steady_clock::time_point now) const;

private:
    std::mutex _mutex;
    std::vector<std::pair<std::string, Reply>> _asked;
    std::function<void()> _wake;
    std::atomic<std::chrono::steady_clock::rep> _lastRound{0};
};

} // namespace Tazmerin::Server
