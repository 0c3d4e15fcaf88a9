// Single tweens: timing, start capture, loops, killing, callbacks during the update, clocks,
// targets that go away, and handles that outlive their tween.
#include "unit/engine/tween_fixture.h"

#include <cmath>
#include <memory>
#include <vector>

namespace Tazmerin::Engine {
namespace {

TEST_F(TweenTest, FollowsItsEaseAndLandsExactlyOnTheEnd)
{
    box.value = 2.0f;
    bool completed = false;
    Tween tween = Move(box, 10.0f, 1.0f).OnComplete([&] { completed = true; });

    Run(0.25f, 0.25f);
    // OutQuad is 1 - (1 - t)², so a quarter of the way gives 1 - 0.5625 = 0.4375 and a value of
    // 5.5. Switching to Linear keeps the elapsed time: at one half the value is 2 + 8 * 0.5 = 6,
    // with no restart from 5.5.
    EXPECT_FLOAT_EQ(box.value, 2.0f + 8.0f * 0.4375f); // the default ease, OutQuad, at 1/4
    tween.SetEase(Ease::Linear);
    Run(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(box.value, 6.0f);
    EXPECT_TRUE(tween.IsActive());
    EXPECT_FALSE(completed);

    Run(0.5f, 0.5f);
    // Compared exactly, unlike the steps before: the last write has to be the end value itself,
    // not a rounded interpolation.
    EXPECT_EQ(box.value, 10.0f);
    EXPECT_TRUE(completed);
    EXPECT_FALSE(tween.IsActive());
}

// Decorative motion at a capped rate: on 60 frames a second a 30-a-second tween moves on every
// other frame, to where it stood at the last whole step, and a finite one still lands on its end.
TEST_F(TweenTest, ACappedFrameRateMovesOnOnlyOnWholeStepsAndLandsOnTheEnd)
{
    Tween capped = MoveLinear(box, 10.0f, 1.0f).SetFrameRate(30.0f);
    Tween free = MoveLinear(other, 10.0f, 1.0f);
    std::vector<float> shown;
    for (int frame = 0; frame < 12; ++frame) {
        Run(1.0f / 60.0f, 1.0f / 60.0f);
        shown.push_back(box.value);
    }
    int moves = 0;
    // Starts at 1 because each frame is compared with the one before. The first frame, at 1/60 s,
    // is still short of a whole step and shows 0, so the first move counted is at 2/60 s. One step
    // is 10/30 of a unit, which is why three times the value must be a whole number.
    for (std::size_t i = 1; i < shown.size(); ++i) {
        moves += shown[i] != shown[i - 1];
        EXPECT_NEAR(shown[i] * 3.0f, std::round(shown[i] * 3.0f), 1e-3f) << "whole thirtieths only: " << shown[i];
    }
    EXPECT_EQ(moves, 6); // at 2/60, 4/60, ... 12/60 s
    EXPECT_NEAR(box.value, 10.0f * 6.0f / 30.0f, 1e-4f);
    EXPECT_NEAR(other.value, 10.0f * 12.0f / 60.0f, 1e-4f); // uncapped, it follows every frame
    // Takes the total to about 1.1 s, past the end, so that both tweens finish despite rounding in
    // the frame times.
    Run(0.9f, 1.0f / 60.0f);
    EXPECT_EQ(box.value, 10.0f);
    EXPECT_FALSE(capped.IsActive());
    EXPECT_FALSE(free.IsActive());
}

TEST_F(TweenTest, ManagerDefaultEaseAppliesToNewTweens)
{
    tweens.SetDefaultEase(Ease::InQuad);
    Move(box, 10.0f, 1.0f);
    Run(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(box.value, 2.5f);
}

TEST_F(TweenTest, CapturesTheStartWhenTheDelayIsOver)
{
    MoveLinear(box, 10.0f, 1.0f).SetDelay(0.5f);
    // Three steps of 0.125 s stay inside the delay, and the fourth reaches 0.5 s with no time left
    // over, so the value is still the captured 4. Half a second later it is 4 + 6 * 0.5 = 7. A
    // start captured at creation would have given 5.
    Run(0.375f);
    EXPECT_EQ(box.writes, 0); // untouched while waiting
    box.value = 4.0f;         // something else moves it meanwhile

    Run(0.125f); // the delay ends: the start is captured here
    EXPECT_FLOAT_EQ(box.value, 4.0f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(box.value, 7.0f);
}

TEST_F(TweenTest, ZeroDurationLandsOnTheFirstUpdate)
{
    Move(box, 3.0f, 0.0f);
    EXPECT_EQ(box.value, 0.0f);
    // Creating the tween writes nothing, and an update without any elapsed time is enough to
    // finish it and take it off the manager's count.
    tweens.Update(0.0f, 0.0f);
    EXPECT_EQ(box.value, 3.0f);
    EXPECT_EQ(tweens.Count(), 0u);
}

// One row of the table: after `at` seconds the value should be `expected`, and `running` tells
// whether the tween is still active.
struct LoopCase {
    LoopType type;
    int loops;
    float at;
    float expected;
    bool running;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LoopCase; without it a failing case would be printed as raw bytes.
void PrintTo(const LoopCase& c, std::ostream* out)
{
    *out << "type " << static_cast<int>(c.type) << " loops " << c.loops << " at " << c.at;
}

class TweenLoops : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

// A linear tween from 0 to 10 over one second.
TEST_P(TweenLoops, ValueAtTime)
{
    const LoopCase& c = GetParam();
    Tween tween = MoveLinear(box, 10.0f, 1.0f).SetLoops(c.loops, c.type);
    // The times in the table are multiples of the default 0.125 s step, so frames land on them
    // exactly.
    Run(c.at);
    EXPECT_NEAR(box.value, c.expected, 1e-4f);
    EXPECT_EQ(tween.IsActive(), c.running);
}

// Yoyo at 1.25 s is a quarter into its backward loop: 10 - 2.5 = 7.5. It therefore ends at 0 after
// two loops but at 10 after three. Incremental at 2.5 s has two full loops behind it: 20 + 5 = 25.
// Running on to 5 s with two loops holds the end value.
INSTANTIATE_TEST_SUITE_P(Types, TweenLoops, ::testing::Values(
    LoopCase{LoopType::Restart, 2, 1.25f, 2.5f, true},
    LoopCase{LoopType::Restart, 2, 2.0f, 10.0f, false},
    LoopCase{LoopType::Restart, 2, 5.0f, 10.0f, false},
    LoopCase{LoopType::Yoyo, 2, 0.75f, 7.5f, true},
    LoopCase{LoopType::Yoyo, 2, 1.25f, 7.5f, true},
    LoopCase{LoopType::Yoyo, 2, 2.0f, 0.0f, false},
    LoopCase{LoopType::Yoyo, 3, 3.0f, 10.0f, false},
    LoopCase{LoopType::Incremental, 3, 2.5f, 25.0f, true},
    LoopCase{LoopType::Incremental, 3, 3.0f, 30.0f, false},
    LoopCase{LoopType::Restart, -1, 5.25f, 2.5f, true},
    LoopCase{LoopType::Yoyo, -1, 5.25f, 7.5f, true},
    LoopCase{LoopType::Incremental, -1, 7.5f, 75.0f, true},
    LoopCase{LoopType::Restart, 0, 1.0f, 10.0f, false})); // no loops means one

TEST_F(TweenTest, RelativeEndlessSpinContinuesFromWhereEachLoopEnded)
{
    box.value = 30.0f;
    // Relative makes 100 a distance, not a goal, and each loop adds it again: 30 + 2.5 * 100 =
    // 280, and after 1000 more seconds 30 + 1002.5 * 100 = 100280. Floats of that size are about
    // 0.008 apart, hence the wider tolerance there.
    MoveLinear(box, 100.0f, 1.0f).SetRelative().SetLoops(-1, LoopType::Incremental);
    Run(2.5f);
    EXPECT_NEAR(box.value, 280.0f, 1e-3f);
    Run(1000.0f, 0.5f);
    EXPECT_NEAR(box.value, 100280.0f, 0.05f);
}

// `end` may differ from `to` by whole turns: the tween lands on an equivalent angle and does not
// wrap the value back.
struct TurnCase {
    float from;
    float to;
    float halfway;
    float end;
};

class ShortestRotation : public TweenTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(ShortestRotation, TurnsTheShorterWay)
{
    box.value = GetParam().from;
    MoveLinear(box, GetParam().to, 1.0f).SetShortestRotation();
    Run(0.5f);
    EXPECT_NEAR(box.value, GetParam().halfway, 1e-3f);
    Run(0.5f);
    EXPECT_NEAR(box.value, GetParam().end, 1e-3f);
}

// From 350 to 10 the difference of -340 becomes +20, so the value passes 360 and ends at 370. From
// 720 to 120 the -600 becomes +120 after two whole turns are added, ending at 840.
INSTANTIATE_TEST_SUITE_P(Angles, ShortestRotation, ::testing::Values(
    TurnCase{350.0f, 10.0f, 360.0f, 370.0f},
    TurnCase{10.0f, 350.0f, 0.0f, -10.0f},
    TurnCase{0.0f, 240.0f, -60.0f, -120.0f},
    TurnCase{0.0f, -180.0f, -90.0f, -180.0f}, // half a turn keeps the direction asked for
    TurnCase{720.0f, 120.0f, 780.0f, 840.0f}));

TEST_F(TweenTest, KillStopsWhereItIsAndLeavesAnInertHandle)
{
    int kills = 0;
    bool completed = false;
    Tween tween = MoveLinear(box, 10.0f, 1.0f).OnKill([&] { ++kills; }).OnComplete([&] { completed = true; });
    Run(0.5f);
    tween.Kill();
    Run(1.0f);
    EXPECT_FLOAT_EQ(box.value, 5.0f);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(completed);

    EXPECT_FALSE(tween.IsActive());
    // Calls on a dead handle must do nothing: no second OnKill, no jump to the end, and setters
    // can still be chained.
    tween.Kill();
    tween.Complete();
    tween.SetEase(Ease::OutBounce).SetDelay(1.0f);
    EXPECT_EQ(kills, 1);
    EXPECT_FLOAT_EQ(box.value, 5.0f);
}

TEST_F(TweenTest, CompleteJumpsToTheEndThenKills)
{
    std::vector<std::string> order;
    Tween tween = MoveLinear(box, 10.0f, 1.0f).SetDelay(5.0f).OnComplete([&] { order.push_back("complete"); })
                      .OnKill([&] { order.push_back("kill"); });
    // Completing skips the five seconds of delay still to come.
    tween.Complete(); // before it ever ran: start captured now
    EXPECT_EQ(box.value, 10.0f);
    EXPECT_EQ(order, (std::vector<std::string>{"complete", "kill"}));
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, CompletingAnEndlessTweenEndsItsCurrentLoop)
{
    Tween tween = MoveLinear(box, 10.0f, 1.0f).SetLoops(-1, LoopType::Incremental);
    Run(2.25f);
    // At 2.25 s the third loop is under way at 22.5. An endless tween has no last loop to jump to,
    // so it goes to the end of this one, 30.
    tween.Complete();
    EXPECT_FLOAT_EQ(box.value, 30.0f);
}

TEST_F(TweenTest, KillTargetStopsOnlyThatTargetsTweens)
{
    MoveLinear(box, 10.0f, 1.0f);
    Paint(box, Color::Black(), 1.0f);
    MoveLinear(other, 10.0f, 1.0f);
    Run(0.5f);

    // The address given as target is what groups tweens: the move and the paint of `box` are
    // counted, and the one on `other` runs on to its end.
    EXPECT_EQ(tweens.Kill(&box), 2);
    EXPECT_FALSE(tweens.IsTweening(&box));
    EXPECT_TRUE(tweens.IsTweening(&other));
    Run(0.5f);
    EXPECT_FLOAT_EQ(box.value, 5.0f);
    EXPECT_FLOAT_EQ(box.color.r, 0.5f);
    EXPECT_EQ(other.value, 10.0f);
    // A null target matches nothing; it doesn't mean all tweens.
    EXPECT_EQ(tweens.Kill(nullptr), 0);
}

TEST_F(TweenTest, CompleteTargetFinishesThatTargetsTweens)
{
    int completions = 0;
    MoveLinear(box, 10.0f, 1.0f).OnComplete([&] { ++completions; });
    Paint(box, Color::Black(), 1.0f).SetDelay(3.0f).OnComplete([&] { ++completions; });
    MoveLinear(other, 10.0f, 1.0f);
    Run(0.5f);

    // The paint is still waiting out its delay, yet it is finished and counted like the running
    // move.
    EXPECT_EQ(tweens.Complete(&box), 2);
    EXPECT_EQ(box.value, 10.0f);
    EXPECT_EQ(box.color, Color::Black());
    EXPECT_EQ(completions, 2);
    EXPECT_FLOAT_EQ(other.value, 5.0f);
}

TEST_F(TweenTest, CallbackChainsANewTweenThatStartsFromWhereTheFirstEnded)
{
    // The callback adds a tween while the manager is in the middle of its update. The finished one
    // is gone from the count, and the new one runs from 10 to 0, reaching 5 halfway.
    MoveLinear(box, 10.0f, 0.5f).OnComplete([&] { MoveLinear(box, 0.0f, 0.5f); });
    Run(0.5f);
    EXPECT_EQ(box.value, 10.0f);
    EXPECT_EQ(tweens.Count(), 1u); // the new one waits for the next update
    Run(0.25f);
    EXPECT_FLOAT_EQ(box.value, 5.0f);
}

TEST_F(TweenTest, CallbacksMayKillTweensDuringTheUpdate)
{
    Tween later;
    int laterKills = 0;
    int selfKills = 0;
    Tween self = MoveLinear(box, 10.0f, 1.0f);
    // `later` is captured by reference and gets its tween only below, before the first update.
    // `self` is created first and so has its turn first, which is how `later` is killed before it
    // writes anything. Later updates kill it again, but OnKill still runs once.
    self.OnUpdate([&] {
        later.Kill();
        // Kills the tween from inside its own callback, at exactly 5 after half a second, so the
        // second Run must not move it.
        if (box.value >= 5.0f) self.Kill();
    });
    self.OnKill([&] { ++selfKills; });
    later = MoveLinear(other, 10.0f, 1.0f).OnKill([&] { ++laterKills; });

    Run(0.5f);
    Run(0.5f);
    EXPECT_EQ(other.value, 0.0f); // killed in the same update, before its turn
    EXPECT_FLOAT_EQ(box.value, 5.0f);
    EXPECT_EQ(laterKills, 1);
    EXPECT_EQ(selfKills, 1);
    EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(TweenTest, CallbackMayKillItsOwnTargetAndReplaceItself)
{
    int updates = 0;
    Tween tween = MoveLinear(box, 10.0f, 1.0f);
    tween.OnUpdate([&] {
        ++updates;
        // Replaces the callback that is running at this moment, so the manager must cope with the
        // stored function changing under the call. The first update adds 1 and the second, through
        // the new callback, 100.
        tween.OnUpdate([&] { updates += 100; });
    });
    Run(0.25f, 0.25f);
    Run(0.25f, 0.25f);
    EXPECT_EQ(updates, 101);
    // Kills by target a tween that is just finishing; the end value must already be written and
    // the handle still turn inactive.
    tween.OnComplete([&] { tweens.Kill(&box); });
    Run(1.0f);
    EXPECT_EQ(box.value, 10.0f);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, RealTimeTweensIgnoreTheTimeScale)
{
    MoveLinear(box, 10.0f, 1.0f);
    MoveLinear(other, 10.0f, 1.0f).SetIgnoreTimeScale();
    // The first argument is game time and the second real time, so only the tween that ignores the
    // time scale moves here.
    tweens.Update(0.0f, 0.5f); // time scale 0: game time stands still
    EXPECT_EQ(box.value, 0.0f);
    EXPECT_FLOAT_EQ(other.value, 5.0f);
    // Game time adds 0.25 s to the first box, giving 2.5, and real time 0.125 s to the second,
    // giving 5 + 1.25.
    tweens.Update(0.25f, 0.125f); // slow motion
    EXPECT_FLOAT_EQ(box.value, 2.5f);
    EXPECT_FLOAT_EQ(other.value, 6.25f);
}

TEST_F(TweenTest, GoneTargetStopsWithoutBeingTouched)
{
    auto alive = std::make_shared<Box>();
    Box* target = alive.get();
    int calls = 0;
    // The target is watched through `alive` but must not be kept alive by it, and the lambdas hold
    // only the raw pointer for the same reason. `calls` counts writes, OnKill and OnComplete
    // together, so an unchanged count shows that none of them ran once the box was gone.
    Tween tween = tweens.To<float>(TweenTarget(target, alive), [target] { return target->value; },
                                   [target, &calls](float v) { target->value = v; ++calls; }, 10.0f, 1.0f)
                      .OnKill([&] { ++calls; })
                      .OnComplete([&] { ++calls; });
    Run(0.5f);
    const int before = calls;
    alive.reset(); // the target is destroyed; touching it now would be a use after free
    Run(1.0f);
    EXPECT_EQ(calls, before);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(TweenTest, NegativeAndNotANumberTimesMoveNothing)
{
    // A negative delay counts as none: half a second later the tween is exactly halfway.
    MoveLinear(box, 10.0f, 1.0f).SetDelay(-1.0f);
    tweens.Update(-1.0f, -1.0f);
    // If this were added to the elapsed time, the sum would stay not-a-number for good; the 5
    // below shows that it was dropped.
    tweens.Update(std::numeric_limits<float>::quiet_NaN(), 0.0f);
    EXPECT_EQ(box.value, 0.0f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(box.value, 5.0f);
}

TEST(TweenHandle, OutlivesItsManager)
{
    Tween tween;
    EXPECT_FALSE(tween.IsActive()); // a default handle controls nothing
    float value = 0.0f;
    {
        // The manager dies at the end of this block while the handle lives on, so the handle must
        // be able to tell that its manager is gone.
        TweenManager tweens;
        tween = tweens.To<float>(&value, [&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f);
        EXPECT_TRUE(tween.IsActive());
    }
    EXPECT_FALSE(tween.IsActive());
    tween.Kill();
    // Setters and callbacks given to such a handle go nowhere, and chaining still works.
    tween.SetLoops(3).OnComplete([] {});
}

} // namespace
} // namespace Tazmerin::Engine
