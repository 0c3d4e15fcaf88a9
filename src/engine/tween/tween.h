// Handles to tweens, for configuring them in one sentence and controlling them later:
//     _fade = manager.To<float>(&group, getAlpha, setAlpha, 0.0f, 0.25f).SetEase(Ease::Linear);
// A handle never owns its tween and never dangles: once the tween has finished or been killed
// (or its manager is gone) every call on the handle does nothing and IsActive() is false.
#pragma once

#include "engine/tween/sequence_core.h"
#include "engine/tween/tween_core.h"

#include <functional>
#include <memory>
#include <utility>

namespace Tazmerin::Engine {

class TweenManager;

// The controls every kind of tween has; each setter returns the handle for chaining.
template <class Self>
class TweenControls {
public:
    // With the curve's default parameters, or with given ones (see EaseParameters).
    Self& SetEase(Ease ease) { return Set([&](TweenCore& t) { t.SetEase(ease, DefaultParameters(ease)); }); }
    Self& SetEase(Ease ease, float overshoot, float period = 0.0f)
    {
        return Set([&](TweenCore& t) { t.SetEase(ease, {.overshoot = overshoot, .period = period}); });
    }
    // Waits this long (on the tween's clock) before capturing the start and moving.
    Self& SetDelay(float seconds) { return Set([&](TweenCore& t) { t.SetDelay(seconds); }); }
    // `count` loops in all; -1 loops without end (inside a sequence: once).
    Self& SetLoops(int count, LoopType type = LoopType::Restart)
    {
        return Set([&](TweenCore& t) { t.SetLoops(count, type); });
    }
    // The end value is an offset from the start value.
    Self& SetRelative(bool relative = true) { return Set([&](TweenCore& t) { t.SetRelative(relative); }); }
    // Values are angles in degrees: each component turns the shorter way to its end.
    Self& SetShortestRotation(bool shortest = true)
    {
        return Set([&](TweenCore& t) { t.SetShortestRotation(shortest); });
    }
    // Runs on real (unscaled) time instead of game time. Inside a sequence the sequence's clock rules.
    Self& SetIgnoreTimeScale(bool ignore = true)
    {
        return Set([&](TweenCore& t) { t.SetIgnoreTimeScale(ignore); });
    }
    // Shows the motion at most this many times a second (0: every frame): for decorative motion
    // (turning lights, pulses), whose frames in between would cost a redraw and show nothing
    // anyone follows. The end of a finite tween is shown exactly.
    Self& SetFrameRate(float perSecond) { return Set([&](TweenCore& t) { t.SetFrameRate(perSecond); }); }
    // The key `TweenManager::Kill(target)` matches (a sequence has none unless given one).
    Self& SetTarget(TweenTarget target) { return Set([&](TweenCore& t) { t.SetTarget(std::move(target)); }); }
    // When the last loop ends (or Complete() is called); not when killed.
    Self& OnComplete(std::function<void()> callback)
    {
        return Set([&](TweenCore& t) { t.SetOnComplete(std::move(callback)); });
    }
    // After every step that moved the tween.
    Self& OnUpdate(std::function<void()> callback)
    {
        return Set([&](TweenCore& t) { t.SetOnUpdate(std::move(callback)); });
    }
    // When the tween goes away: after completing, or when killed. Not when its target is gone
    // (then nothing of the tween runs any more).
    Self& OnKill(std::function<void()> callback)
    {
        return Set([&](TweenCore& t) { t.SetOnKill(std::move(callback)); });
    }

    // Stops the tween where it is.
    void Kill()
    {
        if (auto core = _core.lock()) core->Kill();
    }
    // Jumps to the end, calls OnComplete, and stops.
    void Complete()
    {
        if (auto core = _core.lock()) core->Complete();
    }
    // True until the tween has finished or been killed.
    bool IsActive() const
    {
        const auto core = _core.lock();
        return core && !core->IsKilled();
    }

protected:
    TweenControls() = default;
    explicit TweenControls(std::weak_ptr<TweenCore> core) : _core(std::move(core)) {}

    template <class Change>
    Self& Set(Change change)
    {
        if (auto core = _core.lock(); core && !core->IsKilled()) change(*core);
        return static_cast<Self&>(*this);
    }

    std::weak_ptr<TweenCore> _core;
};

class Tween : public TweenControls<Tween> {
public:
    Tween() = default; // controls nothing

private:
    friend class TweenManager;
    friend class Sequence;
    explicit Tween(std::weak_ptr<TweenCore> core) : TweenControls(std::move(core)) {}
};

// A sequence being built. Tweens must be fully set up before they are added, and all of it
// happens before the sequence first runs; later additions are ignored. A tween in a sequence
// is driven by it: its own clock flag and endless loops do not apply there.
class Sequence : public TweenControls<Sequence> {
public:
    Sequence() = default; // controls nothing

    // After everything added so far.
    Sequence& Append(const Tween& tween) { return Add([&](SequenceCore& s, auto t) { s.Append(t); }, tween); }
    // At the same time as the item added last.
    Sequence& Join(const Tween& tween) { return Add([&](SequenceCore& s, auto t) { s.Join(t); }, tween); }
    // At `at` seconds from the sequence's start.
    Sequence& Insert(float at, const Tween& tween)
    {
        return Add([&](SequenceCore& s, auto t) { s.Insert(at, t); }, tween);
    }
    Sequence& AppendInterval(float seconds) { return Change([&](SequenceCore& s) { s.AppendInterval(seconds); }); }
    // Moves everything added so far `seconds` later.
    Sequence& PrependInterval(float seconds) { return Change([&](SequenceCore& s) { s.PrependInterval(seconds); }); }
    Sequence& AppendCallback(std::function<void()> callback)
    {
        return Change([&](SequenceCore& s) { s.AppendCallback(std::move(callback)); });
    }
    Sequence& InsertCallback(float at, std::function<void()> callback)
    {
        return Change([&](SequenceCore& s) { s.InsertCallback(at, std::move(callback)); });
    }

    // The same sequence as a plain handle, to keep with other tweens or to nest in a sequence.
    operator Tween() const { return Tween(_core); } // NOLINT(google-explicit-constructor)

private:
    friend class TweenManager;
    explicit Sequence(std::weak_ptr<SequenceCore> core) : TweenControls(std::move(core)) {}

    template <class Edit>
    Sequence& Change(Edit edit)
    {
        if (auto core = _core.lock()) edit(static_cast<SequenceCore&>(*core));
        return *this;
    }
    template <class Edit>
    Sequence& Add(Edit edit, const Tween& tween)
    {
        auto core = _core.lock();
        auto child = tween._core.lock();
        if (core && child) edit(static_cast<SequenceCore&>(*core), child);
        return *this;
    }
};

} // namespace Tazmerin::Engine
