// Running tweens must not allocate frame after frame: this binary counts every allocation made
// through operator new, and the test compares the count across steady-state frames.
#include "unit/engine/tween_fixture.h"

#include "support/allocation_counter.h"

namespace Tazmerin::Engine {
namespace {

TEST_F(TweenTest, SteadyFramesAllocateNothing)
{
    std::vector<Box> boxes(300);
    int updates = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        Box& b = boxes[i];
        switch (i % 4) {
        case 0:
            MoveLinear(b, 100.0f, 1.0f).SetRelative().SetLoops(-1, LoopType::Incremental).OnUpdate([&] { ++updates; });
            break;
        case 1: Paint(b, Color::Black(), 0.5f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::OutBounce); break;
        case 2:
            tweens.Shake<Vector3>(&b, [&b] { return b.scale; }, [&b](Vector3 s) { b.scale = s; }, {.duration = 2.0f})
                .SetLoops(-1);
            break;
        default:
            tweens.CreateSequence()
                .Append(Move(b, 1.0f, 0.3f))
                .AppendCallback([&] { ++updates; })
                .Append(Move(b, 0.0f, 0.3f).SetEase(Ease::Flash, 3.0f))
                .SetLoops(-1);
        }
    }
    Run(1.0f, 1.0f / 60.0f); // the first frames settle the manager's lists

    const long before = Tazmerin::Testing::AllocationCount();
    Run(3.0f, 1.0f / 60.0f);
    EXPECT_EQ(Tazmerin::Testing::AllocationCount() - before, 0);
    EXPECT_GT(updates, 75 * 180); // they really ran
    EXPECT_EQ(tweens.Count(), 300u);
}

} // namespace
} // namespace Tazmerin::Engine
