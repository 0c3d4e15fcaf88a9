// Time: scaled and unscaled deltas, the cap on a stalled frame, frame count.
#include <gtest/gtest.h>

#include "engine/headless/harness.h"

namespace Tazmerin::Engine {
namespace {

using Headless::Harness;

// Steps a headless game by fixed amounts and checks its clock: the effect of the time scale, the
// limit on one long frame, and how many frames a duration takes.
TEST(TimeTest, ScaledTimeFollowsTheScaleAndUnscaledDoesNot)
{
    Harness harness;
    harness.SetStep(0.25);
    Time& time = harness.Time();
    harness.RunFrames(2);
    time.SetTimeScale(0.5f);
    harness.RunFrames(2);
    time.SetTimeScale(0.0f);
    harness.RunFrames(1);
    EXPECT_FLOAT_EQ(time.DeltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(time.UnscaledDeltaTime(), 0.25f);
    // Two frames of 0.25, two at half scale giving 0.125 each and one at zero make 0.75. Unscaled
    // time counts all five in full: 1.25.
    EXPECT_DOUBLE_EQ(time.ElapsedTime(), 0.75);
    EXPECT_DOUBLE_EQ(time.UnscaledTime(), 1.25);
    EXPECT_EQ(time.FrameCount(), 5u);
    time.SetTimeScale(-2.0f);
    EXPECT_FLOAT_EQ(time.TimeScale(), 0.0f);
}

TEST(TimeTest, StalledFrameAdvancesGameTimeByTheCapOnly)
{
    Harness harness;
    harness.SetStep(2.0);
    harness.RunFrames(1);
    EXPECT_FLOAT_EQ(harness.Time().DeltaTime(), harness.Time().MaximumDeltaTime());
    EXPECT_FLOAT_EQ(harness.Time().UnscaledDeltaTime(), 2.0f);
    EXPECT_DOUBLE_EQ(harness.Time().RealtimeSinceStartup(), 2.0);
}

TEST(TimeTest, RunCoversTheDurationAtTheStep)
{
    Harness harness;
    harness.Run(0.5);
    EXPECT_EQ(harness.Time().FrameCount(), 30u);
    // Even a millisecond takes a whole frame, while the half second above took 30 frames of 1/60
    // second.
    harness.Run(0.001);
    EXPECT_EQ(harness.Time().FrameCount(), 31u);
}

} // namespace
} // namespace Tazmerin::Engine
