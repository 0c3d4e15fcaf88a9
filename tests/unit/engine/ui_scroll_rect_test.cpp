/*
 * Checks scrolling by code, wheel and drag on a masked viewport with a vertically laid out list
 * inside. Each test adds rows first, which rebuilds the layout at once so that the content's
 * height is real, then scrolls and reads the content's world edges. World y grows upwards and the
 * viewport spans 100 to 400, so a top edge at 400 means the start of the list and a bottom edge at
 * 100 means its end.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/mask.h"
#include "engine/ui/scroll_rect.h"
#include "ui_fixture.h"

namespace Tazmerin::Engine {
namespace {

using Testing::AddRect;

// A 300-high viewport over a list of 50-high rows that grows with them, as the chat's is.
class ScrollRectTest : public Testing::UiTest {
protected:
    // The members below are built from this one, so their order matters: scroll and content both
    // need the viewport's node.
    Image& viewport = AddImage(Root(), "Viewport", {100, 100, 200, 300});
    ScrollRect& scroll = viewport.GetNode().AddComponent<ScrollRect>();
    Node& content = viewport.GetNode().AddChild("Content");

    void SetUp() override
    {
        viewport.GetNode().AddComponent<Mask>();
        // Anchored along the viewport's top edge with the pivot at the top, the content grows
        // downwards and its first row stays put as rows are added.
        content.SetAnchors({0, 1}, {1, 1});
        content.SetPivot({0.5f, 1});
        content.SetSizeDelta({0, 0});
        content.AddComponent<VerticalLayoutGroup>().SetChildControlSize(true, false);
        content.AddComponent<ContentSizeFitter>().SetVerticalFit(FitMode::PreferredSize);
        scroll.SetContent(&content);
        // Without inertia a position read right after a drag is final. The glide test turns it
        // back on.
        scroll.SetInertia(false);
    }

    void AddRows(int count)
    {
        for (int i = 0; i < count; ++i) {
            // Numbering by the current child count keeps the names distinct when rows are added in
            // several calls.
            Image& row = AddImage(content, "Row" + std::to_string(content.ChildCount()), {0, 0, 10, 50});
            (void)row;
        }
        LayoutRebuilder::ForceRebuildLayoutImmediate(content);
    }
    float ContentTop() const { return content.WorldRect().y + content.WorldRect().height; }
    float ContentBottom() const { return content.WorldRect().y; }
};

TEST_F(ScrollRectTest, StartsAtTheTopAndScrollsToTheBottom)
{
    AddRows(10);
    EXPECT_FLOAT_EQ(content.Size().y, 500.0f);
    EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 1.0f);

    scroll.ScrollToBottom();
    EXPECT_FLOAT_EQ(ContentBottom(), 100.0f);
    EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 0.0f);

    // Content of 500 in a viewport of 300 leaves 200 to scroll, so the middle lifts the top edge
    // by 100.
    scroll.SetVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(ContentTop(), 400.0f + 100.0f);
}

TEST_F(ScrollRectTest, ShortContentStaysAtTheTop)
{
    AddRows(2);
    scroll.ScrollToBottom();
    harness.RunFrames(1);
    EXPECT_FLOAT_EQ(ContentTop(), 400.0f);
}

TEST_F(ScrollRectTest, TheWheelScrollsWithinTheEdges)
{
    AddRows(10);
    ui.Scroll({200, 200}, -2.0f); // down: the content moves up by two steps of 30
    EXPECT_FLOAT_EQ(ContentTop(), 460.0f);
    ui.Scroll({200, 200}, -100.0f);
    EXPECT_FLOAT_EQ(ContentBottom(), 100.0f);
    ui.Scroll({200, 200}, 100.0f);
    EXPECT_FLOAT_EQ(ContentTop(), 400.0f);
}

TEST_F(ScrollRectTest, DraggingARowScrollsAndDoesNotClickIt)
{
    AddRows(10);
    Button& row = content.Child(0).AddComponent<Button>();
    int clicks = 0;
    Subscription subscription = row.OnClick.Subscribe([&] { ++clicks; });

    // The press lands on the first row, at 350 to 400, and the pointer ends at 500, outside the
    // viewport; the whole 120 still counts.
    ui.DragFrom({200, 380}, {0, 120}, 6);
    EXPECT_FLOAT_EQ(ContentTop(), 520.0f);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(row.IsPointerDown());

    ui.DragFrom({200, 200}, {0, 1000}, 4); // past the end: held at the bottom edge
    EXPECT_FLOAT_EQ(ContentBottom(), 100.0f);
}

TEST_F(ScrollRectTest, AfterADragTheContentGlidesOnWithInertia)
{
    scroll.SetInertia(true);
    // Rows worth 1000 leave 700 to scroll, so after a drag of 100 there is room to glide before
    // the edge stops it.
    AddRows(20);
    ui.DragFrom({200, 200}, {0, 100}, 4);
    const float released = ContentTop();
    harness.Run(0.2);
    EXPECT_GT(ContentTop(), released);
    harness.Run(6.0);
    EXPECT_FLOAT_EQ(scroll.Velocity(), 0.0f);
}

} // namespace
} // namespace Tazmerin::Engine
