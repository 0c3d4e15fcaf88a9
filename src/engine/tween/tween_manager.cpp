/*
 * Owns the tweens and steps them frame by frame. New ones wait in _created until Update moves them
 * to _running, advances each on its clock and sweeps out those killed or taken into a sequence.
 * Killing only marks a tween, so entries stay in the lists until that sweep. Calls by target work
 * on a snapshot of shared pointers from TweensOf, which keeps the tweens alive and the loop valid
 * whatever their callbacks create or kill.
 */
#include "engine/tween/tween_manager.h"

#include <algorithm>
#include <random>

namespace Tazmerin::Engine {
namespace {

RandomSource SystemRandom()
{
    // The generator's state lives in the lambda, so a copy of the function would repeat the same
    // numbers as the original from that point on.
    return [engine = std::mt19937(std::random_device{}())]() mutable {
        return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine);
    };
}

// Negative or not-a-number frame times move nothing.
double FrameTime(float delta) { return delta > 0.0f ? static_cast<double>(delta) : 0.0; }

void Collect(const std::shared_ptr<TweenCore>& tween, const void* target,
             std::vector<std::shared_ptr<TweenCore>>& found);

// A killed child hides everything beneath it, while a child with another target is still searched
// for matches deeper down.
void CollectChildren(TweenCore& parent, const void* target, std::vector<std::shared_ptr<TweenCore>>& found)
{
    parent.ForEachChild([&](TweenCore& child) {
        if (child.IsKilled()) return;
        if (child.TargetKey() == target) found.push_back(child.shared_from_this());
        CollectChildren(child, target, found);
    });
}

void Collect(const std::shared_ptr<TweenCore>& tween, const void* target,
             std::vector<std::shared_ptr<TweenCore>>& found)
{
    // A tween added to a sequence stays in the manager's list until the next sweep. Skipping it
    // here keeps it from being found twice, since its sequence leads to it as well.
    if (tween->IsKilled() || tween->IsNested()) return;
    if (tween->TargetKey() == target) found.push_back(tween);
    CollectChildren(*tween, target, found);
}

} // namespace

TweenManager::TweenManager() : TweenManager(SystemRandom()) {}

TweenManager::TweenManager(RandomSource random) : _random(random ? std::move(random) : SystemRandom()) {}

Sequence TweenManager::CreateSequence(TweenTarget target)
{
    auto sequence = std::make_shared<SequenceCore>(std::move(target));
    _created.push_back(sequence);
    return Sequence(sequence);
}

Tween TweenManager::Adopt(std::shared_ptr<TweenCore> tween)
{
    // The handle only watches the tween, so it is made before the move hands ownership to the
    // list.
    Tween handle(tween);
    _created.push_back(std::move(tween));
    return handle;
}

void TweenManager::Update(float scaledDelta, float unscaledDelta)
{
    _running.insert(_running.end(), std::make_move_iterator(_created.begin()), std::make_move_iterator(_created.end()));
    _created.clear();
    const double scaled = FrameTime(scaledDelta);
    const double unscaled = FrameTime(unscaledDelta);

    // Callbacks may create tweens (they go to _created) or kill any tween (it is only marked),
    // so _running keeps its size and order until the sweep below.
    const std::size_t count = _running.size();
    for (std::size_t i = 0; i < count; ++i) {
        TweenCore& tween = *_running[i];
        // Tested at each turn, because a callback earlier in this pass may have killed this tween
        // or put it in a sequence.
        if (tween.IsKilled() || tween.IsNested()) continue;
        // Comes before Advance, which would run the getter and setter of a target that no longer
        // exists.
        if (tween.IsTargetGone()) {
            tween.Drop();
            continue;
        }
        tween.Advance(tween.IgnoresTimeScale() ? unscaled : scaled);
        if (tween.IsComplete()) tween.Kill();
    }
    // A nested tween loses only the manager's reference here; its sequence holds its own.
    std::erase_if(_running, [](const auto& tween) { return tween->IsKilled() || tween->IsNested(); });
}

std::vector<std::shared_ptr<TweenCore>> TweenManager::TweensOf(const void* target) const
{
    std::vector<std::shared_ptr<TweenCore>> found;
    // Without this, null would match every tween whose own key is null.
    if (target == nullptr) return found;
    for (const auto& tween : _running) Collect(tween, target, found);
    for (const auto& tween : _created) Collect(tween, target, found);
    return found;
}

// A sequence and a child with the same target count as two, since killing the sequence does not
// mark its children.
int TweenManager::Kill(const void* target)
{
    int killed = 0;
    for (const auto& tween : TweensOf(target)) {
        if (tween->IsKilled()) continue; // an earlier one's callback got there first
        tween->Kill();
        ++killed;
    }
    return killed;
}

int TweenManager::Complete(const void* target)
{
    int completed = 0;
    for (const auto& tween : TweensOf(target)) {
        if (tween->IsKilled()) continue;
        tween->Complete();
        ++completed;
    }
    return completed;
}

int TweenManager::KillAll()
{
    // Copied because an OnKill callback may create tweens and so grow _created. Those new tweens
    // are not in the copy and survive the call.
    std::vector<std::shared_ptr<TweenCore>> all = _running;
    all.insert(all.end(), _created.begin(), _created.end());
    int killed = 0;
    for (const auto& tween : all) {
        if (tween->IsKilled() || tween->IsNested()) continue;
        tween->Kill();
        ++killed;
    }
    return killed;
}

bool TweenManager::IsTweening(const void* target) const { return !TweensOf(target).empty(); }

std::size_t TweenManager::Count() const
{
    const auto live = [](const auto& tween) { return !tween->IsKilled() && !tween->IsNested(); };
    return static_cast<std::size_t>(std::count_if(_running.begin(), _running.end(), live) +
                                    std::count_if(_created.begin(), _created.end(), live));
}

} // namespace Tazmerin::Engine
