/*
 * Computes the easing curves. Evaluate settles the two ends itself and passes progress strictly
 * between 0 and 1 to EvaluateInside, which picks the formula and gives it the shape parameters it
 * needs. Many In curves are their Out curve mirrored, 1 - f(1 - t), or the other way round, and
 * several InOut curves join two half-size copies at t = 0.5. The functions keep no state.
 */
#include "engine/tween/ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Tazmerin::Engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0f * kPi;

float InQuad(float t) { return t * t; }
float OutQuad(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }
// Both branches give 0.5 at t = 0.5, so the halves meet without a jump.
float InOutQuad(float t) { return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t); }

float InCubic(float t) { return t * t * t; }
float OutCubic(float t) { return 1.0f - InCubic(1.0f - t); }
float InOutCubic(float t) { return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * InCubic(1.0f - t); }

float InSine(float t) { return 1.0f - std::cos(t * kPi / 2.0f); }
float OutSine(float t) { return std::sin(t * kPi / 2.0f); }
float InOutSine(float t) { return (1.0f - std::cos(t * kPi)) / 2.0f; }

// Negative while t is below s / (s + 1), which makes the swing backwards: with s = 1.70158 it dips
// to about -0.1 near t = 0.42. At t = 1 it is 1 for any s.
float InBack(float t, float s) { return t * t * ((s + 1.0f) * t - s); }
float OutBack(float t, float s) { return 1.0f - InBack(1.0f - t, s); }
float InOutBack(float t, float s)
{
    // The overshoot is scaled so that each half swings as far as the whole In/Out curve would.
    const float scaled = s * 1.525f;
    return t < 0.5f ? InBack(2.0f * t, scaled) / 2.0f : 0.5f + OutBack(2.0f * t - 1.0f, scaled) / 2.0f;
}

// Four parabolas of equal steepness that meet at height 1. Since n = d * d, the first reaches 1 at
// t = 1/d. The next is centred on 1.5/d and lifted by 0.75; half a unit of 1/d away it has risen
// 0.25, back to 1. The later ones do the same with smaller widths and higher lifts.
float OutBounce(float t)
{
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
float InBounce(float t) { return 1.0f - OutBounce(1.0f - t); }
float InOutBounce(float t) { return t < 0.5f ? InBounce(2.0f * t) / 2.0f : 0.5f + OutBounce(2.0f * t - 1.0f) / 2.0f; }

// An exponentially decaying sine that ends on 1; `amplitude` below 1 would not reach 1 at its
// first peak, so it counts as 1.
float OutElastic(float t, float amplitude, float period)
{
    amplitude = std::max(amplitude, 1.0f);
    // Shifts the sine so that the curve starts on 0: at t = 0 it equals -1/amplitude, which the
    // amplitude scales to -1 and the final + 1 cancels. With amplitude 1 and period 0.3 the phase
    // is 0.075. asin needs an argument of at most 1, hence the limit above.
    const float phase = period / kTwoPi * std::asin(1.0f / amplitude);
    return amplitude * std::pow(2.0f, -10.0f * t) * std::sin((t - phase) * kTwoPi / period) + 1.0f;
}
float InElastic(float t, float amplitude, float period) { return 1.0f - OutElastic(1.0f - t, amplitude, period); }
float InOutElastic(float t, float amplitude, float period)
{
    return t < 0.5f ? InElastic(2.0f * t, amplitude, period) / 2.0f
                    : 0.5f + OutElastic(2.0f * t - 1.0f, amplitude, period) / 2.0f;
}

// 2.4 gives 2 legs, and 0.3 rounds to 0 and is raised to 1.
int FlashLegs(float overshoot) { return std::max(1, static_cast<int>(std::lround(overshoot))); }

float FlashLeg(Ease ease, float u)
{
    switch (ease) {
    case Ease::InFlash: return InQuad(u);
    case Ease::OutFlash: return OutQuad(u);
    case Ease::InOutFlash: return InOutQuad(u);
    default: return u;
    }
}

float Flash(Ease ease, float t, EaseParameters parameters)
{
    const int legs = FlashLegs(parameters.overshoot);
    const float period = std::clamp(parameters.period, -1.0f, 1.0f);
    // With period 1 the exponent is 0.5, so t = 0.25 warps to 0.5: of two legs, the first is over
    // after a quarter of the time.
    const float warped = std::pow(t, std::exp2(-period));
    const float scaled = warped * static_cast<float>(legs);
    // Rounding can bring scaled up to legs just before the end; the limit then keeps the last leg,
    // at its end, instead of starting one more.
    const int leg = std::min(static_cast<int>(scaled), legs - 1);
    const float shaped = FlashLeg(ease, scaled - static_cast<float>(leg));
    // Legs count from 0, so odd ones run back from 1 to 0.
    return leg % 2 == 0 ? shaped : 1.0f - shaped;
}

bool IsFlash(Ease ease)
{
    return ease == Ease::Flash || ease == Ease::InFlash || ease == Ease::OutFlash || ease == Ease::InOutFlash;
}

float ElasticPeriod(Ease ease, float period)
{
    if (period > 0.0f) return period;
    return ease == Ease::InOutElastic ? 0.45f : 0.3f;
}

float EvaluateInside(Ease ease, float t, EaseParameters parameters)
{
    // The same field is the swing of the Back curves and the amplitude of the Elastic ones.
    const float s = parameters.overshoot;
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return InSine(t);
    case Ease::OutSine: return OutSine(t);
    case Ease::InOutSine: return InOutSine(t);
    case Ease::InQuad: return InQuad(t);
    case Ease::OutQuad: return OutQuad(t);
    case Ease::InOutQuad: return InOutQuad(t);
    case Ease::InCubic: return InCubic(t);
    case Ease::OutCubic: return OutCubic(t);
    case Ease::InOutCubic: return InOutCubic(t);
    case Ease::InBack: return InBack(t, s);
    case Ease::OutBack: return OutBack(t, s);
    case Ease::InOutBack: return InOutBack(t, s);
    case Ease::InElastic: return InElastic(t, s, ElasticPeriod(ease, parameters.period));
    case Ease::OutElastic: return OutElastic(t, s, ElasticPeriod(ease, parameters.period));
    case Ease::InOutElastic: return InOutElastic(t, s, ElasticPeriod(ease, parameters.period));
    case Ease::InBounce: return InBounce(t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return InOutBounce(t);
    case Ease::Flash:
    case Ease::InFlash:
    case Ease::OutFlash:
    case Ease::InOutFlash: return Flash(ease, t, parameters);
    }
    // Reached only by a value outside the enumerators, which then moves like Linear.
    return t;
}

} // namespace

EaseParameters DefaultParameters(Ease ease)
{
    // The struct's own 1.70158 would round to two legs and end a flash on its start value, so one
    // leg is set here.
    if (IsFlash(ease)) return {.overshoot = 1.0f, .period = 0.0f};
    if (ease == Ease::InElastic || ease == Ease::OutElastic || ease == Ease::InOutElastic) {
        return {.overshoot = 1.0f, .period = 0.0f};
    }
    return {};
}

// The negated comparison also sends NaN to 0.
float Evaluate(Ease ease, float t, EaseParameters parameters)
{
    // The ends are exact whatever rounding the formulas do, so a finished tween lands on its value.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) {
        // Uses the same leg count as Flash, so the end agrees with where the last leg arrives: 0
        // after two legs, 1 after three.
        const bool endsOnStart = IsFlash(ease) && FlashLegs(parameters.overshoot) % 2 == 0;
        return endsOnStart ? 0.0f : 1.0f;
    }
    return EvaluateInside(ease, t, parameters);
}

float Evaluate(Ease ease, float t) { return Evaluate(ease, t, DefaultParameters(ease)); }

} // namespace Tazmerin::Engine
