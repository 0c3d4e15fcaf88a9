// The canvas fits the window whatever its shape or pixel density, and window points, pixels
// and canvas coordinates convert both ways.
#include <gtest/gtest.h>

#include "engine/sdl/canvas_transform.h"

namespace Tazmerin::Engine::Sdl {
namespace {

struct FitCase {
    Vector2 pixels;
    Vector2 points;
    float scale;
    PixelRect canvas; // where the canvas lands, in pixels
};

class CanvasFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(CanvasFit, ScalesUniformlyAndCentres)
{
    const CanvasTransform transform({1280, 720}, GetParam().pixels, GetParam().points);
    EXPECT_FLOAT_EQ(transform.Scale(), GetParam().scale);
    EXPECT_EQ(transform.CanvasPixels(), GetParam().canvas);

    // The canvas's corners (y up) sit at the pixel rectangle's corners (y down).
    const Vector2 topLeft = transform.PixelFromCanvas({0, 720});
    EXPECT_NEAR(topLeft.x, GetParam().canvas.x, 0.5f);
    EXPECT_NEAR(topLeft.y, GetParam().canvas.y, 0.5f);
    const Vector2 origin = transform.PixelFromCanvas({0, 0});
    EXPECT_NEAR(origin.y, GetParam().canvas.y + GetParam().canvas.height, 0.5f);

    for (const Vector2 point : {Vector2{0, 0}, Vector2{640, 360}, Vector2{1280, 720}, Vector2{17.5f, 700}}) {
        const Vector2 back = transform.CanvasFromWindow(transform.WindowFromCanvas(point));
        EXPECT_NEAR(back.x, point.x, 1e-3f);
        EXPECT_NEAR(back.y, point.y, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, CanvasFit, ::testing::Values(
    FitCase{{1280, 720}, {1280, 720}, 1.0f, {0, 0, 1280, 720}},
    FitCase{{1600, 900}, {1600, 900}, 1.25f, {0, 0, 1600, 900}},
    FitCase{{2560, 1440}, {1280, 720}, 2.0f, {0, 0, 2560, 1440}},       // high DPI: two pixels a point
    FitCase{{1000, 1000}, {1000, 1000}, 0.78125f, {0, 219, 1000, 562}}, // bars above and below
    FitCase{{1920, 720}, {1920, 720}, 1.0f, {320, 0, 1280, 720}}));     // bars left and right

TEST(CanvasTransform, MousePointsOnAHighDpiWindowLandOnTheCanvas)
{
    const CanvasTransform transform({1280, 720}, {2560, 1440}, {1280, 720});
    EXPECT_EQ(transform.CanvasFromWindow({0, 0}), (Vector2{0, 720}));
    EXPECT_EQ(transform.CanvasFromWindow({640, 360}), (Vector2{640, 360}));
    EXPECT_EQ(transform.CanvasFromWindow({1280, 720}), (Vector2{1280, 0}));
}

TEST(CanvasTransform, ClipRectanglesBecomeWholePixelsAndIntersect)
{
    const CanvasTransform transform({1280, 720}, {1600, 900}, {1600, 900});
    // canvas (100, 200) 400x100 is, y down, from 100*1.25 across and (720-300)*1.25 down
    EXPECT_EQ(transform.PixelRectFromCanvas({100, 200, 400, 100}), (PixelRect{125, 525, 500, 125}));
    const PixelRect a{0, 0, 100, 100};
    EXPECT_EQ(a.Intersect({50, 60, 100, 100}), (PixelRect{50, 60, 50, 40}));
    EXPECT_TRUE(a.Intersect({200, 0, 10, 10}).Empty());
}

} // namespace
} // namespace Tazmerin::Engine::Sdl
