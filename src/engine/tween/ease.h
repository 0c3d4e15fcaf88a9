// Easing curves: how a tween's progress (0 at its start, 1 at its end) maps to the share of the
// change applied. Closed-form functions of our own.
#pragma once

namespace Tazmerin::Engine {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
    Flash, InFlash, OutFlash, InOutFlash,
};

// The curve of tweens that name none. A manager can be given another one (TweenManager::SetDefaultEase).
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The two shape parameters some curves take:
// - Back: `overshoot` is how far the curve swings past its ends (1.70158 gives a 10% overshoot).
// - Elastic: `overshoot` is the amplitude (below 1 counts as 1) and `period` the length of one
//   oscillation in units of the duration (0 or less means the curve's default: 0.3, or 0.45
//   for InOutElastic).
// - Flash family: `overshoot` is the number of legs N (rounded to the nearest whole number, at
//   least 1) and `period` (clamped to -1..1) spreads them in time. The progress t is first warped
//   to w = t^(2^-period); the value then travels N legs of equal share of w, alternately from 0
//   to 1 and from 1 back to 0, each leg shaped linearly (Flash), quadratically in (InFlash),
//   quadratically out (OutFlash) or both (InOutFlash). So an odd N ends on the end value and an
//   even N on the start value; period 0 spaces the legs evenly, a positive period makes the
//   first legs quick and the last ones slow (the flashing calms down), a negative one the reverse.
//   With the default single leg, Flash moves like Linear and OutFlash like OutQuad.
// Other curves ignore both.
struct EaseParameters {
    float overshoot = 1.70158f;
    float period = 0.0f;
};

// The parameters a curve uses when none are given.
EaseParameters DefaultParameters(Ease ease);

// The eased value at progress t; t outside 0..1 is clamped first. Every curve gives exactly 0
// at t = 0 and exactly 1 at t = 1 (a flash with an even number of legs: 0). Back and Elastic
// curves leave 0..1 on the way.
float Evaluate(Ease ease, float t, EaseParameters parameters);
float Evaluate(Ease ease, float t);

} // namespace Tazmerin::Engine
