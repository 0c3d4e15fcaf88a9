// The radial layout container's angles and child sizes, and the wheel line's quadrilateral.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/node.h"
#include "engine/headless/harness.h"
#include "engine/ui/layout_element.h"
#include "match/radial_layout.h"
#include "match/ui_line_renderer.h"

namespace Tazmerin::Testing {
namespace {

using Engine::Vector2;
using Tovik::UI::RadialLayout;

// One run of the angle test: the settings go into a fresh layout, and the positions it computes
// are read back as degrees.
struct RadialCase {
    const char* name;
    int elements;
    float minAngle;
    float maxAngle;
    float startAngle;
    bool clockwise;
    // Expected angle of each child in child order, within 0..360 as AngleOf returns it. Its length
    // must equal elements, because the child count is compared with it.
    std::vector<float> angles;
};

class RadialLayoutAngles : public ::testing::TestWithParam<RadialCase> {
protected:
    Engine::Headless::Harness harness;
};

// The angle of an element's place around the container's middle, 0..360.
float AngleOf(const Engine::Node& element)
{
    const Vector2 at = element.AnchoredPosition();
    // atan2 takes y before x and answers in -180..180, so straight down comes out as -90.
    const float degrees = std::atan2(at.y, at.x) / Engine::kDegreesToRadians;
    // fmod keeps the sign of its input, so 360 is added first: -90 becomes 270, while 180 becomes
    // 540 and then 180 again.
    return std::fmod(degrees + 360.0f, 360.0f);
}

TEST_P(RadialLayoutAngles, PlacesTheElementsOnTheCircle)
{
    const RadialCase& c = GetParam();
    RadialLayout* layout = nullptr;
    harness.Build([&](Engine::Node& root) {
        Engine::Node& container = root.AddChild("Radial");
        for (int i = 0; i < c.elements; ++i) {
            container.AddChild("Element " + std::to_string(i)).SetSizeDelta({30.0f, 20.0f});
        }
        layout = &container.AddComponent<RadialLayout>();
        layout->SetRadius(100.0f);
        layout->SetMinAngle(c.minAngle);
        layout->SetMaxAngle(c.maxAngle);
        layout->SetStartAngle(c.startAngle);
        layout->SetClockwise(c.clockwise);
    });
    // The setters leave the children in place while custom rebuild is off, so the computation is
    // asked for once all settings are in.
    layout->CalculateRadial();

    Engine::Node& container = layout->GetNode();
    // The container was given no size; the layout makes it twice the radius of 100 on both axes.
    EXPECT_EQ(container.Size(), (Vector2{200.0f, 200.0f}));
    ASSERT_EQ(container.ChildCount(), c.angles.size());
    for (std::size_t k = 0; k < c.angles.size(); ++k) {
        const Engine::Node& element = container.Child(k);
        EXPECT_NEAR(AngleOf(element), c.angles[k], 0.01f) << "element " << k;
        // AngleOf ignores distance, so the radius needs its own check.
        EXPECT_NEAR(element.AnchoredPosition().Length(), 100.0f, 0.01f);
        EXPECT_EQ(element.SizeDelta(), (Vector2{30.0f, 20.0f}));
    }
}

// Four elements over 360 degrees stand 90 apart. The 45 to 315 case steps by 75, not by the 90
// that 270 / 3 would give, so it pins the step where the minimum is not zero. Clockwise subtracts
// the step: 90, 0, -90, -180, and AngleOf reads the last two as 270 and 180.
INSTANTIATE_TEST_SUITE_P(
    Cases, RadialLayoutAngles,
    ::testing::Values(RadialCase{"FourByDefault", 4, 0, 360, 0, false, {0, 90, 180, 270}},
                      RadialCase{"ThreeBetween45And315", 3, 45, 315, 0, false, {45, 120, 195}},
                      RadialCase{"OneAtTheStart", 1, 0, 360, 30, false, {30}},
                      RadialCase{"ClockwiseFromTheTop", 4, 0, 360, 90, true, {90, 0, 270, 180}},
                      RadialCase{"SixFromAStart", 6, 0, 360, 15, false, {15, 75, 135, 195, 255, 315}}),
    [](const auto& info) { return std::string(info.param.name); });

class RadialLayoutChildren : public ::testing::Test {
protected:
    // Leaves the layout uncomputed, so a test can still change settings or children before it
    // calls CalculateRadial. The returned node is used after Build has ended and relies on the
    // harness staying alive.
    Engine::Node& Container(int elements)
    {
        Engine::Node* container = nullptr;
        harness.Build([&](Engine::Node& root) {
            container = &root.AddChild("Radial");
            for (int i = 0; i < elements; ++i) {
                container->AddChild("Element " + std::to_string(i)).SetSizeDelta({30.0f, 20.0f});
            }
            container->AddComponent<RadialLayout>().SetRadius(50.0f);
        });
        return *container;
    }
    Engine::Headless::Harness harness;
};

// Two of the four children count, so the step is 360 / 2 = 180 and child 3 takes the second place.
// Counting all four would put it at 270.
TEST_F(RadialLayoutChildren, InactiveAndIgnoredChildrenTakeNoPlace)
{
    Engine::Node& container = Container(4);
    container.Child(1).SetActive(false);
    container.Child(2).AddComponent<Engine::LayoutElement>().SetIgnoreLayout(true);
    container.GetComponent<RadialLayout>()->CalculateRadial();

    EXPECT_NEAR(AngleOf(container.Child(0)), 0.0f, 0.01f);
    EXPECT_NEAR(AngleOf(container.Child(3)), 180.0f, 0.01f);
}

TEST_F(RadialLayoutChildren, OneWidenedElementGetsTheWholeWidthAngle)
{
    Engine::Node& container = Container(1);
    auto& layout = *container.GetComponent<RadialLayout>();
    layout.SetExpandChildWidth(true);
    layout.SetMaxWidthFactor(40.0f);
    layout.CalculateRadial();

    EXPECT_NEAR(AngleOf(container.Child(0)), 0.0f, 0.01f);
    EXPECT_FLOAT_EQ(container.Child(0).SizeDelta().x, 40.0f);
    // Dividing by the count less one would give 360 / 0 here, and infinity times index 0 is NaN.
    EXPECT_FALSE(std::isnan(container.Child(0).AnchoredPosition().x));
}

TEST_F(RadialLayoutChildren, WidthsAndHeightsFollowTheirFactors)
{
    Engine::Node& container = Container(4);
    auto& layout = *container.GetComponent<RadialLayout>();
    layout.SetExpandChildWidth(true);
    layout.SetChildWidthFactor(0.5f);
    layout.SetExpandChildHeight(true);
    layout.SetChildHeightFromRadius(true);
    layout.SetChildHeight(200.0f);
    layout.CalculateRadial();

    // A step of 90 degrees, half of it; 50 × 0.0025 × 200 tall.
    EXPECT_EQ(container.Child(2).SizeDelta(), (Vector2{45.0f, 25.0f}));

    // The width now scales with the radius too: 0.5 × 90 × 50 × 0.01 = 22.5, half the earlier 45.
    // At a radius of 100 both modes would agree.
    layout.SetChildWidthFromRadius(true);
    layout.CalculateRadial();
    EXPECT_FLOAT_EQ(container.Child(2).SizeDelta().x, 0.5f * 90.0f * 50.0f * 0.01f);
}

TEST_F(RadialLayoutChildren, ElementsTurnWithTheirAngleOnlyWhenAsked)
{
    Engine::Node& container = Container(4);
    auto& layout = *container.GetComponent<RadialLayout>();
    layout.SetStartElementAngle(10.0f);
    layout.CalculateRadial();
    EXPECT_FLOAT_EQ(container.Child(1).LocalEulerAngles().z, 10.0f);

    layout.SetRotateElements(true);
    layout.CalculateRadial();
    // The start angle of 10 plus the element's own place at 90 degrees.
    EXPECT_FLOAT_EQ(container.Child(1).LocalEulerAngles().z, 100.0f);
}

TEST_F(RadialLayoutChildren, ASettingRecomputesTheLayoutOnlyWithCustomRebuild)
{
    Engine::Node& container = Container(4);
    auto& layout = *container.GetComponent<RadialLayout>();
    layout.CalculateRadial();

    layout.SetStartAngle(45.0f);
    EXPECT_NEAR(AngleOf(container.Child(0)), 0.0f, 0.01f);

    layout.SetCustomRebuild(true);
    // 30 differs from the earlier 45, so the check can tell this setter's own recomputation from
    // one made by SetCustomRebuild.
    layout.SetStartAngle(30.0f);
    EXPECT_NEAR(AngleOf(container.Child(0)), 30.0f, 0.01f);
}

// The line as the draw list sees it: its mesh through a graphic that exposes it.
class LineMesh : public ::testing::Test {
protected:
    UILineRenderer& Line(Vector2 start, Vector2 end, float thickness)
    {
        UILineRenderer* line = nullptr;
        harness.Build([&](Engine::Node& root) {
            Engine::Node& node = root.AddChild("Line");
            node.SetSizeDelta({0.0f, 0.0f});
            line = &node.AddComponent<UILineRenderer>();
            // The points are set before the mesh is first read, so no Redraw is needed here;
            // changing them after that needs one.
            line->startPoint = start;
            line->endPoint = end;
            line->lineThickness = thickness;
        });
        return *line;
    }
    Engine::Headless::Harness harness;
};

TEST_F(LineMesh, IsAQuadrilateralTwiceTheThicknessWide)
{
    const auto& mesh = Line({0.0f, 0.0f}, {10.0f, 0.0f}, 2.0f).Mesh();

    ASSERT_EQ(mesh.Vertices().size(), 4u);
    // Both ends move by the full thickness to each side, so a thickness of 2 gives a width of 4.
    // The corners run around the outline, which lets the two triangles share the diagonal from 0
    // to 2.
    const std::vector<Vector2> corners{{0.0f, -2.0f}, {0.0f, 2.0f}, {10.0f, 2.0f}, {10.0f, -2.0f}};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        EXPECT_NEAR(mesh.Vertices()[i].position.x, corners[i].x, 1e-5f) << "corner " << i + 1;
        EXPECT_NEAR(mesh.Vertices()[i].position.y, corners[i].y, 1e-5f) << "corner " << i + 1;
    }
    EXPECT_EQ(mesh.Indices(), (std::vector<std::uint32_t>{0, 1, 2, 2, 3, 0}));
}

// Equal points give no direction, and dividing by their distance of zero would put NaN into the
// corners. They must all stay on the point instead.
TEST_F(LineMesh, ALineOfNoLengthHasNoWidthAndTakesNoPointer)
{
    UILineRenderer& line = Line({5.0f, 5.0f}, {5.0f, 5.0f}, 3.0f);
    for (const auto& vertex : line.Mesh().Vertices()) {
        EXPECT_EQ(vertex.position, (Vector2{5.0f, 5.0f}));
    }
    EXPECT_FALSE(line.RaycastTarget());
    EXPECT_FALSE(line.Raycast(line.GetNode().WorldCenter()));
}

TEST_F(LineMesh, ARedrawFollowsNewPoints)
{
    UILineRenderer& line = Line({0.0f, 0.0f}, {0.0f, 10.0f}, 1.0f);
    ASSERT_NEAR(line.Mesh().Vertices()[0].position.x, 1.0f, 1e-5f);

    // The first corner lies to the right of the line's direction, so turning the line from up to
    // down moves it from x = 1 to x = -1.
    line.endPoint = {0.0f, -10.0f};
    line.Redraw();

    EXPECT_NEAR(line.Mesh().Vertices()[0].position.x, -1.0f, 1e-5f);
}

} // namespace
} // namespace Tazmerin::Testing
