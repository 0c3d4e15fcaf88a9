// A sequence: tweens and callbacks placed on one timeline (one after another, side by side or
// at given times), driven together by the sequence's own clock, delay and loops.
#pragma once

#include "engine/tween/tween_core.h"

#include <functional>
#include <memory>
#include <vector>

namespace Tazmerin::Engine {

class SequenceCore final : public TweenCore {
public:
    explicit SequenceCore(TweenTarget target);

    // Each returns false, changing nothing, when the sequence has already run, or the tween
    // has run, is killed, is this sequence or already belongs to a sequence.
    bool Append(const std::shared_ptr<TweenCore>& tween);
    bool Join(const std::shared_ptr<TweenCore>& tween); // starts with the item added last
    bool Insert(float at, const std::shared_ptr<TweenCore>& tween);
    bool AppendInterval(float seconds);
    bool PrependInterval(float seconds);
    bool AppendCallback(std::function<void()> callback);
    bool InsertCallback(float at, std::function<void()> callback);

    void ForEachChild(const std::function<void(TweenCore&)>& visit) override;

private:
    struct Item {
        double at = 0.0;
        std::shared_ptr<TweenCore> tween; // or else
        std::function<void()> callback;
    };

    bool CanChange() const { return !IsLocked() && !IsKilled(); }
    bool Accepts(const std::shared_ptr<TweenCore>& tween) const;
    void Place(double at, std::shared_ptr<TweenCore> tween, std::function<void()> callback);
    void Start() override {}
    void Render(int loop, float position) override;
    void DriveTo(double time);
    void DriveForward(double time);
    void DriveBackward(double time);

    std::vector<Item> _items; // by start time; equal times in the order added
    double _length = 0.0;
    double _lastPlacedAt = 0.0;
    double _time = -1.0; // where the timeline was last driven to; -1 before the start of a loop
    int _loopShown = 0;
};

} // namespace Tazmerin::Engine
