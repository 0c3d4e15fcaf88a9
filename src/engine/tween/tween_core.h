// The timing every tween shares (delay, duration, loops, ease, callbacks, life state); what is
// animated is left to the kinds derived from it: a value, a shake, a sequence of tweens.
// Code outside the tween module holds tweens through handles (tween.h), never through this.
#pragma once

#include "engine/tween/ease.h"
#include "engine/tween/tween_target.h"

#include <functional>
#include <memory>
#include <utility>

namespace Tazmerin::Engine {

enum class LoopType {
    Restart,     // every loop runs from the start value again
    Yoyo,        // every second loop runs backwards
    Incremental, // every loop continues from where the previous one ended
};

class TweenCore : public std::enable_shared_from_this<TweenCore> {
public:
    TweenCore(TweenTarget target, float duration, Ease ease);
    virtual ~TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    // Settings. Timing (delay, loops) is fixed once the tween has run or joined a sequence.
    void SetEase(Ease ease, EaseParameters parameters);
    void SetDelay(float seconds);
    void SetLoops(int count, LoopType type);
    void SetRelative(bool relative) { _relative = relative; }
    void SetShortestRotation(bool shortest) { _shortestRotation = shortest; }
    void SetIgnoreTimeScale(bool ignore) { _ignoreTimeScale = ignore; }
    void SetFrameRate(float perSecond) { _step = perSecond > 0.0f ? 1.0 / perSecond : 0.0; }
    void SetTarget(TweenTarget target) { _target = std::move(target); }
    void SetOnComplete(std::function<void()> callback) { _onComplete = std::move(callback); }
    void SetOnUpdate(std::function<void()> callback) { _onUpdate = std::move(callback); }
    void SetOnKill(std::function<void()> callback) { _onKill = std::move(callback); }

    const void* TargetKey() const { return _target.Key(); }
    bool IsTargetGone() const { return _target.IsGone(); }
    bool IgnoresTimeScale() const { return _ignoreTimeScale; }
    bool IsKilled() const { return _killed; }
    bool IsComplete() const { return _complete; }
    bool IsStarted() const { return _started; }
    bool IsNested() const { return _nested; }
    // Everything from the first moment to the last, delay included; infinite when endless.
    double FullDuration() const;

    // Moves a top-level tween on by `delta` seconds of its clock.
    void Advance(double delta);
    // Shows the tween as it is `elapsed` seconds after its start (delay included); its sequence
    // drives a nested tween this way, forwards and backwards.
    void Goto(double elapsed);
    // Shows the state at the start again, so the next pass runs everything from there.
    void Rewind();
    // Jumps to the end (an endless tween: to the end of its current loop), calls OnComplete
    // unless that already happened, then kills the tween.
    void Complete();
    // Stops the tween where it is and calls OnKill. A killed tween never runs again.
    void Kill();
    // Stops the tween without calling anything: its target, and perhaps its callbacks' owners, are gone.
    void Drop() { _killed = true; }

    // Called by a sequence taking the tween in: from then on the sequence drives it, and its
    // timing is fixed.
    void BecomeNested();
    // Visits the tweens a sequence holds (none for other kinds).
    virtual void ForEachChild(const std::function<void(TweenCore&)>& visit) { (void)visit; }

protected:
    // Captures the start (the target's current value), once, when the delay is over.
    virtual void Start() = 0;
    // Shows loop `loop` at `position` seconds into it.
    virtual void Render(int loop, float position) = 0;

    // The eased share of the change at `position` in `loop`, backwards on the odd loops of a yoyo.
    float EasedProgress(int loop, float position) const;
    bool IsLinear() const { return _ease == Ease::Linear; }
    float Duration() const { return _duration; }
    void SetDuration(float duration) { _duration = duration; }
    bool IsLocked() const { return _locked; }
    bool IsRelative() const { return _relative; }
    bool IsShortestRotation() const { return _shortestRotation; }
    LoopType Loops() const { return _loopType; }

private:
    bool IsEndless() const;
    int LoopCount() const;
    std::pair<int, float> LoopAt(double active) const;
    bool EnsureStarted();
    void MarkComplete();
    // Calls a callback that may replace itself, or kill or create tweens, while it runs.
    static void Invoke(std::function<void()>& callback);

    TweenTarget _target;
    float _duration = 0.0f;
    float _delay = 0.0f;
    int _loops = 1;
    LoopType _loopType = LoopType::Restart;
    Ease _ease;
    EaseParameters _easeParameters;
    std::function<void()> _onComplete;
    std::function<void()> _onUpdate;
    std::function<void()> _onKill;
    double _elapsed = -1.0; // nothing shown yet
    double _step = 0.0;     // the time between frames shown (SetFrameRate); 0: every frame
    double _shown = -1.0;   // the time last shown, on the steps of `_step`
    bool _relative = false;
    bool _shortestRotation = false;
    bool _ignoreTimeScale = false;
    bool _started = false;
    bool _complete = false;
    bool _killed = false;
    bool _nested = false;
    bool _locked = false;
};

} // namespace Tazmerin::Engine
