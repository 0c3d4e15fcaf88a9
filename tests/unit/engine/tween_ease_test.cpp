// Easing curves against values worked out from their closed forms outside this code base.
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

#include <array>

namespace Tazmerin::Engine {
namespace {

// Samples easing functions at fixed points and compares them with stored numbers. Plain curves are
// evaluated from the curve and the time alone; flash curves also get a number of legs, passed in
// the overshoot option, and a period. Separate tests then hold every listed curve to exact end
// points, also for times outside 0 to 1, and pin the default curve.
struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

// GoogleTest finds this overload through the type's namespace and uses it to print a failing case;
// without it the struct would be shown as raw bytes.
void PrintTo(const EaseCase& c, std::ostream* out) { *out << "ease " << static_cast<int>(c.ease) << " at " << c.t; }

class EaseCurve : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseCurve, MatchesClosedForm)
{
    // The expected values are rounded to six decimals, so an exact comparison could fail.
    EXPECT_NEAR(Evaluate(GetParam().ease, GetParam().t), GetParam().expected, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Samples, EaseCurve, ::testing::Values(
    EaseCase{Ease::Linear, 0.2f, 0.200000f},
    EaseCase{Ease::Linear, 0.5f, 0.500000f},
    EaseCase{Ease::Linear, 0.7f, 0.700000f},
    EaseCase{Ease::InSine, 0.2f, 0.048943f},
    EaseCase{Ease::InSine, 0.5f, 0.292893f},
    EaseCase{Ease::InSine, 0.7f, 0.546010f},
    EaseCase{Ease::OutSine, 0.2f, 0.309017f},
    EaseCase{Ease::OutSine, 0.5f, 0.707107f},
    EaseCase{Ease::OutSine, 0.7f, 0.891007f},
    EaseCase{Ease::InOutSine, 0.2f, 0.095492f},
    EaseCase{Ease::InOutSine, 0.5f, 0.500000f},
    EaseCase{Ease::InOutSine, 0.7f, 0.793893f},
    EaseCase{Ease::InQuad, 0.2f, 0.040000f},
    EaseCase{Ease::InQuad, 0.5f, 0.250000f},
    EaseCase{Ease::InQuad, 0.7f, 0.490000f},
    EaseCase{Ease::OutQuad, 0.2f, 0.360000f},
    EaseCase{Ease::OutQuad, 0.5f, 0.750000f},
    EaseCase{Ease::OutQuad, 0.7f, 0.910000f},
    EaseCase{Ease::InOutQuad, 0.2f, 0.080000f},
    EaseCase{Ease::InOutQuad, 0.5f, 0.500000f},
    EaseCase{Ease::InOutQuad, 0.7f, 0.820000f},
    EaseCase{Ease::InCubic, 0.2f, 0.008000f},
    EaseCase{Ease::InCubic, 0.5f, 0.125000f},
    EaseCase{Ease::InCubic, 0.7f, 0.343000f},
    EaseCase{Ease::OutCubic, 0.2f, 0.488000f},
    EaseCase{Ease::OutCubic, 0.5f, 0.875000f},
    EaseCase{Ease::OutCubic, 0.7f, 0.973000f},
    EaseCase{Ease::InOutCubic, 0.2f, 0.032000f},
    EaseCase{Ease::InOutCubic, 0.5f, 0.500000f},
    EaseCase{Ease::InOutCubic, 0.7f, 0.892000f},
    EaseCase{Ease::InBack, 0.2f, -0.046451f},
    EaseCase{Ease::InBack, 0.5f, -0.087698f},
    EaseCase{Ease::InBack, 0.7f, 0.092868f},
    EaseCase{Ease::OutBack, 0.2f, 0.705802f},
    EaseCase{Ease::OutBack, 0.5f, 1.087697f},
    EaseCase{Ease::OutBack, 0.7f, 1.080200f},
    EaseCase{Ease::InOutBack, 0.2f, -0.092556f},
    EaseCase{Ease::InOutBack, 0.5f, 0.500000f},
    EaseCase{Ease::InOutBack, 0.7f, 1.078833f},
    EaseCase{Ease::InElastic, 0.2f, -0.001953f},
    EaseCase{Ease::InElastic, 0.5f, -0.015625f},
    EaseCase{Ease::InElastic, 0.7f, 0.125000f},
    EaseCase{Ease::OutElastic, 0.2f, 1.125000f},
    EaseCase{Ease::OutElastic, 0.5f, 1.015625f},
    EaseCase{Ease::OutElastic, 0.7f, 1.003906f},
    EaseCase{Ease::InOutElastic, 0.2f, -0.003906f},
    EaseCase{Ease::InOutElastic, 0.5f, 0.500000f},
    EaseCase{Ease::InOutElastic, 0.7f, 0.976061f},
    EaseCase{Ease::InBounce, 0.2f, 0.060000f},
    EaseCase{Ease::InBounce, 0.5f, 0.234375f},
    EaseCase{Ease::InBounce, 0.7f, 0.319375f},
    EaseCase{Ease::OutBounce, 0.2f, 0.302500f},
    EaseCase{Ease::OutBounce, 0.5f, 0.765625f},
    EaseCase{Ease::OutBounce, 0.7f, 0.930625f},
    EaseCase{Ease::InOutBounce, 0.2f, 0.113750f},
    EaseCase{Ease::InOutBounce, 0.5f, 0.500000f},
    EaseCase{Ease::InOutBounce, 0.7f, 0.955000f}));

struct FlashCase {
    Ease ease;
    float legs;
    float period;
    float t;
    float expected;
};

void PrintTo(const FlashCase& c, std::ostream* out)
{
    *out << "ease " << static_cast<int>(c.ease) << " legs " << c.legs << " period " << c.period << " at " << c.t;
}

class FlashCurve : public ::testing::TestWithParam<FlashCase> {};

TEST_P(FlashCurve, TravelsItsLegs)
{
    const FlashCase& c = GetParam();
    EXPECT_NEAR(Evaluate(c.ease, c.t, {.overshoot = c.legs, .period = c.period}), c.expected, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Samples, FlashCurve, ::testing::Values(
    FlashCase{Ease::Flash, 1.0f, 0.0f, 0.3f, 0.300000f},
    FlashCase{Ease::OutFlash, 1.0f, 0.0f, 0.3f, 0.510000f},
    FlashCase{Ease::Flash, 3.0f, 0.0f, 0.2f, 0.600000f},
    FlashCase{Ease::Flash, 3.0f, 0.0f, 0.4f, 0.800000f},
    FlashCase{Ease::Flash, 3.0f, 0.0f, 0.9f, 0.700000f},
    FlashCase{Ease::Flash, 2.0f, 0.0f, 0.75f, 0.500000f},
    FlashCase{Ease::Flash, 2.0f, 0.0f, 1.0f, 0.000000f},
    FlashCase{Ease::InFlash, 3.0f, 0.0f, 0.4f, 0.960000f},
    FlashCase{Ease::OutFlash, 3.0f, 0.0f, 0.4f, 0.640000f},
    FlashCase{Ease::InOutFlash, 4.0f, 0.0f, 0.3f, 0.920000f},
    FlashCase{Ease::Flash, 3.0f, 1.0f, 0.25f, 0.500000f},
    FlashCase{Ease::Flash, 3.0f, 1.0f, 0.64f, 0.400000f},
    FlashCase{Ease::Flash, 3.0f, -1.0f, 0.5f, 0.750000f},
    FlashCase{Ease::Flash, 3.0f, -1.0f, 0.9f, 0.430000f}));

// Kept by hand: the end points of a new Ease value are tested only once it is added here.
constexpr std::array kAllEases = {
    Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InQuad, Ease::OutQuad,
    Ease::InOutQuad, Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, Ease::InBack, Ease::OutBack,
    Ease::InOutBack, Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, Ease::InBounce,
    Ease::OutBounce, Ease::InOutBounce, Ease::Flash, Ease::InFlash, Ease::OutFlash, Ease::InOutFlash,
};

TEST(Ease, EveryCurveStartsAtZeroAndEndsExactlyAtOne)
{
    for (const Ease ease : kAllEases) {
        SCOPED_TRACE(static_cast<int>(ease));
        EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f);
        // Holds for Flash under the default options; with 2 legs it ends back at 0, as in the
        // samples above.
        EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f);
        EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f); // clamped
        EXPECT_EQ(Evaluate(ease, 1.5f), 1.0f);
    }
}

TEST(Ease, DefaultIsOutQuad) { EXPECT_EQ(kDefaultEase, Ease::OutQuad); }

} // namespace
} // namespace Tazmerin::Engine
