// Owns and runs every tween of an application. The frame loop calls Update once per frame, in
// its tween phase; everything runs on the main thread.
//
// A shortcut that reads as a sentence on a scene object is one call of To or Shake, e.g.
//     Tween CanvasGroup::DOFade(float alpha, float duration) {
//         return Tweens().To<float>(this, [this] { return Alpha(); },
//                                   [this](float a) { SetAlpha(a); }, alpha, duration);
//     }
// and whoever destroys an object calls Kill(object) first, so that none of its tweens touches
// it again (a target given with a liveness token is also skipped once the token has expired).
#pragma once

#include "engine/tween/ease.h"
#include "engine/tween/sequence_core.h"
#include "engine/tween/shake_tween.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_target.h"
#include "engine/tween/value_tween.h"

#include <concepts>
#include <memory>
#include <type_traits>
#include <vector>

namespace Tazmerin::Engine {

class TweenManager {
public:
    // Shakes draw from a generator seeded from the system.
    TweenManager();
    explicit TweenManager(RandomSource random);
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The curve given to tweens that name none; kDefaultEase unless changed.
    void SetDefaultEase(Ease ease) { _defaultEase = ease; }
    Ease DefaultEase() const { return _defaultEase; }

    // A tween of the value `getter` reads and `setter` writes, from what it reads when the tween
    // starts to `endValue`, over `duration` seconds. It starts on the next Update.
    template <TweenValue T, std::invocable Getter, std::invocable<T> Setter>
        requires std::convertible_to<std::invoke_result_t<Getter>, T>
    Tween To(TweenTarget target, Getter getter, Setter setter, std::type_identity_t<T> endValue, float duration)
    {
        return Adopt(std::make_shared<ValueTween<T, Getter, Setter>>(std::move(target), std::move(getter),
                                                                     std::move(setter), endValue, duration,
                                                                     _defaultEase));
    }

    // A shake around the value the target has when the shake starts; linear unless eased.
    template <ShakeValue T, std::invocable Getter, std::invocable<T> Setter>
        requires std::convertible_to<std::invoke_result_t<Getter>, T>
    Tween Shake(TweenTarget target, Getter getter, Setter setter, const ShakeSettings& settings)
    {
        return Adopt(std::make_shared<ShakeTween<T, Getter, Setter>>(std::move(target), std::move(getter),
                                                                     std::move(setter), settings, _random));
    }

    // An empty sequence, linear, to fill before the next Update.
    Sequence CreateSequence(TweenTarget target = {});

    // Moves every running tween on: by `scaledDelta` (game time), or by `unscaledDelta` for
    // tweens that ignore the time scale. Tweens created during the call start on the next one.
    void Update(float scaledDelta, float unscaledDelta);

    // Kills every tween of `target`, including those inside sequences (which then skip them).
    // Returns how many it killed; a null target matches nothing.
    int Kill(const void* target);
    // The same, but each tween first jumps to its end and calls OnComplete.
    int Complete(const void* target);
    int KillAll();

    bool IsTweening(const void* target) const;
    // Tweens waiting or running at the top level (a sequence counts once).
    std::size_t Count() const;

private:
    Tween Adopt(std::shared_ptr<TweenCore> tween);
    std::vector<std::shared_ptr<TweenCore>> TweensOf(const void* target) const;

    RandomSource _random;
    Ease _defaultEase = kDefaultEase;
    std::vector<std::shared_ptr<TweenCore>> _running;
    std::vector<std::shared_ptr<TweenCore>> _created; // since the last Update began
};

} // namespace Tazmerin::Engine
