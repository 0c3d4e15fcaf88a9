// A screen that stands still must cost no allocation per frame: this binary counts every
// allocation made through operator new, and the test compares the count across steady frames
// of a 300-node screen with 60 labels, images, buttons, layouts and a scroll view, drawn each frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/headless/harness.h"
#include "engine/headless/ui_driver.h"
#include "engine/ui/button.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "support/allocation_counter.h"

namespace Tazmerin::Engine {
namespace {

using namespace DefaultControls;

void BuildBusyScreen(Node& root)
{
    for (int column = 0; column < 6; ++column) {
        Node& panel = root.AddChild("Panel" + std::to_string(column));
        panel.SetSizeDelta({200, 700});
        panel.SetAnchoredPosition({-520.0f + 208.0f * static_cast<float>(column), 0});
        panel.AddComponent<Image>().SetColor(Color::FromHex(0x2A1E40));
        auto& list = panel.AddComponent<VerticalLayoutGroup>();
        list.SetSpacing(4);
        list.SetChildControlSize(true, false);
        for (int row = 0; row < 10; ++row) {
            Node& line = panel.AddChild("Row" + std::to_string(row));
            line.SetSizeDelta({200, 60});
            line.AddComponent<Image>();
            Text& label = CreateText(line, "Label", "Satır " + std::to_string(row) + " <size=14>küçük", {180, 40});
            label.SetRichText(true);
            Node& icon = line.AddChild("Icon");
            icon.SetSizeDelta({20, 20});
            icon.AddComponent<Image>();
            line.AddChild("Spacer");
            line.AddChild("Badge").AddComponent<Image>().SetColor(Color::Clear());
        }
        CreateButton(panel, "Ok", "Tamam", {180, 50});
    }
    ScrollRect& scroll = CreateScrollView(root, "Chat", {300, 200});
    for (int i = 0; i < 10; ++i) {
        CreateText(*scroll.Content(), "Message" + std::to_string(i), "mesaj", {0, 0});
    }
}

TEST(SteadyScreen, FramesAllocateNothing)
{
    Headless::Harness harness;
    Headless::UiDriver& ui = harness.Extension<Headless::UiDriver>();
    harness.Build(BuildBusyScreen);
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

    const long before = Tazmerin::Testing::AllocationCount();
    std::size_t commands = 0;
    for (int i = 0; i < 120; ++i) {
        harness.RunFrames(1);
        commands += ui.Draw().Commands().size();
    }
    EXPECT_EQ(Testing::AllocationCount() - before, 0);
    EXPECT_GT(commands, 120u * 100u); // it really drew
}

} // namespace
} // namespace Tazmerin::Engine
