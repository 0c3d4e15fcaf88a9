// Timed sequences as C++20 coroutines. A member function returning `Coroutine` may `co_await`
// WaitForSeconds (game time), WaitForSecondsRealtime, WaitForEndOfFrame, NextFrame, WaitUntil or
// another `Coroutine` (which runs to its end first). `Behaviour::StartCoroutine` runs it at once up
// to its first wait; the frame loop resumes it. Its owner being deactivated, disabled or destroyed
// stops it: the coroutine frame (and every frame it awaits) is destroyed, running the destructors
// of its locals. Parameters are taken by value: the frame outlives the caller's objects. Never
// make a capturing lambda a coroutine (the captures die with the lambda object).
//
// When waits end (the frame order is in application.h):
//   NextFrame                 in the coroutine step of the next frame
//   WaitForSeconds(s)         in the coroutine step of the first later frame whose game time
//                             (`Time::ElapsedTime`) is at least the time of the wait plus s;
//                             never while the time scale is 0
//   WaitForSecondsRealtime(s) the same with unscaled time (`Time::UnscaledTime`)
//   WaitUntil(p)              not at all if p() already holds, else in the coroutine step of the
//                             first later frame where p() holds (p is checked once per frame)
//   WaitForEndOfFrame         in the end-of-frame step of the same frame, after LateUpdate (of the
//                             next frame when awaited during an end-of-frame step)
// A coroutine that throws is logged and stopped.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Tazmerin::Engine {

class CoroutineScheduler;
class Time;

namespace Detail {

enum class WaitKind : std::uint8_t { None, NextFrame, GameSeconds, RealSeconds, Until, EndOfFrame };

// One started coroutine and the chain of coroutines it awaits.
struct CoroutineTask {
    CoroutineScheduler* scheduler = nullptr;
    const void* owner = nullptr;
    std::coroutine_handle<> root;        // owned; destroying it destroys the awaited chain
    std::coroutine_handle<> resumePoint; // the innermost suspended coroutine
    WaitKind wait = WaitKind::None;
    double until = 0.0;
    std::function<bool()> predicate;
    std::uint64_t waitFrame = 0;
    std::uint64_t waitPass = 0;
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
    bool dead = false; // frames destroyed
};

} // namespace Detail

class [[nodiscard]] Coroutine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle handle) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        Detail::CoroutineTask* task = nullptr;
        std::coroutine_handle<> continuation; // the coroutine awaiting this one, if any

        Coroutine get_return_object() { return Coroutine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception();
    };

    // Awaiting a coroutine from another one runs it now, inside the same started sequence.
    struct NestedAwaiter {
        Handle child;
        explicit NestedAwaiter(Handle handle) : child(handle) {}
        NestedAwaiter(NestedAwaiter&& other) noexcept : child(std::exchange(other.child, {})) {}
        NestedAwaiter(const NestedAwaiter&) = delete;
        ~NestedAwaiter()
        {
            if (child) {
                child.destroy();
            }
        }
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };

    Coroutine() = default;
    Coroutine(Coroutine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Coroutine& operator=(Coroutine&& other) noexcept
    {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine() { Reset(); }

    explicit operator bool() const { return static_cast<bool>(_handle); }
    NestedAwaiter operator co_await() && noexcept { return NestedAwaiter(std::exchange(_handle, {})); }
    // Hands the frame to a scheduler.
    Handle Release() { return std::exchange(_handle, {}); }

private:
    explicit Coroutine(Handle handle) : _handle(handle) {}
    void Reset()
    {
        if (_handle) {
            std::exchange(_handle, {}).destroy();
        }
    }

    Handle _handle;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle handle) const;
    void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle handle) const;
    void await_resume() const noexcept {}
};

struct WaitForSeconds {
    double seconds;
    explicit WaitForSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle handle) const;
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    double seconds;
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle handle) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return !predicate || predicate(); }
    void await_suspend(Coroutine::Handle handle);
    void await_resume() const noexcept {}
};

// A started coroutine, as its starter sees it. It does not own the coroutine; it only reads
// whether it still runs and lets `StopCoroutine` find it.
class CoroutineHandle {
public:
    CoroutineHandle() = default;
    bool Running() const
    {
        auto task = _task.lock();
        return task && !task->dead && !task->finished && !task->stopRequested;
    }
    explicit operator bool() const { return Running(); }

private:
    friend class CoroutineScheduler;
    explicit CoroutineHandle(std::weak_ptr<Detail::CoroutineTask> task) : _task(std::move(task)) {}
    std::weak_ptr<Detail::CoroutineTask> _task;
};

// Runs the started coroutines of one application. Owners are identified by address.
class CoroutineScheduler {
public:
    explicit CoroutineScheduler(const Time& time) : _time(time) {}
    ~CoroutineScheduler();
    CoroutineScheduler(const CoroutineScheduler&) = delete;
    CoroutineScheduler& operator=(const CoroutineScheduler&) = delete;

    // Runs `coroutine` up to its first wait. An empty coroutine gives an empty handle.
    CoroutineHandle Start(Coroutine coroutine, const void* owner);
    // Stops the coroutine if `owner` started it (a null owner matches any). A coroutine that stops
    // itself (or its owner) runs on to its next wait and is destroyed there.
    void Stop(const CoroutineHandle& handle, const void* owner);
    void StopAll(const void* owner);
    bool HasRunning(const void* owner) const;
    std::size_t RunningCount() const;

    // The frame loop's two coroutine steps.
    void ResumeTimed();
    void ResumeEndOfFrame();

    // For awaitables.
    void Suspend(Detail::CoroutineTask& task, std::coroutine_handle<> point, Detail::WaitKind kind,
                 double seconds, std::function<bool()> predicate = {});

private:
    bool Ready(const Detail::CoroutineTask& task) const;
    void Resume(Detail::CoroutineTask& task);
    void StopTask(Detail::CoroutineTask& task);
    void DestroyFrames(Detail::CoroutineTask& task);
    void Compact();

    const Time& _time;
    std::vector<std::shared_ptr<Detail::CoroutineTask>> _tasks;
    std::uint64_t _pass = 0;
    int _passDepth = 0;
    bool _shuttingDown = false;
};

} // namespace Tazmerin::Engine
