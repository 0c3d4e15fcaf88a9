/*
 * Builds small node trees, draws them through the UI fixture and inspects the resulting draw list,
 * without looking at pixels. A draw list holds commands in painting order; a triangle command
 * names a range of indices, which lead to vertices with position, texture coordinates and colour,
 * while text and clip commands carry their own colour or rectangle. CoverageOf reduces a command
 * to area and bounds for the fill tests, and QuadColors reduces a whole frame to one colour per
 * image for the order test. Positions have y pointing up, so the top of a rect has the larger y.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/mesh_graphic.h"
#include "engine/ui/text.h"
#include "test_media.h"
#include "ui_fixture.h"

namespace Tazmerin::Engine {
namespace {

using Testing::AddRect;

// The triangles of one draw command, summed up.
struct Coverage {
    // Overlapping triangles count twice, so a fill that draws part of itself again shows up as too
    // large an area.
    float area = 0.0f;
    Rect bounds;
};

// Expects a triangle command, whose index count is a multiple of 3. Without indices the bounds
// come out inverted, with a negative width and height, so callers deal with empty output first.
Coverage CoverageOf(const DrawList& list, const DrawCommand& command)
{
    Coverage coverage;
    // The extremes start the wrong way round so that the first vertex replaces all four.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (std::uint32_t i = 0; i < command.indexCount; i += 3) {
        const Vector2 a = list.Vertices()[list.Indices()[command.firstIndex + i]].position;
        const Vector2 b = list.Vertices()[list.Indices()[command.firstIndex + i + 1]].position;
        const Vector2 c = list.Vertices()[list.Indices()[command.firstIndex + i + 2]].position;
        // Half the cross product of two edges. The absolute value makes the winding irrelevant:
        // (0,0), (30,0), (0,100) gives 3000 / 2 = 1500 in either order, and two such triangles
        // make a 30 by 100 strip.
        coverage.area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
        for (const Vector2& p : {a, b, c}) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
    }
    coverage.bounds = {minX, minY, maxX - minX, maxY - minY};
    return coverage;
}

struct FillCase {
    // Becomes part of the test name, so it must be unique and free of spaces and punctuation.
    std::string name;
    FillMethod method;
    FillOrigin origin;
    bool clockwise;
    float amount;
    // In square units of the canvas. 0 means that no draw command may be produced at all, and the
    // bounds are then ignored.
    float area;
    Rect bounds;
};

class ImageFill : public Testing::UiTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(ImageFill, CoversItsShareOfTheRect)
{
    // The rect has an area of 10000, so the expected area is the fill amount times 10000. For
    // radial fills of a square this holds at multiples of an eighth, where the edge of the fill
    // meets a corner or the middle of a side.
    Image& image = AddImage(Root(), "Timer", {0, 0, 100, 100});
    image.SetType(ImageType::Filled);
    image.SetFillMethod(GetParam().method);
    image.SetFillOrigin(GetParam().origin);
    image.SetFillClockwise(GetParam().clockwise);
    image.SetFillAmount(GetParam().amount);

    const DrawList& list = ui.Draw();
    // The table holds a literal 0 here, so the exact comparison is sound. Returning early also
    // keeps the empty list away from the index below.
    if (GetParam().area == 0.0f) {
        EXPECT_TRUE(list.Commands().empty());
        return;
    }
    ASSERT_EQ(list.Commands().size(), 1u);
    const Coverage coverage = CoverageOf(list, list.Commands()[0]);
    // Area and bounds are checked together because neither is enough: the same quarter on the
    // wrong side has the right area, and a wrong shape can have the right bounds.
    EXPECT_NEAR(coverage.area, GetParam().area, 0.05f);
    EXPECT_NEAR(coverage.bounds.x, GetParam().bounds.x, 0.01f);
    EXPECT_NEAR(coverage.bounds.y, GetParam().bounds.y, 0.01f);
    EXPECT_NEAR(coverage.bounds.width, GetParam().bounds.width, 0.01f);
    EXPECT_NEAR(coverage.bounds.height, GetParam().bounds.height, 0.01f);
}

// The radial rows sweep around the centre (50, 50). An eighth clockwise from the top is the
// triangle (50,50), (50,100), (100,100) with area 50 * 50 / 2 = 1250, and its bounds are the whole
// upper right quarter. Seven eighths still touch all four corners, so the bounds are the full rect
// although 1250 is missing.
INSTANTIATE_TEST_SUITE_P(
    Fills, ImageFill,
    ::testing::Values(
        FillCase{"HorizontalFromLeft", FillMethod::Horizontal, FillOrigin::Left, true, 0.3f, 3000, {0, 0, 30, 100}},
        FillCase{"HorizontalFromRight", FillMethod::Horizontal, FillOrigin::Right, true, 0.3f, 3000, {70, 0, 30, 100}},
        FillCase{"VerticalFromBottom", FillMethod::Vertical, FillOrigin::Bottom, true, 0.5f, 5000, {0, 0, 100, 50}},
        FillCase{"VerticalFromTop", FillMethod::Vertical, FillOrigin::Top, true, 0.25f, 2500, {0, 75, 100, 25}},
        FillCase{"RadialEighthFromTop", FillMethod::Radial360, FillOrigin::Top, true, 0.125f, 1250, {50, 50, 50, 50}},
        FillCase{"RadialQuarterFromTop", FillMethod::Radial360, FillOrigin::Top, true, 0.25f, 2500, {50, 50, 50, 50}},
        FillCase{"RadialQuarterAnticlockwise", FillMethod::Radial360, FillOrigin::Top, false, 0.25f, 2500,
                 {0, 50, 50, 50}},
        FillCase{"RadialHalfFromLeft", FillMethod::Radial360, FillOrigin::Left, false, 0.5f, 5000, {0, 0, 100, 50}},
        FillCase{"RadialSevenEighths", FillMethod::Radial360, FillOrigin::Bottom, true, 0.875f, 8750, {0, 0, 100, 100}},
        FillCase{"Full", FillMethod::Radial360, FillOrigin::Top, true, 1.0f, 10000, {0, 0, 100, 100}},
        FillCase{"Empty", FillMethod::Radial360, FillOrigin::Top, true, 0.0f, 0, {}}),
    [](const auto& info) { return info.param.name; });

class CanvasTest : public Testing::UiTest {
protected:
    std::vector<Color> QuadColors()
    {
        const DrawList& list = ui.Draw();
        std::vector<Color> colors;
        for (const DrawCommand& command : list.Commands()) {
            if (command.kind == DrawKind::Triangles) {
                // Six indices make one quad, and the first vertex stands for all of it. Stepping
                // inside the command matters because several images can share one. This holds only
                // while the triangle commands consist of plain quads.
                for (std::uint32_t i = 0; i < command.indexCount; i += 6) {
                    colors.push_back(list.Vertices()[list.Indices()[command.firstIndex + i]].color);
                }
            }
        }
        return colors;
    }
};

// A radial fill's texture coordinates stay inside the picture at every amount of a drain, from
// every origin and both ways round: a renderer may refuse (and drop) geometry whose coordinates
// leave 0..1 by as little as a rounding step.
TEST_F(CanvasTest, RadialTextureCoordinatesStayInsideThePictureAtEveryAmount)
{
    Image& image = AddImage(Root(), "Timer", {520, 284, 240, 240});
    image.SetType(ImageType::Filled);
    image.SetFillMethod(FillMethod::Radial360);
    for (const FillOrigin origin : {FillOrigin::Top, FillOrigin::Left, FillOrigin::Bottom, FillOrigin::Right}) {
        for (const bool clockwise : {false, true}) {
            image.SetFillOrigin(origin);
            image.SetFillClockwise(clockwise);
            // Steps 1 to 399 give amounts from 0.9975 down to 0.0025. Full and empty are left out,
            // so every frame contains a partial fill.
            for (int step = 1; step < 400; ++step) {
                const float amount = 1.0f - static_cast<float>(step) / 400.0f;
                image.SetFillAmount(amount);
                const DrawList& list = ui.Draw();
                for (const DrawVertex& vertex : list.Vertices()) {
                    // No tolerance, since the limits themselves are what counts; a NaN fails as
                    // well, because every comparison with it is false. ASSERT stops at the first
                    // bad vertex instead of reporting thousands.
                    ASSERT_TRUE(vertex.uv.x >= 0.0f && vertex.uv.x <= 1.0f && vertex.uv.y >= 0.0f && vertex.uv.y <= 1.0f)
                        << "uv (" << vertex.uv.x << ", " << vertex.uv.y << ") at amount " << amount << ", origin "
                        << static_cast<int>(origin) << (clockwise ? ", clockwise" : ", anticlockwise");
                }
            }
        }
    }
}

TEST_F(CanvasTest, ParentsDrawUnderChildrenAndTheSceneUnderThePersistentRoot)
{
    // Added first but expected last: the order comes from which root a node is under, not from
    // when it was created.
    AddImage(harness.App().PersistentRoot(), "Overlay", {0, 0, 10, 10}).SetColor(Color::FromHex(0x0000FF));
    Image& panel = AddImage(Root(), "Panel", {0, 0, 10, 10});
    panel.SetColor(Color::FromHex(0xFF0000));
    AddImage(panel.GetNode(), "Child", {0, 0, 10, 10}).SetColor(Color::FromHex(0x00FF00));
    AddImage(Root(), "Hidden", {0, 0, 10, 10}).GetNode().SetActive(false);
    // A scale of 0 in x leaves no width to draw. If this or the inactive image produced a quad,
    // the list below would have a fourth colour.
    AddImage(Root(), "Flat", {0, 0, 10, 10}).GetNode().SetLocalScale({0, 1, 1});

    EXPECT_EQ(QuadColors(), (std::vector<Color>{Color::FromHex(0xFF0000), Color::FromHex(0x00FF00),
                                                Color::FromHex(0x0000FF)}));
}

TEST_F(CanvasTest, GroupAlphasMultiplyIntoEveryColourBelow)
{
    Node& outer = AddRect(Root(), "Outer", {0, 0, 100, 100});
    outer.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    Node& inner = AddRect(outer, "Inner", {0, 0, 100, 100});
    inner.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    AddImage(inner, "Icon", {0, 0, 10, 10}).SetColor(Color::White().WithAlpha(0.8f));
    Text& label = AddRect(inner, "Label", {0, 0, 100, 30}).AddComponent<Text>();
    label.SetText("hi");

    const DrawList& list = ui.Draw();
    ASSERT_EQ(list.Commands().size(), 2u);
    // An image carries its alpha in the vertices: 0.5 * 0.5 * 0.8 = 0.2. Text carries it in the
    // command, where the label's own alpha of 1 leaves 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(list.Vertices()[0].color.a, 0.2f);
    EXPECT_EQ(list.Commands()[1].kind, DrawKind::Text);
    EXPECT_FLOAT_EQ(list.Commands()[1].color.a, 0.25f);
}

TEST_F(CanvasTest, AFullyTransparentGroupDrawsNothing)
{
    Node& popup = AddRect(Root(), "Popup", {0, 0, 100, 100});
    popup.AddComponent<CanvasGroup>().SetAlpha(0.0f);
    AddImage(popup, "Panel", {0, 0, 10, 10});
    // The group must produce no commands at all, not quads with an alpha of 0.
    EXPECT_TRUE(ui.Draw().Commands().empty());
}

TEST_F(CanvasTest, AMaskClipsItsChildrenToItsRect)
{
    Image& viewport = AddImage(Root(), "Viewport", {100, 50, 200, 300});
    Mask& mask = viewport.GetNode().AddComponent<Mask>();
    // The row is 500 wide in a viewport of 200. Its geometry is still emitted, and the clip
    // command around it is what limits it.
    AddImage(viewport.GetNode(), "Row", {0, 0, 500, 20});
    AddImage(Root(), "After", {0, 0, 10, 10});

    std::vector<DrawKind> kinds;
    for (const DrawCommand& command : ui.Draw().Commands()) {
        kinds.push_back(command.kind);
    }
    // The viewport's image, the clip, the row, the end of the clip, the image after it (the
    // last two images share a command: nothing lies between them once the clip is popped).
    EXPECT_EQ(kinds, (std::vector<DrawKind>{DrawKind::Triangles, DrawKind::PushClip, DrawKind::Triangles,
                                            DrawKind::PopClip, DrawKind::Triangles}));
    EXPECT_EQ(ui.Draw().Commands()[1].clip, (Rect{100, 50, 200, 300}));

    // Hiding the mask's own image must not switch off the clipping, so the clip now comes first in
    // the list.
    mask.SetShowMaskGraphic(false);
    EXPECT_EQ(ui.Draw().Commands()[0].kind, DrawKind::PushClip);
}

// A triangle in local space, as a subclass of the custom-geometry hook supplies it.
class Wedge final : public MeshGraphic {
public:
    // Counts how often the mesh is asked for, which is how the test tells a kept mesh from a
    // rebuilt one.
    int populated = 0;

protected:
    void PopulateMesh(MeshBuilder& mesh) override
    {
        ++populated;
        const auto a = mesh.AddVertex({0, 0});
        // The vertex colour is multiplied by the graphic's tint: white at half alpha times opaque
        // red gives {1, 0, 0, 0.5}.
        const auto b = mesh.AddVertex({10, 0}, Color::White().WithAlpha(0.5f));
        const auto c = mesh.AddVertex({0, 10});
        mesh.AddTriangle(a, b, c);
        mesh.AddTriangle(a, b, 99); // refused: no such vertex
    }
};

TEST_F(CanvasTest, CustomGeometryIsTransformedTintedAndKeptUntilDirty)
{
    Node& node = AddRect(Root(), "Line", {100, 100, 50, 50});
    // With the pivot in the lower left corner, local (0, 0) lies at (100, 100) and scaling grows
    // away from there. The second vertex lands at 100 + 10 * 2 = 120.
    node.SetPivot({0, 0});
    node.SetLocalScale({2, 2, 1});
    Wedge& wedge = node.AddComponent<Wedge>();
    wedge.SetColor(Color::FromHex(0xFF0000));

    const DrawList& list = ui.Draw();
    ASSERT_EQ(list.Commands().size(), 1u);
    // Three indices mean that the triangle with the bad index was dropped whole, with none of its
    // corners left behind.
    EXPECT_EQ(list.Commands()[0].indexCount, 3u);
    EXPECT_EQ(list.Vertices()[1].position, (Vector2{120, 100}));
    EXPECT_EQ(list.Vertices()[1].color, (Color{1, 0, 0, 0.5f}));

    // Nothing has changed since the last frame, so the stored mesh is drawn again and the count
    // stays at 1 until the mesh is marked dirty.
    ui.Draw();
    EXPECT_EQ(wedge.populated, 1);
    wedge.SetVerticesDirty();
    ui.Draw();
    EXPECT_EQ(wedge.populated, 2);
}

TEST_F(CanvasTest, PreserveAspectCentresTheSprite)
{
    const std::string png = Testing::PngStart(200, 100); // a 2:1 picture
    auto sprite = Sprite::FromPngData("wide", std::vector<unsigned char>(png.begin(), png.end())).Value;
    // ASSERT, because the rest of the test relies on the sprite having been decoded.
    ASSERT_NE(sprite, nullptr);
    Image& image = AddImage(Root(), "Picture", {0, 0, 100, 100});
    image.SetSprite(sprite);
    EXPECT_EQ(image.DrawnRect(), (Rect{0, 0, 100, 100}));
    image.SetPreserveAspect(true);
    // At a width of 100 a 2:1 picture is 50 high; the 50 left over is split evenly, which puts its
    // lower edge at 25.
    EXPECT_EQ(image.DrawnRect(), (Rect{0, 25, 100, 50}));
    EXPECT_EQ(ui.Draw().Commands()[0].sprite, sprite.get());

    // Takes the size from the picture, 200 by 100, and replaces the node's own 100 by 100.
    image.SetNativeSize();
    EXPECT_EQ(image.GetNode().Size(), (Vector2{200, 100}));
}

} // namespace
} // namespace Tazmerin::Engine
