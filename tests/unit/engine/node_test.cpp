// Node: hierarchy, sibling order, finding, components and the rect transform.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/headless/harness.h"
#include "engine/services/log.h"

namespace Tazmerin::Engine {
namespace {

using Headless::Harness;

class NodeTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so every test gets its own scene. The order of
    // these members matters: root is bound to the harness's scene root and must be initialised
    // after it.
    Harness harness;
    Node& root = harness.SceneRoot();
};

std::string ChildNames(const Node& node)
{
    std::string names;
    for (const Node& child : node.Children()) {
        names += child.Name();
    }
    return names;
}

TEST_F(NodeTest, SiblingOrderCanBeChanged)
{
    Node& list = root.AddChild("List");
    Node& a = list.AddChild("A");
    list.AddChild("B");
    Node& c = list.AddChild("C");
    EXPECT_EQ(ChildNames(list), "ABC");
    c.SetAsFirstSibling();
    EXPECT_EQ(ChildNames(list), "CAB");
    a.SetAsLastSibling();
    EXPECT_EQ(ChildNames(list), "CBA");
    // The index is the place the node ends up in: A leaves C B A, goes in at 1 and pushes B to 2.
    a.SetSiblingIndex(1);
    EXPECT_EQ(ChildNames(list), "CAB");
    EXPECT_EQ(a.SiblingIndex(), 1);
    // Indexes out of range are clamped, not refused: 99 means last and -3 means first.
    c.SetSiblingIndex(99);
    EXPECT_EQ(ChildNames(list), "ABC");
    c.SetSiblingIndex(-3);
    EXPECT_EQ(ChildNames(list), "CAB");
}

TEST_F(NodeTest, FindsByPathByNameAndByNameThenPath)
{
    Node& menu = root.AddChild("Menu");
    Node& panel = menu.AddChild("Panel");
    Node& button = panel.AddChild("Button");
    Node& other = root.AddChild("Other").AddChild("Button");

    EXPECT_EQ(root.Find("Menu/Panel/Button"), &button);
    EXPECT_EQ(root.Find("Panel"), nullptr); // paths start at direct children
    EXPECT_EQ(root.FindDescendant("Button"), &button);
    // Locate looks for the first segment below root's direct children too, then follows the rest
    // as a path of children. Find would return null for this text.
    EXPECT_EQ(root.Locate("Panel/Button"), &button);
    EXPECT_EQ(root.Locate("Other/Button"), &other);
    EXPECT_EQ(root.Locate("Panel/Missing"), nullptr);
    EXPECT_EQ(harness.Find("Menu/Panel"), &panel);
    EXPECT_EQ(button.Path(), "Scene/Menu/Panel/Button");
    EXPECT_THROW(harness.Get("Nowhere"), std::runtime_error);
}

TEST_F(NodeTest, LocateTriesEveryMatchOfTheFirstSegment)
{
    // The first Row has no Label. A search that stopped at the first match by name would return
    // null, so Locate has to go on to the second Row.
    root.AddChild("Row").AddChild("Icon");
    Node& label = root.AddChild("Row").AddChild("Label");
    EXPECT_EQ(root.Locate("Row/Label"), &label);
}

TEST_F(NodeTest, ReparentingRefusesCyclesAndRoots)
{
    Node& a = root.AddChild("A");
    Node& b = a.AddChild("B");
    // The next three moves would put a under its own child, a under itself, and the root under its
    // descendant. Each would close a loop in the parent chain, so the tree has to stay as it was.
    ScopedLogCapture log;
    a.SetParent(b);
    a.SetParent(a);
    root.SetParent(a);
    EXPECT_EQ(a.Parent(), &root);
    EXPECT_EQ(b.Parent(), &a);
    EXPECT_TRUE(log.HasError("Cannot move"));
    b.SetParent(root);
    EXPECT_EQ(ChildNames(root), "AB");
}

struct Marker : Component {
    explicit Marker(int v) : value(v) {}
    int value;
};
struct OtherMarker : Component {};

TEST_F(NodeTest, FindsComponentsOnTheNodeBelowAndAbove)
{
    Node& top = root.AddChild("Top");
    Node& middle = top.AddChild("Middle");
    middle.SetActive(false);
    Node& bottom = middle.AddChild("Bottom");
    top.AddComponent<Marker>(1);
    bottom.AddComponent<Marker>(3);
    auto& other = bottom.AddComponent<OtherMarker>();

    EXPECT_EQ(top.GetComponent<Marker>()->value, 1);
    EXPECT_EQ(middle.GetComponent<Marker>(), nullptr);
    EXPECT_EQ(middle.GetComponentInChildren<Marker>()->value, 3); // inactive nodes count
    EXPECT_EQ(top.GetComponentsInChildren<Marker>().size(), 2u);
    // An upward search starts at the node itself, so bottom's own 3 wins over the 1 on top.
    EXPECT_EQ(bottom.GetComponentInParent<Marker>()->value, 3);
    EXPECT_EQ(other.GetComponentInParent<OtherMarker>(), &other);
    EXPECT_EQ(middle.GetComponentInParent<Marker>()->value, 1);
    // Asking for the base type also matches derived components: Marker and OtherMarker make 2.
    EXPECT_EQ(bottom.GetComponents<Component>().size(), 2u);
}

bool Near(Rect a, Rect b)
{
    auto close = [](float x, float y) { return std::fabs(x - y) < 1e-3f; };
    return close(a.x, b.x) && close(a.y, b.y) && close(a.width, b.width) && close(a.height, b.height);
}

// One placement of a node and its expected world rect, given as lower-left corner and size. For a
// turned node this is the upright box around it.
struct RectCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
    Vector3 scale, euler;
    Rect world; // inside a 400×200 panel whose lower-left corner is at (100, 50)
};

// WithParamInterface adds the parameter without a second ::testing::Test base, which TestWithParam
// would bring in beside the one from NodeTest.
class WorldRect : public NodeTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(WorldRect, FollowsAnchorsPivotScaleAndRotation)
{
    const RectCase& c = GetParam();
    Node& panel = root.AddChild("Panel");
    // Zero anchors and pivot tie the panel's lower-left corner to the root's, so its position is
    // also its world corner. The panel's centre is then (300, 150), which the centred cases build
    // on.
    panel.SetAnchors({0, 0}, {0, 0});
    panel.SetPivot({0, 0});
    panel.SetAnchoredPosition({100, 50});
    panel.SetSizeDelta({400, 200});

    Node& node = panel.AddChild("Node");
    node.SetAnchors(c.anchorMin, c.anchorMax);
    node.SetPivot(c.pivot);
    node.SetAnchoredPosition(c.position);
    node.SetSizeDelta(c.sizeDelta);
    node.SetLocalScale(c.scale);
    node.SetLocalEulerAngles(c.euler);
    EXPECT_TRUE(Near(node.WorldRect(), c.world))
        << node.WorldRect().x << "," << node.WorldRect().y << " " << node.WorldRect().width << "x"
        << node.WorldRect().height;
}

constexpr Vector3 kOne{1, 1, 1};
// Anchors that coincide leave sizeDelta as the size; anchors that differ add it to their span, so
// -20 and -10 turn 400×200 into 380×190. The pivot is the point of the node placed at the anchor:
// Centered starts at 300 - 40/2 = 280 and 150 - 20/2 = 140. Scale and rotation act around it: 60
// degrees about Y halves the width, as the cosine is 0.5. The lambda makes each name part of a
// test name, so names must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorldRect,
    ::testing::Values(
        RectCase{"Centered", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20}, kOne, {}, {280, 140, 40, 20}},
        RectCase{"Offset", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -5}, {40, 20}, kOne, {}, {290, 135, 40, 20}},
        RectCase{"TopLeftCorner", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {40, 20}, kOne, {}, {100, 230, 40, 20}},
        RectCase{"Stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, kOne, {}, {100, 50, 400, 200}},
        RectCase{"StretchedWithMargins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, kOne, {},
                 {110, 55, 380, 190}},
        RectCase{"StretchedAcross", {0, 0.5f}, {1, 0.5f}, {0.5f, 0}, {0, 0}, {0, 30}, kOne, {}, {100, 150, 400, 30}},
        RectCase{"ScaledAroundPivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {40, 20}, {2, 0.5f, 1}, {},
                 {300, 150, 80, 10}},
        RectCase{"QuarterTurn", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20}, kOne, {0, 0, 90},
                 {290, 130, 20, 40}},
        RectCase{"CoinFlippedHalfway", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20}, kOne, {0, 60, 0},
                 {290, 140, 20, 20}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodeTest, RootsCoverTheCanvasWithTheOriginBottomLeft)
{
    EXPECT_TRUE(Near(root.WorldRect(), {0, 0, 1280, 720}));
    Node& centre = root.AddChild("Centre");
    centre.SetSizeDelta({0, 0});
    EXPECT_FLOAT_EQ(centre.WorldCenter().x, 640);
    EXPECT_FLOAT_EQ(centre.WorldCenter().y, 360);
    // The node is not touched after this, so its position has to be worked out again from the new
    // canvas: 1920/2 = 960.
    harness.App().SetCanvasSize({1920, 1080});
    EXPECT_FLOAT_EQ(centre.WorldCenter().x, 960);
}

TEST_F(NodeTest, ChangingAParentMovesItsDescendants)
{
    Node& panel = root.AddChild("Panel");
    Node& child = panel.AddChild("Child");
    Node& grandchild = child.AddChild("Grandchild");
    grandchild.SetSizeDelta({10, 10});
    // Reading the position before the moves would expose a cached transform that is not renewed
    // when an ancestor two levels up changes.
    const Vector2 before = grandchild.WorldCenter();
    panel.SetAnchoredPosition({30, -20});
    EXPECT_FLOAT_EQ(grandchild.WorldCenter().x, before.x + 30);
    EXPECT_FLOAT_EQ(grandchild.WorldCenter().y, before.y - 20);
    panel.SetLocalScale({2, 2, 1});
    // An offset under a parent scaled by 2 counts double in world units: 5 adds 10 to the 30 from
    // the panel's move.
    child.SetAnchoredPosition({5, 0});
    EXPECT_FLOAT_EQ(grandchild.WorldCenter().x, before.x + 30 + 10);
    child.SetSize({50, 60});
    EXPECT_EQ(child.Size(), (Vector2{50, 60}));
}

TEST_F(NodeTest, ContainsWorldPointUsesTheTransformedRect)
{
    Node& bar = root.AddChild("Bar");
    bar.SetSizeDelta({100, 10});
    // Turned about its centre (640, 360), the bar covers x 635 to 645 and y 310 to 410. The second
    // point would be inside only the unturned bar, which spans x 590 to 690.
    bar.SetLocalEulerAngles({0, 0, 90});
    EXPECT_TRUE(bar.ContainsWorldPoint({640, 400}));
    EXPECT_FALSE(bar.ContainsWorldPoint({680, 360}));
    // A transform with zero scale has no inverse, so this case needs its own answer: even the
    // bar's centre is outside.
    bar.SetLocalScale({0, 1, 1});
    EXPECT_FALSE(bar.ContainsWorldPoint({640, 360}));
}

} // namespace
} // namespace Tazmerin::Engine
