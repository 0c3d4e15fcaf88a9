/*
 * Drives the UI event system through a headless harness and checks which node a pointer hits and
 * which handlers hear about it. The fixture places images, buttons and logging components by
 * rectangle. Pointer or touch input then goes in through the harness or its UI driver, and the
 * outcome is read from two string lists: handler calls in `log`, button clicks in `clicks`. Input
 * is seen when a frame runs, so tests that move, press and release by hand run a frame after each
 * step they want noticed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/mask.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace Tazmerin::Engine {
namespace {

using Testing::AddRect;

// Writes every pointer event it gets as "event name".
class PointerLog : public Behaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerClickHandler {
public:
    // The list is held by reference, so loggers on several nodes share one list and their events
    // stay in the order they arrived.
    explicit PointerLog(std::vector<std::string>& log) : _log(log) {}
    void OnPointerEnter(const PointerEventData&) override { Write("enter"); }
    void OnPointerExit(const PointerEventData&) override { Write("exit"); }
    void OnPointerDown(const PointerEventData&) override { Write("down"); }
    void OnPointerUp(const PointerEventData&) override { Write("up"); }
    void OnPointerClick(const PointerEventData&) override { Write("click"); }

protected:
    // The node's name is read when the event arrives, so the log tells which node's handler ran,
    // not which graphic was hit.
    void Write(const char* event) { _log.push_back(std::string(event) + " " + GetNode().Name()); }

private:
    std::vector<std::string>& _log;
};

// The same, and drags too.
class DragLog final : public PointerLog, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    using PointerLog::PointerLog;
    void OnBeginDrag(const PointerEventData&) override { Write("begin"); }
    void OnDrag(const PointerEventData&) override { Write("drag"); }
    void OnEndDrag(const PointerEventData&) override { Write("end"); }
};

// Members here go before the base's harness when a test ends, so `subscriptions` is destroyed
// while the app and its buttons still exist.
class EventSystemTest : public Testing::UiTest {
protected:
    std::vector<std::string> log;
    std::vector<std::string> clicks;
    SubscriptionSet subscriptions;

    Button& AddButton(Node& parent, const std::string& name, Rect rect)
    {
        // The image comes first because the pointer hits graphics; the button on the same node
        // then gets the events.
        Button& button = AddImage(parent, name, rect).GetNode().AddComponent<Button>();
        // `name` is captured by value: the parameter is a reference that may not outlive this
        // call, while the callback runs later.
        subscriptions += button.OnClick.Subscribe([this, name] { clicks.push_back(name); });
        return button;
    }
    // `Log` must have a constructor taking the string list; DragLog inherits the one from
    // PointerLog.
    template <class Log = PointerLog>
    Log& AddLogged(Node& parent, const std::string& name, Rect rect)
    {
        return AddImage(parent, name, rect).GetNode().AddComponent<Log>(log);
    }
    // A miss becomes the word "nothing", so hits and misses compare as plain strings and a null
    // node is not dereferenced.
    std::string HitName(Vector2 point) const
    {
        const Node* hit = ui.HitAt(point);
        return hit ? hit->Name() : "nothing";
    }
};

TEST_F(EventSystemTest, TheTopmostGraphicIsHit)
{
    // The panel sits at the canvas origin, so its children's rectangles read as canvas
    // coordinates: Back covers 50 to 150 and Front 100 to 200 on both axes. The point 120
    // therefore lies in Panel, Back and Front at once, and 60 in Panel and Back.
    Node& panel = AddImage(Root(), "Panel", {0, 0, 400, 400}).GetNode();
    AddImage(panel, "Back", {50, 50, 100, 100});
    AddImage(panel, "Front", {100, 100, 100, 100});
    AddImage(harness.App().PersistentRoot(), "Overlay", {300, 300, 50, 50});

    EXPECT_EQ(HitName({120, 120}), "Front");   // the later sibling
    EXPECT_EQ(HitName({60, 60}), "Back");      // a child over its parent
    EXPECT_EQ(HitName({10, 10}), "Panel");
    EXPECT_EQ(HitName({310, 310}), "Overlay"); // the persistent root over the scene
    EXPECT_EQ(HitName({500, 500}), "nothing");
}

TEST_F(EventSystemTest, GraphicsThatAreNoRaycastTargetLetThePointerThrough)
{
    AddButton(Root(), "Ok", {0, 0, 100, 100});
    // Glow is a later sibling over the same rectangle. As a raycast target it would be the topmost
    // hit, and Ok would hear nothing.
    AddImage(Root(), "Glow", {0, 0, 100, 100}).SetRaycastTarget(false);
    ui.Click("Ok");
    EXPECT_EQ(clicks, (std::vector<std::string>{"Ok"}));
}

TEST_F(EventSystemTest, AGroupThatBlocksNoRaycastsLetsThePointerThrough)
{
    AddButton(Root(), "Below", {0, 0, 100, 100});
    Node& veil = AddRect(Root(), "Veil", {0, 0, 400, 400});
    // The veil has no graphic of its own. What the group takes out of the hit test is the subtree:
    // Covered is topmost at (50, 50), yet the click lands on Below.
    veil.AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
    AddButton(veil, "Covered", {0, 0, 100, 100});
    ui.ClickAt({50, 50});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Below"}));
}

// Blocking and interactable are separate switches. The empty click list shows two things: Inner
// refuses the click, and the click does not fall through to Below either.
TEST_F(EventSystemTest, ANonInteractableGroupStillBlocksButItsButtonsDoNothing)
{
    AddButton(Root(), "Below", {0, 0, 100, 100});
    Node& popup = AddRect(Root(), "Popup", {0, 0, 400, 400});
    CanvasGroup& group = popup.AddComponent<CanvasGroup>();
    group.SetInteractable(false);
    Button& inner = AddButton(popup, "Inner", {0, 0, 100, 100});
    ui.ClickAt({50, 50});
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(inner.IsInteractable());

    // Switching the group back on takes effect for the next click, with no need to touch the
    // button.
    group.SetInteractable(true);
    ui.ClickAt({50, 50});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Inner"}));
}

// A button is interactable when the enabled groups above it agree, so one refusal higher up
// outweighs a nearer group that permits it.
TEST_F(EventSystemTest, NestedGroupsCombine)
{
    Node& outer = AddRect(Root(), "Outer", {0, 0, 400, 400});
    outer.AddComponent<CanvasGroup>().SetInteractable(false);
    Node& inner = AddRect(outer, "Inner", {0, 0, 400, 400});
    inner.AddComponent<CanvasGroup>(); // interactable itself, but not its parent
    Button& button = AddButton(inner, "Deep", {0, 0, 100, 100});
    EXPECT_FALSE(button.IsInteractable());
    outer.GetComponent<CanvasGroup>()->SetEnabled(false); // a disabled group has no say
    EXPECT_TRUE(button.IsInteractable());
}

TEST_F(EventSystemTest, AMaskHidesItsChildrenFromThePointerOutsideItsRect)
{
    AddButton(Root(), "Below", {0, 0, 400, 400});
    Node& viewport = AddRect(Root(), "Viewport", {100, 100, 100, 100});
    Mask& mask = viewport.AddComponent<Mask>();
    // In canvas coordinates Row spans x 100 to 400 and y 50 to 250, while the viewport spans 100
    // to 200 on both axes. (250, 150) and (150, 60) are thus inside Row but outside the mask, and
    // the hit passes to Below.
    AddButton(viewport, "Row", {0, -50, 300, 200}); // reaches out of the viewport on every side

    EXPECT_EQ(HitName({150, 150}), "Row");
    EXPECT_EQ(HitName({250, 150}), "Below");
    EXPECT_EQ(HitName({150, 60}), "Below");

    // Without the mask Row is hit over its full rectangle again, and as part of a later sibling's
    // subtree it beats Below.
    mask.SetEnabled(false);
    EXPECT_EQ(HitName({250, 150}), "Row");
}

// Hidden is the later sibling, so it would win if it took part. It is ruled out in two ways: by an
// inactive node, then by a disabled image on an active node.
TEST_F(EventSystemTest, InactiveNodesAreNotHit)
{
    AddImage(Root(), "Under", {0, 0, 100, 100});
    Node& hidden = AddImage(Root(), "Hidden", {0, 0, 100, 100}).GetNode();
    hidden.SetActive(false);
    EXPECT_EQ(HitName({50, 50}), "Under");
    hidden.SetActive(true);
    hidden.GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(HitName({50, 50}), "Under");
}

// The events follow the chain of ancestors, innermost first for both enter and exit. Moving
// between a child and its parent's free area concerns the child alone, because the pointer has not
// left the parent.
TEST_F(EventSystemTest, EnterAndExitFollowThePointerThroughNestedNodes)
{
    PointerLog& outer = AddLogged(Root(), "Outer", {0, 0, 200, 200});
    AddLogged(outer.GetNode(), "Inner", {50, 50, 50, 50});

    ui.PointerAt({60, 60});
    EXPECT_EQ(log, (std::vector<std::string>{"enter Inner", "enter Outer"}));
    log.clear();
    ui.PointerAt({150, 150});
    EXPECT_EQ(log, (std::vector<std::string>{"exit Inner"}));
    log.clear();
    // Outer still contains the pointer from the previous step, so this move logs no second "enter
    // Outer".
    ui.PointerAt({60, 60});
    ui.PointerAt({500, 500});
    EXPECT_EQ(log, (std::vector<std::string>{"enter Inner", "exit Inner", "exit Outer"}));
}

TEST_F(EventSystemTest, AClickNeedsDownAndUpOnTheSameHandler)
{
    AddLogged(Root(), "A", {0, 0, 100, 100});
    AddLogged(Root(), "B", {200, 0, 100, 100});

    harness.MovePointer({50, 50});
    harness.PressPointer();
    // A frame runs between press, move and release so that the event system sees them as separate
    // states of the pointer.
    harness.RunFrames(1);
    harness.MovePointer({250, 50});
    harness.RunFrames(1);
    harness.ReleasePointer();
    harness.RunFrames(1);
    // The release goes to A, which took the press, although the pointer is over B by then. Down
    // and up fell on different nodes, so neither gets a click.
    EXPECT_EQ(log, (std::vector<std::string>{"enter A", "down A", "exit A", "enter B", "up A"}));

    log.clear();
    // The pointer is already over B, so the log starts at "down B" without another enter.
    ui.Click("B");
    EXPECT_EQ(log, (std::vector<std::string>{"down B", "up B", "click B"}));
}

TEST_F(EventSystemTest, LettersAreEnteredWhileThePointerIsHeldAndLinesDoNotBlock)
{
    // As on the letter wheel: press on one letter, drag over the others under a drawn line.
    AddLogged(Root(), "A", {0, 0, 50, 50});
    AddLogged(Root(), "B", {100, 0, 50, 50});
    // The line is a later sibling lying over both letters; as a raycast target it would take the
    // press and hide B from the drag.
    AddImage(Root(), "Line", {0, 0, 300, 50}).SetRaycastTarget(false);
    harness.MovePointer({25, 25});
    harness.PressPointer();
    harness.RunFrames(1);
    harness.MovePointer({125, 25});
    harness.RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"enter A", "down A", "exit A", "enter B"}));
    EXPECT_TRUE(harness.App().Input().PointerHeld());
    harness.ReleasePointer();
    harness.RunFrames(1);
}

TEST_F(EventSystemTest, EventsBubbleToTheNearestHandler)
{
    Button& button = AddButton(Root(), "Ok", {0, 0, 200, 60});
    // The label covers the whole button and lies over its image, so the text is what gets hit. The
    // click has to climb to the parent to reach the Button.
    Text& label = AddRect(button.GetNode(), "Label", {0, 0, 200, 60}).AddComponent<Text>();
    label.SetText("OK");
    ui.Click("Label");
    EXPECT_EQ(clicks, (std::vector<std::string>{"Ok"}));
}

TEST_F(EventSystemTest, ADragBeginsPastTheThresholdAndIsNoClick)
{
    AddLogged<DragLog>(Root(), "Knob", {0, 0, 100, 100});
    ui.DragFrom({50, 50}, {40, 0}, 4); // 10 units a frame: the first step already begins the drag
    // The 40 units are spread over four frames, giving four drag events, the first in the same
    // frame as the begin. On release "up" comes before "end", and there is no click.
    EXPECT_EQ(log, (std::vector<std::string>{"enter Knob", "down Knob", "begin Knob", "drag Knob", "drag Knob",
                                             "drag Knob", "drag Knob", "up Knob", "end Knob"}));

    log.clear();
    // The first drag stopped at (90, 50), still inside the knob, so no exit or new enter is logged
    // here.
    ui.DragFrom({50, 50}, {2, 0}, 2); // within the threshold: a click
    EXPECT_EQ(log, (std::vector<std::string>{"down Knob", "up Knob", "click Knob"}));
}

TEST_F(EventSystemTest, ATouchActsAsThePointer)
{
    AddButton(Root(), "Play", {0, 0, 100, 100});
    harness.BeginTouch(1, {40, 40});
    harness.RunFrames(1);
    harness.EndTouch(1);
    harness.RunFrames(1);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));
}

TEST_F(EventSystemTest, DestroyingThePressedNodeMidPressIsHarmless)
{
    PointerLog& doomed = AddLogged(Root(), "Doomed", {0, 0, 100, 100});
    harness.MovePointer({50, 50});
    harness.PressPointer();
    harness.RunFrames(1);
    // After this `doomed` must not be used. The event system has to let go of the node too: it was
    // both hovered and pressed, yet no exit, up or click may follow.
    harness.App().Destroy(doomed.GetNode());
    harness.RunFrames(1);
    harness.ReleasePointer();
    harness.RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"enter Doomed", "down Doomed"}));
}

TEST_F(EventSystemTest, AButtonTintsItsGraphicByState)
{
    Button& button = AddButton(Root(), "Ok", {0, 0, 100, 100});
    Graphic& graphic = *button.TargetGraphic();
    ColorBlock colors;
    // Without a fade the tint jumps to its target, so it can be compared exactly after a single
    // frame.
    colors.FadeDuration = 0.0f;
    button.SetColors(colors);
    ui.PointerAt({50, 50});
    EXPECT_EQ(graphic.Tint(), colors.Highlighted);
    harness.PressPointer();
    harness.RunFrames(1);
    EXPECT_EQ(graphic.Tint(), colors.Pressed);
    harness.ReleasePointer();
    harness.RunFrames(1);
    button.SetInteractable(false);
    // No frame runs before this check, so the disabled tint must be applied by the setter itself.
    // It also wins over the highlight, as the pointer is still on the button.
    EXPECT_EQ(graphic.Tint(), colors.Disabled);
    EXPECT_EQ(graphic.Color(), Color::White()); // the screen's own colour is untouched
}

} // namespace
} // namespace Tazmerin::Engine
