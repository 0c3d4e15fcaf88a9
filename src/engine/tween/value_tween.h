// A tween of one value read and written through a getter and a setter: from the value the
// target has when the tween starts (after its delay) to an end value, absolute or relative.
#pragma once

#include "engine/tween/tween_core.h"
#include "engine/tween/tween_value.h"

#include <utility>

namespace Tazmerin::Engine {

template <TweenValue T, class Getter, class Setter>
class ValueTween final : public TweenCore {
public:
    ValueTween(TweenTarget target, Getter getter, Setter setter, T endValue, float duration, Ease ease)
        : TweenCore(std::move(target), duration, ease), _getter(std::move(getter)),
          _setter(std::move(setter)), _endSetting(endValue)
    {
    }

private:
    void Start() override
    {
        _start = static_cast<T>(_getter());
        _end = IsRelative() ? TweenMath::Plus(_start, _endSetting) : _endSetting;
        if (IsShortestRotation()) _end = TweenMath::NearestAngles(_start, _end);
    }

    void Render(int loop, float position) override
    {
        T value = Lerp(_start, _end, EasedProgress(loop, position));
        if (Loops() == LoopType::Incremental && loop > 0) {
            value = TweenMath::Plus(value, TweenMath::Times(TweenMath::Minus(_end, _start), static_cast<float>(loop)));
        }
        _setter(value);
    }

    Getter _getter;
    Setter _setter;
    T _endSetting;
    T _start{};
    T _end{};
};

} // namespace Tazmerin::Engine
