/*
 * Checks the tween shortcuts on nodes and on UI components: where they end, how rotation modes
 * choose their path, and what killing or destroying a target does. The pattern is to start one or
 * more tweens, let the harness run simulated seconds, and read the property back. A node and each
 * component on it are separate targets for killing, whereas destroying a node ends the tweens of
 * its components and children too.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/ui/canvas_group.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace Tazmerin::Engine {
namespace {

using Testing::AddRect;

// One row of the shortcut table: start launches the tween, read fetches the property it changes,
// and end is the value expected afterwards. Every property is read as a Vector3 so that one
// comparison serves all rows; two-part values get a z of 0.
struct ShortcutCase {
    std::string name;
    std::function<Tween(Node&)> start;
    std::function<Vector3(const Node&)> read;
    Vector3 end;
};

Vector3 Position(const Node& n) { return {n.AnchoredPosition().x, n.AnchoredPosition().y, 0}; }
Vector3 Scale(const Node& n) { return n.LocalScale(); }
Vector3 Angles(const Node& n) { return n.LocalEulerAngles(); }
Vector3 SizeDelta(const Node& n) { return {n.SizeDelta().x, n.SizeDelta().y, 0}; }
Vector3 World(const Node& n) { return {WorldPosition(n).x, WorldPosition(n).y, 0}; }

class NodeShortcut : public Testing::UiTest, public ::testing::WithParamInterface<ShortcutCase> {};

TEST_P(NodeShortcut, EndsAtItsTarget)
{
    // The parent's offset makes world and anchored positions differ, so the world move passes only
    // if it converts its target into the parent's space.
    Node& parent = AddRect(Root(), "Parent", {200, 100, 400, 400});
    Node& node = AddRect(parent, "Panel", {10, 20, 50, 50});
    GetParam().start(node);
    // Longer than the longest duration in the table, 0.5, so each tween has finished and must no
    // longer be registered for the node.
    harness.Run(0.6);
    const Vector3 value = GetParam().read(node);
    EXPECT_NEAR(value.x, GetParam().end.x, 1e-3f);
    EXPECT_NEAR(value.y, GetParam().end.y, 1e-3f);
    EXPECT_NEAR(value.z, GetParam().end.z, 1e-3f);
    EXPECT_FALSE(Tweens(harness.App()).IsTweening(&node));
}

// Single-axis rows also check that the other axis keeps its starting value, such as y 20 for the
// move along x. The coin flip has to end at -180 and not at the equal angle 180, and the shakes
// must return exactly to where they began, scale 1 and position 10, 20.
INSTANTIATE_TEST_SUITE_P(
    Shortcuts, NodeShortcut,
    ::testing::Values(
        ShortcutCase{"AnchorPos", [](Node& n) { return DOAnchorPos(n, {30, -40}, 0.5f); }, Position, {30, -40, 0}},
        ShortcutCase{"AnchorPosX", [](Node& n) { return DOAnchorPosX(n, 900, 0.5f); }, Position, {900, 20, 0}},
        ShortcutCase{"AnchorPosY", [](Node& n) { return DOAnchorPosY(n, -600, 0.5f); }, Position, {10, -600, 0}},
        ShortcutCase{"Move", [](Node& n) { return DOMove(n, {640, 360}, 0.5f); }, World, {640, 360, 0}},
        ShortcutCase{"SizeDelta", [](Node& n) { return DOSizeDelta(n, {80, 10}, 0.5f); }, SizeDelta, {80, 10, 0}},
        ShortcutCase{"ScaleUniform", [](Node& n) { return DOScale(n, 3.0f, 0.5f).SetEase(Ease::OutBounce); }, Scale,
                     {3, 3, 3}},
        ShortcutCase{"ScaleVector", [](Node& n) { return DOScale(n, Vector3{0.5f, 2, 1}, 0.5f); }, Scale, {0.5f, 2, 1}},
        ShortcutCase{"ScaleX", [](Node& n) { return DOScaleX(n, 0.0f, 0.5f); }, Scale, {0, 1, 1}},
        ShortcutCase{"ScaleY", [](Node& n) { return DOScaleY(n, 1.5f, 0.5f).SetEase(Ease::InBounce); }, Scale,
                     {1, 1.5f, 1}},
        ShortcutCase{"CoinFlip", [](Node& n) { return DORotate(n, {0, -180, 0}, 0.5f); }, Angles, {0, -180, 0}},
        ShortcutCase{"RotateZ", [](Node& n) { return DORotate(n, {0, 0, 120}, 0.25f).SetEase(Ease::OutFlash); },
                     Angles, {0, 0, 120}},
        ShortcutCase{"ShakeScaleComesBack", [](Node& n) { return DOShakeScale(n, 0.5f, 1.0f, 10, 90); }, Scale,
                     {1, 1, 1}},
        ShortcutCase{"ShakeAnchorPosComesBack", [](Node& n) { return DOShakeAnchorPos(n, 0.5f, 30.0f); }, Position,
                     {10, 20, 0}}),
    [](const auto& info) { return info.param.name; });

class RotationModes : public Testing::UiTest {
protected:
    Node& arrow = AddRect(Root(), "Arrow", {0, 0, 10, 10});
};

TEST_F(RotationModes, FastTurnsTheShorterWay)
{
    arrow.SetLocalEulerAngles({0, 0, 350});
    DORotate(arrow, {0, 0, 10}, 1.0f).SetEase(Ease::Linear);
    harness.Run(0.5);
    // From 350 the short way to 10 is 20 degrees up through 360, so halfway the arrow is there,
    // which fmod maps to 0. The long way down would be at 180.
    EXPECT_NEAR(std::fmod(arrow.LocalEulerAngles().z, 360.0f), 0.0f, 0.5f);
}

TEST_F(RotationModes, FastBeyond360GoesThroughEveryDegree)
{
    // An angle of 720 faces the same way as 0, so a turn by the shorter way would not move at all.
    // This mode passes 360 at half time; the tolerance of 6 degrees is what the arrow covers in
    // 1/120 of a second.
    DORotate(arrow, {0, 0, 720}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    harness.Run(0.5);
    EXPECT_NEAR(arrow.LocalEulerAngles().z, 360.0f, 6.0f);
}

TEST_F(RotationModes, AnEndlessSpinContinuesFromWhereEachTurnEnded)
{
    // 100 degrees a second, as the rotating lights behind rewards turn.
    arrow.SetLocalEulerAngles({0, 0, 30});
    // Each incremental loop starts from the end of the one before. In 9 seconds that is 2.5 turns,
    // or 900 degrees on top of the initial 30; loops that started over would show 210 instead.
    DORotate(arrow, {0, 0, 360}, 3.6f, RotateMode::LocalAxisAdd).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
    harness.SetStep(0.1);
    harness.Run(9.0);
    EXPECT_NEAR(arrow.LocalEulerAngles().z, 30.0f + 900.0f, 0.5f);
}

class ComponentShortcuts : public Testing::UiTest {};

TEST_F(ComponentShortcuts, FadesColoursAndFillsEndAtTheirTargets)
{
    Node& node = AddRect(Root(), "Card", {0, 0, 100, 100});
    CanvasGroup& group = node.AddComponent<CanvasGroup>();
    Image& image = AddImage(node, "Fill", {0, 0, 100, 100});
    Text& label = AddRect(node, "Label", {0, 0, 100, 30}).AddComponent<Text>();

    group.DOFade(0.0f, 0.2f);
    image.DOFillAmount(0.25f, 0.3f);
    image.DOColor({0, 0, 0, 0}, 0.3f);
    label.DOFade(0.5f, 0.3f);
    // Outlasts the longest tween, and the fill and the colour of the same image run side by side
    // without replacing each other.
    harness.Run(0.5);

    EXPECT_FLOAT_EQ(group.Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(image.FillAmount(), 0.25f);
    EXPECT_EQ(image.Color(), (Color{0, 0, 0, 0}));
    EXPECT_FLOAT_EQ(label.Color().a, 0.5f);

    // The second round starts from where the first one ended, so the image comes back from an
    // alpha of 0.
    label.DOColor({1, 0, 0, 1}, 0.1f);
    image.DOFade(1.0f, 0.1f);
    harness.Run(0.2);
    EXPECT_EQ(label.Color(), (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(image.Color().a, 1.0f);
}

TEST_F(ComponentShortcuts, DOKillStopsOnlyThatTarget)
{
    Node& a = AddRect(Root(), "A", {0, 0, 10, 10});
    Node& b = AddRect(Root(), "B", {0, 0, 10, 10});
    CanvasGroup& group = a.AddComponent<CanvasGroup>();
    DOAnchorPosX(a, 100, 1.0f);
    DOAnchorPosX(b, 100, 1.0f);
    group.DOFade(0.0f, 1.0f);
    harness.Run(0.2);
    // The group sits on this node but is a target of its own, so one tween is counted and the fade
    // keeps running until the next line.
    EXPECT_EQ(DOKill(a), 1);
    // Passing true jumps to the end value before killing, whereas the plain kill above leaves the
    // position wherever it was.
    EXPECT_EQ(DOKill(group, true), 1);
    EXPECT_FLOAT_EQ(group.Alpha(), 0.0f); // completed
    const float stopped = a.AnchoredPosition().x;
    harness.Run(1.0);
    EXPECT_FLOAT_EQ(a.AnchoredPosition().x, stopped);
    EXPECT_FLOAT_EQ(b.AnchoredPosition().x, 100.0f);
}

TEST_F(ComponentShortcuts, DestroyingANodeMidTweenKillsItsTweens)
{
    Node& card = AddRect(Root(), "Card", {0, 0, 100, 100});
    CanvasGroup& group = card.AddComponent<CanvasGroup>();
    Node& child = AddRect(card, "Heart", {0, 0, 10, 10});
    Image& heart = child.AddComponent<Image>();
    bool completed = false;
    // The tweens that follow cover the card, its child, a component on each, and a sequence with a
    // nested tween, so destroying the card has to reach all these kinds of target.
    DOAnchorPos(card, {0, -600}, 1.0f).OnComplete([&] { completed = true; });
    DOShakeScale(child, 1.0f);
    group.DOFade(0.0f, 1.0f);
    heart.DOColor({1, 0, 0, 1}, 1.0f);
    Sequence sequence = DOSequence(child).Append(DOScale(child, 0.0f, 0.5f)).AppendInterval(0.5f);
    harness.Run(0.3);

    harness.App().Destroy(card);
    harness.RunFrames(1);
    EXPECT_EQ(Tweens(harness.App()).Count(), 0u);
    harness.Run(1.0); // under ASan: nothing touches the freed nodes
    // Killing by destruction doesn't count as completing, so the callback must not fire.
    EXPECT_FALSE(completed);
    // The handle outlives the sequence it refers to and can still be asked about it.
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(ComponentShortcuts, WorldPositionSurvivesAChangeOfParent)
{
    Node& row = AddRect(Root(), "Row", {300, 200, 400, 50});
    // The scale makes the coin's offset inside the row count double in the world, so copying its
    // anchored position to the new parent would move it.
    row.SetLocalScale({2, 2, 1});
    Node& coin = AddRect(row, "Coin", {40, 10, 20, 20});
    const Vector2 before = WorldPosition(coin);
    SetParentKeepingPosition(coin, Root());
    EXPECT_NEAR(WorldPosition(coin).x, before.x, 1e-3f);
    EXPECT_NEAR(WorldPosition(coin).y, before.y, 1e-3f);
}

} // namespace
} // namespace Tazmerin::Engine
