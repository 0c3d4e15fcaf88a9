/*
 * Checks where layout groups, size fitters and layout elements put the children of a 300 by 200
 * panel. Tests build nodes, set the group's options, and then either force a rebuild at once or
 * run a frame and let pending changes be laid out. Results are read as placements measured from
 * the parent's top-left corner, which lets the expected numbers follow reading order although the
 * canvas itself has y pointing up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/content_size_fitter.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace Tazmerin::Engine {
namespace {

using Testing::AddRect;

// Where a child ended up in its parent: its rect's left and top edges measured from the parent's
// top-left corner (x right, y down), and its size.
struct Placement {
    float left;
    float top;
    float width;
    float height;
    // Compares the floats exactly, which works because the expected positions and sizes are whole
    // numbers.
    bool operator==(const Placement&) const = default;
};

// GoogleTest uses this to print both placements when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Placement& p)
{
    return out << "{" << p.left << ", " << p.top << ", " << p.width << ", " << p.height << "}";
}

// Takes the child's top-left corner into the parent's space, then flips y by measuring down from
// the parent's top edge. In a parent whose rect is {0, 0, 300, 200}, a corner at (5, 180) gives
// left 5 and top 20. The child must have a parent, and the size is its own, without any scale.
Placement PlacementOf(const Node& child)
{
    const Rect parent = child.Parent()->LocalRect();
    const Affine2 toParent = child.LocalToParent();
    const Rect own = child.LocalRect();
    const Vector2 topLeft = toParent.Apply({own.x, own.y + own.height});
    return {topLeft.x - parent.x, parent.y + parent.height - topLeft.y, own.width, own.height};
}

class LayoutTest : public Testing::UiTest {
protected:
    Node& panel = AddRect(Root(), "Panel", {100, 100, 300, 200});

    // Sets a size and leaves anchors, pivot and position alone, since placing the child is the
    // layout's job.
    Node& AddChildSized(Node& parent, const std::string& name, Vector2 size)
    {
        Node& child = parent.AddChild(name);
        child.SetSizeDelta(size);
        return child;
    }
};

struct VerticalCase {
    std::string name;
    // The cases below show the order: left, right, top, bottom. {5, 0, 20, 0} moves the children 5
    // right and 20 down.
    Padding padding;
    float spacing;
    TextAnchor alignment;
    // One entry for each child, in the order they are added.
    std::vector<Placement> expected;
};

class VerticalLayout : public LayoutTest, public ::testing::WithParamInterface<VerticalCase> {};

TEST_P(VerticalLayout, PlacesChildrenAfterAnImmediateRebuild)
{
    auto& group = panel.AddComponent<VerticalLayoutGroup>();
    group.SetPadding(GetParam().padding);
    group.SetSpacing(GetParam().spacing);
    group.SetChildAlignment(GetParam().alignment);
    std::vector<Node*> children = {&AddChildSized(panel, "A", {100, 40}), &AddChildSized(panel, "B", {50, 60})};

    LayoutRebuilder::ForceRebuildLayoutImmediate(panel);

    // Stops the test on a mismatch, because the loop indexes `expected` by child.
    ASSERT_EQ(children.size(), GetParam().expected.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
        EXPECT_EQ(PlacementOf(*children[i]), GetParam().expected[i]) << "child " << i;
    }
}

// The children are 40 and 60 high, 100 together. Centred leaves (200 - 100) / 2 = 50 above them,
// and each child is centred by its own width: (300 - 100) / 2 = 100 and (300 - 50) / 2 = 125.
// LowerRight with 10 of padding starts at 200 - 10 - 100 = 90 and puts A at 300 - 10 - 100 = 190.
INSTANTIATE_TEST_SUITE_P(
    Settings, VerticalLayout,
    ::testing::Values(
        VerticalCase{"Plain", {}, 0, TextAnchor::UpperLeft, {{0, 0, 100, 40}, {0, 40, 50, 60}}},
        VerticalCase{"Spacing", {}, 10, TextAnchor::UpperLeft, {{0, 0, 100, 40}, {0, 50, 50, 60}}},
        VerticalCase{"Padding", {5, 0, 20, 0}, 0, TextAnchor::UpperLeft, {{5, 20, 100, 40}, {5, 60, 50, 60}}},
        VerticalCase{"Centred", {}, 0, TextAnchor::MiddleCenter, {{100, 50, 100, 40}, {125, 90, 50, 60}}},
        VerticalCase{"LowerRight", {0, 10, 0, 10}, 0, TextAnchor::LowerRight, {{190, 90, 100, 40}, {240, 130, 50, 60}}}),
    [](const auto& info) { return info.param.name; });

// The children's own 10 by 10 is overridden. Padding and spacing leave 300 - 20 - 20 = 260, or 130
// for each child; the second starts at 10 + 130 + 20 = 160. The height is 200 less 20 of padding.
TEST_F(LayoutTest, HorizontalControlAndExpandShareTheWidth)
{
    auto& group = panel.AddComponent<HorizontalLayoutGroup>();
    group.SetSpacing(20);
    group.SetPadding({10, 10, 10, 10});
    group.SetChildControlSize(true, true);
    group.SetChildForceExpand(true, true);
    Node& ok = AddChildSized(panel, "Ok", {10, 10});
    Node& cancel = AddChildSized(panel, "Cancel", {10, 10});

    LayoutRebuilder::ForceRebuildLayoutImmediate(panel);

    EXPECT_EQ(PlacementOf(ok), (Placement{10, 10, 130, 180}));
    EXPECT_EQ(PlacementOf(cancel), (Placement{160, 10, 130, 180}));
}

TEST_F(LayoutTest, ControlledChildrenGetTheirPreferredSizes)
{
    auto& group = panel.AddComponent<VerticalLayoutGroup>();
    group.SetChildControlSize(true, true);
    group.SetChildForceExpand(true, false);
    Text& title = AddChildSized(panel, "Title", {0, 0}).AddComponent<Text>();
    title.SetFontSize(20); // 24 per line, 11 per letter
    // These 33 characters need 363 units at 11 apiece, more than the 300 available, so the text
    // wraps to two lines of 24.
    title.SetText("one two three four five six seven");
    Node& spacer = AddChildSized(panel, "Spacer", {0, 0});
    spacer.AddComponent<LayoutElement>().SetPreferredSize(50, 30);

    LayoutRebuilder::ForceRebuildLayoutImmediate(panel);

    // Stretched to the group's width, then as tall as its wrapped lines at that width.
    EXPECT_EQ(PlacementOf(title.GetNode()), (Placement{0, 0, 300, 48}));
    // Forced expansion widens the spacer past its preferred 50, while its height stays at the
    // preferred 30. The group then prefers 48 + 30 = 78.
    EXPECT_EQ(PlacementOf(spacer), (Placement{0, 48, 300, 30}));
    EXPECT_FLOAT_EQ(group.PreferredHeight(), 78.0f);
}

// B lands directly below A, at 40, although two siblings stand between them. The ignored child
// also keeps the position it was given.
TEST_F(LayoutTest, IgnoredAndInactiveChildrenAreLeftOut)
{
    panel.AddComponent<VerticalLayoutGroup>();
    Node& a = AddChildSized(panel, "A", {10, 40});
    Node& ignored = AddChildSized(panel, "Ignored", {10, 40});
    ignored.AddComponent<LayoutElement>().SetIgnoreLayout(true);
    ignored.SetAnchoredPosition({77, 77});
    AddChildSized(panel, "Hidden", {10, 40}).SetActive(false);
    Node& b = AddChildSized(panel, "B", {10, 40});

    LayoutRebuilder::ForceRebuildLayoutImmediate(panel);

    EXPECT_EQ(PlacementOf(a).top, 0.0f);
    EXPECT_EQ(PlacementOf(b).top, 40.0f);
    EXPECT_EQ(ignored.AnchoredPosition(), (Vector2{77, 77}));
}

TEST_F(LayoutTest, AFitterGrowsAListWithItsRows)
{
    Node& list = AddRect(Root(), "List", {0, 0, 200, 10});
    auto& group = list.AddComponent<VerticalLayoutGroup>();
    group.SetSpacing(5);
    list.AddComponent<ContentSizeFitter>().SetVerticalFit(FitMode::PreferredSize);
    for (int i = 0; i < 3; ++i) {
        AddChildSized(list, "Row" + std::to_string(i), {200, 30});
    }

    LayoutRebuilder::ForceRebuildLayoutImmediate(list);

    // Three rows of 30 and two gaps of 5 make 100. Only the vertical fit is set, so the width
    // keeps its 200.
    EXPECT_FLOAT_EQ(list.Size().y, 100.0f);
    EXPECT_FLOAT_EQ(list.Size().x, 200.0f);
}

TEST_F(LayoutTest, ChangesAreLaidOutBeforeTheNextRender)
{
    panel.AddComponent<VerticalLayoutGroup>();
    AddChildSized(panel, "A", {10, 40});
    harness.RunFrames(1);

    Node& late = AddChildSized(panel, "Late", {10, 40});
    // Adding a child schedules the layout and does not run it, so code that needs the position in
    // the same frame must force a rebuild.
    EXPECT_FALSE(PlacementOf(late).top == 40.0f);
    harness.RunFrames(1);
    EXPECT_FLOAT_EQ(PlacementOf(late).top, 40.0f);

    // A child that changes its own size moves the ones after it.
    panel.Child(0).SetSizeDelta({10, 70});
    harness.RunFrames(1);
    EXPECT_FLOAT_EQ(PlacementOf(late).top, 70.0f);
}

// No rebuild is asked for here: changing the text must itself mark the layout for the next frame.
// Each line is 24 high, so the second row moves from 24 to 48.
TEST_F(LayoutTest, ATextChangeResizesItsRow)
{
    auto& group = panel.AddComponent<VerticalLayoutGroup>();
    group.SetChildControlSize(true, true);
    Text& first = AddChildSized(panel, "First", {0, 0}).AddComponent<Text>();
    first.SetFontSize(20);
    first.SetText("one");
    Node& second = AddChildSized(panel, "Second", {0, 0});
    second.AddComponent<LayoutElement>().SetPreferredHeight(10);
    harness.RunFrames(1);
    EXPECT_FLOAT_EQ(PlacementOf(second).top, 24.0f);

    first.SetText("one\ntwo");
    harness.RunFrames(1);
    EXPECT_FLOAT_EQ(PlacementOf(second).top, 48.0f);
}

// One rebuild of the panel settles both levels. The outer group needs the row's preferred size,
// which comes from the inner group, before it can place what follows.
TEST_F(LayoutTest, NestedGroupsAreOneLayout)
{
    auto& outer = panel.AddComponent<VerticalLayoutGroup>();
    outer.SetChildControlSize(true, true);
    Node& row = AddChildSized(panel, "Row", {0, 0});
    auto& inner = row.AddComponent<HorizontalLayoutGroup>();
    inner.SetSpacing(10);
    inner.SetChildControlSize(true, true);
    for (const char* name : {"Left", "Right"}) {
        AddChildSized(row, name, {0, 0}).AddComponent<LayoutElement>().SetPreferredSize(40, 25);
    }
    Node& below = AddChildSized(panel, "Below", {0, 0});
    below.AddComponent<LayoutElement>().SetPreferredHeight(5);

    LayoutRebuilder::ForceRebuildLayoutImmediate(panel);

    EXPECT_EQ(PlacementOf(row), (Placement{0, 0, 90, 25})); // its preferred width: 40 + 10 + 40
    // Left's 40 plus the spacing of 10 put it at 50.
    EXPECT_EQ(PlacementOf(*row.Find("Right")), (Placement{50, 0, 40, 25}));
    EXPECT_FLOAT_EQ(PlacementOf(below).top, 25.0f);
}

} // namespace
} // namespace Tazmerin::Engine
