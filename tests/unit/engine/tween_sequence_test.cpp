// Sequences: placement (append, join, insert, intervals, callbacks), ordering inside one long
// frame, loops, delays, and tweens inside a sequence being killed or losing their target.
#include "unit/engine/tween_fixture.h"

#include <memory>

namespace Tazmerin::Engine {
namespace {

class SequenceTest : public TweenTest {
protected:
    // A (box 0 -> 1 over 1 s) with B (other 0 -> 1 over 0.5 s) joined, half a second of pause, a
    // callback, then C (box -> 3 over 1 s): 2.5 s in all.
    Sequence BuildStory()
    {
        return tweens.CreateSequence()
            .Append(MoveLinear(box, 1.0f, 1.0f).OnComplete([this] { log.push_back("A"); }))
            .Join(MoveLinear(other, 1.0f, 0.5f).OnComplete([this] { log.push_back("B"); }))
            .AppendInterval(0.5f)
            .AppendCallback([this] { log.push_back("callback"); })
            .Append(MoveLinear(box, 3.0f, 1.0f).OnComplete([this] { log.push_back("C"); }))
            .OnComplete([this] { log.push_back("sequence"); });
    }
};

TEST_F(SequenceTest, RunsItsItemsOnOneTimeline)
{
    BuildStory();
    Run(0.5f);
    EXPECT_FLOAT_EQ(box.value, 0.5f);
    EXPECT_EQ(other.value, 1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"B"}));

    Run(1.0f); // 1.5 s: A done, the pause over, the callback run; C starting
    EXPECT_EQ(box.value, 1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"B", "A", "callback"}));

    Run(0.5f); // C half way, from where A left the value
    EXPECT_FLOAT_EQ(box.value, 2.0f);
    Run(0.5f);
    EXPECT_EQ(box.value, 3.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"B", "A", "callback", "C", "sequence"}));
    EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(SequenceTest, OneLongFrameStillRunsEverythingInOrder)
{
    BuildStory();
    tweens.Update(10.0f, 10.0f);
    EXPECT_EQ(box.value, 3.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "callback", "C", "sequence"}));
}

TEST_F(SequenceTest, ALaterTweenOfTheSameValueStartsWhereTheEarlierEnded)
{
    box.value = 1.0f;
    tweens.CreateSequence().Append(MoveLinear(box, 3.0f, 0.75f)).Append(MoveLinear(box, 1.0f, 0.5f));
    Run(0.625f);
    Run(0.375f); // across the boundary in one frame: 0.25 s into the second tween
    EXPECT_FLOAT_EQ(box.value, 2.0f);
}

TEST_F(SequenceTest, InsertAndPrependPlaceItemsInTime)
{
    tweens.CreateSequence()
        .Insert(0.5f, MoveLinear(box, 1.0f, 0.5f))
        .InsertCallback(0.25f, [this] { log.push_back("quarter"); })
        .PrependInterval(0.5f);
    Run(0.625f);
    EXPECT_EQ(log, std::vector<std::string>{});
    Run(0.25f);
    EXPECT_EQ(log, std::vector<std::string>{"quarter"});
    EXPECT_EQ(box.value, 0.0f);
    Run(0.375f); // 1.25 s: a quarter second into the tween
    EXPECT_FLOAT_EQ(box.value, 0.5f);
}

TEST_F(SequenceTest, DelayedSequenceCapturesAtItsItemsStart)
{
    tweens.CreateSequence().Append(MoveLinear(box, 10.0f, 1.0f)).SetDelay(1.0f);
    Run(0.5f);
    box.value = 6.0f;
    Run(1.0f);
    EXPECT_FLOAT_EQ(box.value, 8.0f);
}

TEST_F(SequenceTest, RestartLoopsReplayFromTheStartValues)
{
    tweens.CreateSequence()
        .Append(MoveLinear(box, 10.0f, 1.0f))
        .AppendCallback([this] { log.push_back("end of loop"); })
        .SetLoops(3);
    Run(1.25f);
    EXPECT_FLOAT_EQ(box.value, 2.5f);
    tweens.Update(1.5f, 1.5f); // through the end of loop 2 into loop 3 in one frame
    EXPECT_FLOAT_EQ(box.value, 7.5f);
    EXPECT_EQ(log.size(), 2u);
    Run(1.0f);
    EXPECT_EQ(box.value, 10.0f);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(SequenceTest, RestartShowsTheFirstStartValueAgain)
{
    box.value = 1.0f;
    tweens.CreateSequence()
        .AppendInterval(0.5f)
        .Append(MoveLinear(box, 3.0f, 0.5f))
        .Append(MoveLinear(box, 2.0f, 0.5f))
        .SetLoops(2);
    Run(1.75f); // the second loop's opening pause
    EXPECT_EQ(box.value, 1.0f);
}

TEST_F(SequenceTest, YoyoLoopsPlayBackwards)
{
    tweens.CreateSequence()
        .Append(MoveLinear(box, 10.0f, 1.0f))
        .Append(MoveLinear(other, 4.0f, 1.0f))
        .SetLoops(2, LoopType::Yoyo);
    Run(2.5f); // half a second back from the end
    EXPECT_EQ(box.value, 10.0f);
    EXPECT_FLOAT_EQ(other.value, 2.0f);
    Run(1.0f);
    EXPECT_FLOAT_EQ(box.value, 5.0f);
    EXPECT_EQ(other.value, 0.0f);
    Run(0.5f);
    EXPECT_EQ(box.value, 0.0f);
}

TEST_F(SequenceTest, EndlessRotationInsideASequenceRunsOnce)
{
    tweens.CreateSequence().Append(MoveLinear(box, 100.0f, 1.0f).SetRelative().SetLoops(-1, LoopType::Incremental));
    Run(3.0f);
    EXPECT_EQ(box.value, 100.0f);
    EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(SequenceTest, NestedSequencesAreDrivenByTheirParent)
{
    Sequence inner = tweens.CreateSequence()
                         .AppendCallback([this] { log.push_back("inner start"); })
                         .Append(MoveLinear(box, 1.0f, 1.0f));
    tweens.CreateSequence().AppendInterval(0.5f).Append(inner).Append(MoveLinear(other, 1.0f, 1.0f)).SetLoops(2);
    Run(1.0f);
    EXPECT_FLOAT_EQ(box.value, 0.5f);
    Run(1.5f); // 2.5 s: the parent's second loop replays the inner sequence from its start
    EXPECT_EQ(box.value, 0.0f);
    EXPECT_EQ(other.value, 0.0f);
    Run(0.75f);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_FLOAT_EQ(box.value, 0.25f);
}

TEST_F(SequenceTest, KillingATargetInsideASequenceSkipsItsTweens)
{
    int completions = 0;
    tweens.CreateSequence()
        .Append(MoveLinear(box, 1.0f, 1.0f))
        .Join(MoveLinear(other, 1.0f, 1.0f))
        .Append(MoveLinear(box, 5.0f, 1.0f))
        .OnComplete([&] { ++completions; });
    Run(0.5f);
    EXPECT_TRUE(tweens.IsTweening(&box));
    EXPECT_EQ(tweens.Kill(&box), 2);
    const int writes = box.writes;
    Run(2.0f);
    EXPECT_EQ(box.writes, writes);
    EXPECT_EQ(other.value, 1.0f); // the rest of the sequence goes on
    EXPECT_EQ(completions, 1);
}

TEST_F(SequenceTest, KillingTheSequenceByItsTargetStopsEverything)
{
    tweens.CreateSequence(&box).Append(MoveLinear(other, 1.0f, 1.0f)).AppendCallback([this] { log.push_back("x"); });
    Run(0.5f);
    EXPECT_EQ(tweens.Kill(&box), 1);
    Run(1.0f);
    EXPECT_FLOAT_EQ(other.value, 0.5f);
    EXPECT_TRUE(log.empty());
}

TEST_F(SequenceTest, CompletingASequenceFinishesEveryItem)
{
    Sequence story = BuildStory();
    Run(0.25f);
    story.Complete();
    EXPECT_EQ(box.value, 3.0f);
    EXPECT_EQ(other.value, 1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "callback", "C", "sequence"}));
}

TEST_F(SequenceTest, CallbackMayKillTheSequenceMidway)
{
    Sequence sequence;
    sequence = tweens.CreateSequence()
                   .AppendCallback([&] { sequence.Kill(); })
                   .Append(MoveLinear(box, 1.0f, 1.0f));
    Run(1.0f);
    EXPECT_EQ(box.writes, 0);
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SequenceTest, ChildWhoseTargetIsGoneIsSkipped)
{
    auto alive = std::make_shared<Box>();
    Box* gone = alive.get();
    tweens.CreateSequence()
        .Append(tweens.To<float>(TweenTarget(gone, alive), [gone] { return gone->value; },
                                 [gone](float v) { gone->value = v; }, 1.0f, 1.0f))
        .Join(MoveLinear(box, 1.0f, 1.0f));
    Run(0.5f);
    alive.reset();
    Run(1.0f); // would be a use after free if the child were driven
    EXPECT_EQ(box.value, 1.0f);
}

TEST_F(SequenceTest, RefusesChangesOnceRunningAndTweensThatRan)
{
    Sequence sequence = tweens.CreateSequence().Append(MoveLinear(box, 1.0f, 1.0f));
    Run(0.5f);
    sequence.AppendInterval(5.0f).Append(MoveLinear(other, 2.0f, 0.5f)); // refused: it is running
    Run(0.5f);
    EXPECT_EQ(box.value, 1.0f);
    EXPECT_FALSE(sequence.IsActive()); // not made longer
    EXPECT_EQ(other.value, 2.0f);      // the refused tween ran on its own

    Tween running = MoveLinear(other, 4.0f, 1.0f);
    Run(0.5f);
    Sequence late = tweens.CreateSequence().Append(running); // refused: it already runs on its own
    Run(0.5f);
    EXPECT_EQ(other.value, 4.0f);
    EXPECT_FALSE(late.IsActive()); // empty, so done at once
}

TEST_F(SequenceTest, TwoFlashesInQuickSuccessionStartFromTheCurrentColour)
{
    box.color = {0.2f, 0.4f, 0.6f, 1.0f};
    const auto flash = [this] {
        const Color start = box.color;
        tweens.CreateSequence()
            .Append(Paint(box, {1.0f, start.g, start.b, 1.0f}, 0.125f))
            .Append(Paint(box, start, 0.0625f));
    };
    flash();
    Run(0.0625f, 0.0625f);
    EXPECT_FLOAT_EQ(box.color.r, 0.6f);
    flash(); // the second starts from the half-flashed colour, and ends there
    Run(1.0f, 0.0625f);
    EXPECT_FLOAT_EQ(box.color.r, 0.6f);
}

} // namespace
} // namespace Tazmerin::Engine
