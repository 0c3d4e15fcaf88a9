// A screen that stands still must cost no allocation per frame: this binary counts every
// allocation made through operator new, and the test compares the count across steady frames
// of a 300-node screen with 60 labels, images, buttons, layouts and a scroll view, drawn each frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/headless/harness.h"
#include "engine/headless/ui_driver.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/text.h"
#include "support/allocation_counter.h"
#include "support/busy_screen.h"

namespace Tazmerin::Engine {
namespace {

TEST(SteadyScreen, FramesAllocateNothing)
{
    Headless::Harness harness;
    Headless::UiDriver& ui = harness.Extension<Headless::UiDriver>();
    harness.Build(Testing::BuildBusyScreen);
    std::size_t nodes = 0;
    const std::function<void(const Node&)> count = [&](const Node& node) {
        ++nodes;
        for (const Node& child : node.Children()) {
            count(child);
        }
    };
    count(harness.SceneRoot());
    EXPECT_GE(nodes, 300u);

    // A spinning light, and the pointer resting on a button.
    Node& spinner = harness.Get("Panel0/Row0/Icon");
    DORotate(spinner, {0, 0, 360}, 2.0f, RotateMode::LocalAxisAdd).SetEase(Ease::Linear).SetLoops(-1);
    ui.PointerAt(harness.Get("Panel2/Ok").WorldCenter());
    for (int i = 0; i < 30; ++i) {
        harness.RunFrames(1);
        ui.Draw();
    }

    const long before = ::Tazmerin::Testing::AllocationCount();
    std::size_t commands = 0;
    for (int i = 0; i < 120; ++i) {
        harness.RunFrames(1);
        commands += ui.Draw().Commands().size();
    }
    EXPECT_EQ(::Tazmerin::Testing::AllocationCount() - before, 0);
    EXPECT_GT(commands, 120u * 100u); // it really drew
}

} // namespace
} // namespace Tazmerin::Engine
