/*
 * Plays tweens and callbacks along one timeline. The building methods work only while CanChange
 * holds; they put items through Place, which keeps _items sorted by start time, or widen the
 * timeline by an interval. Render turns a loop and position into a timeline time and moves the
 * playhead _time there with DriveForward or DriveBackward. Since driving items may kill the
 * sequence, the drive loops and Render's catch-up loop check IsKilled before going on.
 */
#include "engine/tween/sequence_core.h"

#include <algorithm>

namespace Tazmerin::Engine {
namespace {

// Negative times and NaN both become 0.
double NonNegative(float seconds) { return seconds > 0.0f ? static_cast<double>(seconds) : 0.0; }

} // namespace

SequenceCore::SequenceCore(TweenTarget target) : TweenCore(std::move(target), 0.0f, Ease::Linear) {}

// Refuses the sequence itself, and a tween that has started, been killed or already has a parent,
// so two timelines never drive the same one.
bool SequenceCore::Accepts(const std::shared_ptr<TweenCore>& tween) const
{
    return CanChange() && tween && tween.get() != this && !tween->IsStarted() && !tween->IsKilled() &&
           !tween->IsNested();
}

void SequenceCore::Place(double at, std::shared_ptr<TweenCore> tween, std::function<void()> callback)
{
    double end = at;
    if (tween) {
        tween->BecomeNested();
        end += tween->FullDuration();
    }
    Item item{.at = at, .tween = std::move(tween), .callback = std::move(callback)};
    // Finds the first item that starts later, so items with equal times keep the order in which
    // they were added. DriveForward relies on this sorting to stop early.
    const auto later = std::upper_bound(_items.begin(), _items.end(), at,
                                        [](double time, const Item& other) { return time < other.at; });
    _items.insert(later, std::move(item));
    // Callbacks set this too, so a Join after AppendCallback starts at the callback's time.
    _lastPlacedAt = at;
    // A 2 s tween appended to an empty sequence gives length 2; joining a 3 s one at time 0 raises
    // it to 3, where the next Append starts.
    _length = std::max(_length, end);
    SetDuration(static_cast<float>(_length));
}

bool SequenceCore::Append(const std::shared_ptr<TweenCore>& tween)
{
    if (!Accepts(tween)) return false;
    Place(_length, tween, {});
    return true;
}

bool SequenceCore::Join(const std::shared_ptr<TweenCore>& tween)
{
    if (!Accepts(tween)) return false;
    Place(_lastPlacedAt, tween, {});
    return true;
}

bool SequenceCore::Insert(float at, const std::shared_ptr<TweenCore>& tween)
{
    if (!Accepts(tween)) return false;
    Place(NonNegative(at), tween, {});
    return true;
}

bool SequenceCore::AppendInterval(float seconds)
{
    if (!CanChange()) return false;
    // _lastPlacedAt stays as it is, so a Join after an interval still lines up with the last
    // placed item.
    _length += NonNegative(seconds);
    SetDuration(static_cast<float>(_length));
    return true;
}

bool SequenceCore::PrependInterval(float seconds)
{
    if (!CanChange()) return false;
    const double shift = NonNegative(seconds);
    // An equal shift for all items keeps them sorted.
    for (Item& item : _items) item.at += shift;
    _lastPlacedAt += shift;
    _length += shift;
    SetDuration(static_cast<float>(_length));
    return true;
}

bool SequenceCore::AppendCallback(std::function<void()> callback)
{
    if (!CanChange() || !callback) return false;
    Place(_length, nullptr, std::move(callback));
    return true;
}

bool SequenceCore::InsertCallback(float at, std::function<void()> callback)
{
    if (!CanChange() || !callback) return false;
    Place(NonNegative(at), nullptr, std::move(callback));
    return true;
}

// Visits direct children in timeline order and passes over callbacks.
void SequenceCore::ForEachChild(const std::function<void(TweenCore&)>& visit)
{
    for (Item& item : _items) {
        if (item.tween) visit(*item.tween);
    }
}

void SequenceCore::Render(int loop, float position)
{
    double time = static_cast<double>(EasedProgress(loop, position)) * _length;
    if (IsLinear()) { // straight from the clock, so items placed at a time start exactly then
        // Odd Yoyo loops run from the end: with length 4, position 1 in loop 1 is time 3.
        const bool backwards = Loops() == LoopType::Yoyo && loop % 2 == 1;
        time = backwards ? _length - position : position;
    }
    if (loop < _loopShown) { // rewound by the sequence holding this one
        // Goes straight to the start; the loops in between are not played backwards.
        DriveBackward(0.0);
        _loopShown = loop;
    }
    // Every loop passed over is played to its end, so its tweens finish and its callbacks run.
    while (_loopShown < loop) {
        const bool backwards = Loops() == LoopType::Yoyo && _loopShown % 2 == 1;
        DriveTo(backwards ? 0.0 : _length);
        if (IsKilled()) return;
        ++_loopShown;
        // A loop that restarts returns to the start first, without running callbacks; a Yoyo loop
        // continues from the end it has reached.
        if (Loops() != LoopType::Yoyo) DriveBackward(0.0);
        if (IsKilled()) return;
    }
    DriveTo(time);
}

void SequenceCore::DriveTo(double time)
{
    // An equal time goes forward, where callbacks already passed do not run again.
    if (time >= _time) {
        DriveForward(time);
    } else {
        DriveBackward(time);
    }
}

// In timeline order, so that of two tweens of one value the later one captures what the earlier
// one left, and callbacks run between the tweens around them.
void SequenceCore::DriveForward(double time)
{
    for (Item& item : _items) {
        if (item.at > time) break;
        if (item.tween) {
            TweenCore& tween = *item.tween;
            if (tween.IsKilled()) continue;
            if (tween.IsTargetGone()) {
                tween.Drop();
                continue;
            }
            tween.Goto(time - item.at);
        } else if (item.at > _time) {
            item.callback();
        }
        if (IsKilled()) return;
    }
    _time = time;
}

// In reverse order, so that the earliest tween of a value restores it last. Callbacks run only forwards.
void SequenceCore::DriveBackward(double time)
{
    for (auto item = _items.rbegin(); item != _items.rend(); ++item) {
        // A tween that has not started has changed nothing, so there is nothing to restore.
        if (!item->tween || item->tween->IsKilled() || !item->tween->IsStarted()) continue;
        TweenCore& tween = *item->tween;
        if (tween.IsTargetGone()) {
            tween.Drop();
            continue;
        }
        const double local = time - item->at;
        // Going back to time 2 rewinds a tween placed at 3 and moves one placed at 1 to its local
        // time 1.
        if (local <= 0.0) {
            tween.Rewind();
        } else {
            tween.Goto(local);
        }
        if (IsKilled()) return;
    }
    // At the start the playhead is put before 0, so that a callback at exactly 0 runs again on the
    // next way forward.
    _time = time > 0.0 ? time : -1.0;
}

} // namespace Tazmerin::Engine
