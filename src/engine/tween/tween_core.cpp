/*
 * Turns a time since the start, delay included, into a loop and a position in it, which the
 * derived kind's Render shows. Advance, Rewind and, for a tween with an end, Complete go through
 * Goto, which clamps the time, captures the start once the delay is over, renders, then runs the
 * callbacks. Once killed, a tween ignores further calls to move it.
 */
#include "engine/tween/tween_core.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tazmerin::Engine {
namespace {

// Negative and not-a-number times count as none.
float NonNegative(float seconds) { return seconds > 0.0f ? seconds : 0.0f; }

} // namespace

TweenCore::TweenCore(TweenTarget target, float duration, Ease ease)
    : _target(std::move(target)), _duration(NonNegative(duration)), _ease(ease),
      _easeParameters(DefaultParameters(ease))
{
}

void TweenCore::SetEase(Ease ease, EaseParameters parameters)
{
    _ease = ease;
    _easeParameters = parameters;
}

void TweenCore::SetDelay(float seconds)
{
    if (_locked) return;
    _delay = NonNegative(seconds);
}

void TweenCore::SetLoops(int count, LoopType type)
{
    if (_locked) return;
    _loops = count < 0 ? -1 : std::max(count, 1);
    _loopType = type;
}

bool TweenCore::IsEndless() const { return _loops < 0 && _duration > 0.0f && !_nested; }

// Inside a sequence an endless tween runs one loop: the sequence needs an end.
int TweenCore::LoopCount() const { return _loops < 0 ? 1 : _loops; }

double TweenCore::FullDuration() const
{
    if (IsEndless()) return std::numeric_limits<double>::infinity();
    // The delay counts once, not per loop: delay 1, duration 2 and 3 loops give 7.
    return static_cast<double>(_delay) + static_cast<double>(_duration) * LoopCount();
}

std::pair<int, float> TweenCore::LoopAt(double active) const
{
    if (_duration <= 0.0f) return {0, 0.0f};
    const double loop = std::floor(active / _duration);
    // The very end belongs to the last loop: with duration 2 and 3 loops, 6 seconds give loop 2 at
    // position 2, not loop 3 at 0.
    if (!IsEndless() && loop >= LoopCount()) return {LoopCount() - 1, _duration};
    return {static_cast<int>(loop), static_cast<float>(active - loop * _duration)};
}

float TweenCore::EasedProgress(int loop, float position) const
{
    float progress = _duration > 0.0f ? position / _duration : 1.0f;
    if (_loopType == LoopType::Yoyo && loop % 2 == 1) progress = 1.0f - progress;
    return Evaluate(_ease, progress, _easeParameters);
}

void TweenCore::Advance(double delta) { Goto(std::max(_elapsed, 0.0) + delta); }

void TweenCore::Goto(double elapsed)
{
    if (_killed) return;
    _locked = true;
    elapsed = std::max(elapsed, 0.0);
    if (!IsEndless()) elapsed = std::min(elapsed, FullDuration());
    if (elapsed == _elapsed) return;
    _elapsed = elapsed;
    // Start waits for the delay, and the getter it may call can kill the tween.
    if (!_started && (elapsed < _delay || !EnsureStarted())) return;

    const bool finished = !IsEndless() && elapsed >= FullDuration();
    // The last frame skips the step, so the exact end is shown. At 4 frames per second, 0.6
    // seconds shows 0.5.
    if (_step > 0.0 && !finished) {
        // A capped frame rate: the motion moves on only when a whole step has passed.
        const double shown = std::floor(elapsed / _step) * _step;
        if (shown == _shown) return;
        _shown = shown;
        elapsed = shown;
    }
    const auto [loop, position] = finished ? std::pair{LoopCount() - 1, _duration}
                                           : LoopAt(std::max(elapsed - _delay, 0.0));
    Render(loop, position);
    // Render and OnUpdate may run outside code that kills this tween, hence a check after each.
    if (_killed) return;
    Invoke(_onUpdate);
    if (_killed) return;
    if (finished) {
        MarkComplete();
    } else {
        // Moving back from the end re-arms OnComplete for the next pass.
        _complete = false;
    }
}

void TweenCore::Rewind()
{
    if (_killed || !_started) return;
    _shown = -1.0;
    Goto(0.0);
    // Below any real time, so that a following Goto(0) is not dropped as unchanged.
    _elapsed = -1.0;
    _shown = -1.0;
    _complete = false;
}

void TweenCore::Complete()
{
    if (_killed) return;
    _locked = true;
    if (IsEndless()) {
        if (!EnsureStarted()) return;
        Render(LoopAt(std::max(_elapsed - _delay, 0.0)).first, _duration);
    } else {
        Goto(FullDuration());
    }
    if (_killed) return;
    MarkComplete();
    Kill();
}

void TweenCore::Kill()
{
    if (_killed) return;
    // Set before the callback, so a Kill from inside OnKill returns at once.
    _killed = true;
    Invoke(_onKill);
}

void TweenCore::BecomeNested()
{
    _nested = true;
    _locked = true;
}

bool TweenCore::EnsureStarted()
{
    if (_started) return true;
    _started = true;
    Start();
    return !_killed;
}

void TweenCore::MarkComplete()
{
    if (_complete) return;
    _complete = true;
    Invoke(_onComplete);
}

void TweenCore::Invoke(std::function<void()>& callback)
{
    if (!callback) return;
    // The callback runs from a local, so it may set a new callback (or drop this one) safely.
    std::function<void()> running;
    // Leaves the member empty meanwhile, so a nested Invoke of it does nothing.
    running.swap(callback);
    running();
    if (!callback) callback.swap(running);
}

} // namespace Tazmerin::Engine
