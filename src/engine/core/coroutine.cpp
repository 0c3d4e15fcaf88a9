/*
 * Runs started coroutines as tasks: Start takes over a coroutine's frame and runs it to its first
 * wait, and awaitables find their task through the promise and record in it what they wait for.
 * The two frame steps then walk the task list and resume the tasks whose wait has ended. Nested
 * coroutines share the task of their root, whose destruction frees the whole chain. A stop that
 * arrives while a task runs only sets a flag, and dead tasks leave the list only when no step is
 * walking it.
 */
#include "engine/core/coroutine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/time.h"
#include "engine/services/log.h"

namespace Tazmerin::Engine {

using Detail::CoroutineTask;
using Detail::WaitKind;

// Returning the continuation resumes the awaiting coroutine directly, without a trip through the
// scheduler. A root has no continuation: it marks the task finished, and the no-op handle gives
// control back to Resume, which destroys the frames.
std::coroutine_handle<> Coroutine::FinalAwaiter::await_suspend(Handle handle) noexcept
{
    promise_type& promise = handle.promise();
    CoroutineTask* task = promise.task;
    // A stopped or failed sequence goes no further, not even back into the coroutine awaiting this one.
    if (promise.continuation && task && !task->stopRequested) {
        return promise.continuation;
    }
    if (task && !promise.continuation) {
        task->finished = true;
    }
    return std::noop_coroutine();
}

void Coroutine::promise_type::unhandled_exception()
{
    try {
        throw;
    } catch (const std::exception& error) {
        Log::Error(std::string("A coroutine threw and was stopped: ") + error.what());
    } catch (...) {
        Log::Error("A coroutine threw and was stopped");
    }
    if (task) {
        // Resume sees this flag once control returns to it and destroys the whole chain, so an
        // awaiting coroutine never receives the exception.
        task->stopRequested = true;
    }
}

std::coroutine_handle<> Coroutine::NestedAwaiter::await_suspend(Handle parent) noexcept
{
    // With the task shared, a wait inside the child makes the child the task's resume point, while
    // the parent stays suspended until the child's final awaiter returns to it.
    child.promise().task = parent.promise().task;
    child.promise().continuation = parent;
    return child;
}

namespace {

CoroutineTask& TaskOf(Coroutine::Handle handle) { return *handle.promise().task; }

} // namespace

void NextFrame::await_suspend(Coroutine::Handle handle) const
{
    CoroutineTask& task = TaskOf(handle);
    task.scheduler->Suspend(task, handle, WaitKind::NextFrame, 0.0);
}

void WaitForEndOfFrame::await_suspend(Coroutine::Handle handle) const
{
    CoroutineTask& task = TaskOf(handle);
    task.scheduler->Suspend(task, handle, WaitKind::EndOfFrame, 0.0);
}

void WaitForSeconds::await_suspend(Coroutine::Handle handle) const
{
    CoroutineTask& task = TaskOf(handle);
    task.scheduler->Suspend(task, handle, WaitKind::GameSeconds, seconds);
}

void WaitForSecondsRealtime::await_suspend(Coroutine::Handle handle) const
{
    CoroutineTask& task = TaskOf(handle);
    task.scheduler->Suspend(task, handle, WaitKind::RealSeconds, seconds);
}

void WaitUntil::await_suspend(Coroutine::Handle handle)
{
    CoroutineTask& task = TaskOf(handle);
    task.scheduler->Suspend(task, handle, WaitKind::Until, 0.0, std::move(predicate));
}

CoroutineScheduler::~CoroutineScheduler()
{
    // From here on Start destroys what it is given instead of running it, so the list cannot grow
    // during the loop.
    _shuttingDown = true;
    // By index: a frame's destructors may still try to start or stop coroutines.
    for (std::size_t i = 0; i < _tasks.size(); ++i) {
        std::shared_ptr<CoroutineTask> task = _tasks[i];
        DestroyFrames(*task);
    }
}

CoroutineHandle CoroutineScheduler::Start(Coroutine coroutine, const void* owner)
{
    Coroutine::Handle root = coroutine.Release();
    if (!root || _shuttingDown) {
        if (root) {
            root.destroy();
        }
        return {};
    }
    auto task = std::make_shared<CoroutineTask>();
    task->scheduler = this;
    task->owner = owner;
    task->root = root;
    task->resumePoint = root;
    // Must be set before Resume, since the first wait finds the scheduler through it.
    root.promise().task = task.get();
    _tasks.push_back(task);
    Resume(*task);
    // When started from inside a frame step, the list is left alone because that step is walking
    // it by index.
    if (_passDepth == 0) {
        Compact();
    }
    return CoroutineHandle(task);
}

void CoroutineScheduler::Stop(const CoroutineHandle& handle, const void* owner)
{
    auto task = handle._task.lock();
    if (!task || task->dead || (owner && task->owner != owner)) {
        return;
    }
    StopTask(*task);
}

void CoroutineScheduler::StopAll(const void* owner)
{
    // Stopping destroys frames, whose locals may start or stop other coroutines: walk a copy.
    if (_tasks.empty()) {
        return;
    }
    std::vector<std::shared_ptr<CoroutineTask>> owned;
    for (const auto& task : _tasks) {
        if (task->owner == owner && !task->dead) {
            owned.push_back(task);
        }
    }
    for (const auto& task : owned) {
        StopTask(*task);
    }
}

bool CoroutineScheduler::HasRunning(const void* owner) const
{
    return std::any_of(_tasks.begin(), _tasks.end(), [owner](const auto& task) {
        return task->owner == owner && !task->dead && !task->stopRequested;
    });
}

std::size_t CoroutineScheduler::RunningCount() const
{
    return static_cast<std::size_t>(std::count_if(_tasks.begin(), _tasks.end(), [](const auto& task) {
        return !task->dead && !task->stopRequested;
    }));
}

void CoroutineScheduler::Suspend(CoroutineTask& task, std::coroutine_handle<> point, WaitKind kind, double seconds,
                                 std::function<bool()> predicate)
{
    task.resumePoint = point;
    task.wait = kind;
    task.predicate = std::move(predicate);
    task.waitFrame = _time.FrameCount();
    task.waitPass = _pass;
    switch (kind) {
    // A wait of 0.5 seconds begun at game time 2.0 gives 2.5: a later frame at 2.4 keeps waiting,
    // one at 2.5 resumes.
    case WaitKind::GameSeconds: task.until = _time.ElapsedTime() + seconds; break;
    case WaitKind::RealSeconds: task.until = _time.UnscaledTime() + seconds; break;
    default: task.until = 0.0; break;
    }
}

bool CoroutineScheduler::Ready(const CoroutineTask& task) const
{
    if (task.waitFrame >= _time.FrameCount()) {
        return false; // nothing registered in this frame's steps ends before the next frame
    }
    switch (task.wait) {
    case WaitKind::NextFrame: return true;
    case WaitKind::GameSeconds: return _time.ElapsedTime() >= task.until;
    case WaitKind::RealSeconds: return _time.UnscaledTime() >= task.until;
    case WaitKind::Until: return !task.predicate || task.predicate();
    default: return false;
    }
}

void CoroutineScheduler::Resume(CoroutineTask& task)
{
    // The wait state is cleared before resuming because the next wait fills it again through
    // Suspend while resume() is still on the stack.
    std::coroutine_handle<> point = std::exchange(task.resumePoint, {});
    task.wait = WaitKind::None;
    task.predicate = nullptr;
    task.running = true;
    point.resume();
    task.running = false;
    if (task.finished || task.stopRequested) {
        DestroyFrames(task);
    }
}

void CoroutineScheduler::StopTask(CoroutineTask& task)
{
    task.stopRequested = true;
    // A running frame cannot be destroyed under its own feet; Resume does it once the coroutine
    // suspends or ends.
    if (!task.running) {
        DestroyFrames(task);
    }
}

void CoroutineScheduler::DestroyFrames(CoroutineTask& task)
{
    if (task.dead) {
        return;
    }
    // Set before the frame is destroyed, so that a local's destructor stopping this same task
    // finds it dead and returns.
    task.dead = true;
    task.resumePoint = {};
    task.predicate = nullptr;
    if (std::coroutine_handle<> root = std::exchange(task.root, {})) {
        root.destroy();
    }
}

void CoroutineScheduler::ResumeTimed()
{
    ++_pass;
    ++_passDepth;
    // Tasks started during the step land beyond this count; Start has already run them to their
    // first wait.
    const std::size_t count = _tasks.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The copy keeps the task alive and valid even if a coroutine started meanwhile makes the
        // vector reallocate.
        std::shared_ptr<CoroutineTask> task = _tasks[i];
        if (task->dead || task->running || !task->resumePoint || task->wait == WaitKind::EndOfFrame) {
            continue;
        }
        bool ready = false;
        try {
            ready = Ready(*task);
        } catch (const std::exception& error) {
            Log::Error(std::string("A coroutine's wait condition threw; the coroutine was stopped: ") + error.what());
            StopTask(*task);
            continue;
        }
        if (ready) {
            Resume(*task);
        }
    }
    --_passDepth;
    Compact();
}

void CoroutineScheduler::ResumeEndOfFrame()
{
    ++_pass;
    ++_passDepth;
    const std::size_t count = _tasks.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<CoroutineTask> task = _tasks[i];
        // Both steps raise the pass number. A wait made after timed pass 7 holds 7 and resumes in
        // end-of-frame pass 8; one made during pass 8 holds 8, fails the test and is left for the
        // next frame's pass 10.
        if (!task->dead && !task->running && task->resumePoint && task->wait == WaitKind::EndOfFrame
            && task->waitPass < _pass) {
            Resume(*task);
        }
    }
    --_passDepth;
    Compact();
}

void CoroutineScheduler::Compact()
{
    if (_passDepth == 0) {
        std::erase_if(_tasks, [](const auto& task) { return task->dead; });
    }
}

} // namespace Tazmerin::Engine
