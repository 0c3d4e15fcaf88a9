// The kept frame: after a partial redraw the window shows exactly what a whole redraw of the
// same list shows (compared pixel by pixel), a small change redraws a small region, and an
// unchanged frame draws nothing; whether the frame is kept in a texture or by the target itself.
// Software renderers on plain surfaces: no display needed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/headless/harness.h"
#include "engine/headless/ui_driver.h"
#include "engine/sdl/draw_list_renderer.h"
#include "engine/sdl/retained_frame.h"
#include "engine/services/resources.h"
#include "engine/services/sprite.h"
#include "engine/ui/image.h"
#include "quad_corners.h"
#include "support/ray_fan.h"

namespace Tazmerin::Engine::Sdl {
namespace {

using Testing::Corners;
using Testing::Turned;

// A screen with a spinner over a panel, a label under a clip and a caret, and pictures: the
// spinner's turning the other way over one at its own size and one scaled. The label must outlive
// the list (a literal).
void FillScreen(DrawList& list, float angle, bool caret, std::string_view label, const Sprite* picture)
{
    list.Clear();
    list.AddQuad(nullptr, Corners({0, 0, 1280, 720}), {0.1f, 0.07f, 0.2f, 1});
    list.AddQuad(nullptr, Corners({500, 250, 280, 220}), {0.3f, 0.3f, 0.5f, 0.8f});
    list.AddQuad(nullptr, Turned({600, 320, 80, 80}, angle), {1, 0.8f, 0.2f, 0.7f});
    list.AddQuad(picture, Corners({820, 300, 128, 128}), {1, 1, 1, 1});
    list.AddQuad(picture, Corners({780, 260, 100, 70}), {1, 1, 1, 0.6f});
    list.AddQuad(picture, Turned({830, 310, 96, 96}, -angle), {1, 1, 1, 0.9f});
    list.PushClip({100, 80, 300, 60});
    list.AddText(label, 28, {1, 1, 1, 1}, Corners({110, 90, 200, 36}));
    list.PopClip();
    if (caret) {
        list.AddQuad(nullptr, Corners({320, 92, 3, 32}), {1, 1, 1, 1});
    }
}

// A software renderer drawing on a surface of the canvas's size (in pixels).
struct Target {
    Target(int width, int height, FontCache& fonts, RetainedFrame::Keeping keeping = RetainedFrame::Keeping::InTexture)
        : keeping(keeping), surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer(SDL_CreateSoftwareRenderer(surface)),
          drawer(std::make_unique<DrawListRenderer>(renderer, fonts)),
          transform({1280, 720}, {float(width), float(height)}, {float(width), float(height)})
    {
    }
    ~Target()
    {
        frame.reset();
        drawer.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }

    RetainedFrame& Frame()
    {
        if (!frame) {
            frame = std::make_unique<RetainedFrame>(renderer, *drawer, keeping);
        }
        return *frame;
    }

    std::string Pixels() const
    {
        return std::string(static_cast<const char*>(surface->pixels), std::size_t(surface->pitch) * surface->h);
    }

    RetainedFrame::Keeping keeping;
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    std::unique_ptr<DrawListRenderer> drawer;
    std::unique_ptr<RetainedFrame> frame;
    CanvasTransform transform;
};

struct WindowSize {
    int width;
    int height;
};

class RetainedFrameTest : public ::testing::TestWithParam<std::tuple<WindowSize, RetainedFrame::Keeping>> {
protected:
    const WindowSize& Size() const { return std::get<0>(GetParam()); }
    RetainedFrame::Keeping Keeping() const { return std::get<1>(GetParam()); }

    FontCache fonts{FontCache::BundledFont(Resources::DefaultRoot())};
    LoadResult<Sprite> spinner = Sprite::FromPngFile("spinner", Resources::DefaultRoot() / "icons" / "spinner.png");
};

TEST_P(RetainedFrameTest, PartialRedrawShowsWhatAWholeRedrawShows)
{
    Target kept(Size().width, Size().height, fonts, Keeping());
    Target whole(Size().width, Size().height, fonts);
    DrawList list;
    ASSERT_TRUE(spinner) << spinner.Error;
    FillScreen(list, 0.0f, true, "Loading", spinner.Value.get());
    ASSERT_TRUE(kept.Frame().Update(list, kept.transform));
    ASSERT_TRUE(kept.Frame().Retains());
    kept.Frame().Show(list, kept.transform);

    const struct {
        float angle;
        bool caret;
        const char* label;
    } steps[] = {{0.3f, true, "Loading"},   {0.6f, false, "Loading"},   {0.9f, false, "Loading."},
                 {1.2f, true, "Loading.."}, {1.5707964f, true, "Loading.."}, {3.1415927f, false, "Loading..."}};
    for (const auto& step : steps) {
        FillScreen(list, step.angle, step.caret, step.label, spinner.Value.get());
        ASSERT_TRUE(kept.Frame().Update(list, kept.transform));
        kept.Frame().Show(list, kept.transform);
        // Partial: far less than the window was redrawn.
        long area = 0;
        for (const PixelRect& region : kept.Frame().LastRegions()) {
            area += long(region.width) * region.height;
        }
        EXPECT_LT(area, long(Size().width) * Size().height / 4) << step.angle;

        whole.drawer->Draw(list, whole.transform);
        EXPECT_TRUE(kept.Pixels() == whole.Pixels()) << "differs after the step at angle " << step.angle;
    }
}

TEST_P(RetainedFrameTest, AnUnchangedFrameDrawsNothingAndInvalidateDrawsAll)
{
    Target kept(Size().width, Size().height, fonts, Keeping());
    DrawList list;
    FillScreen(list, 0.0f, true, "Loading", spinner.Value.get());
    ASSERT_TRUE(kept.Frame().Update(list, kept.transform));
    FillScreen(list, 0.0f, true, "Loading", spinner.Value.get());
    EXPECT_FALSE(kept.Frame().Update(list, kept.transform));
    EXPECT_TRUE(kept.Frame().LastRegions().empty());
    kept.Frame().Invalidate();
    ASSERT_TRUE(kept.Frame().Update(list, kept.transform));
    ASSERT_EQ(kept.Frame().LastRegions().size(), 1u);
    EXPECT_EQ(kept.Frame().LastRegions()[0], (PixelRect{0, 0, Size().width, Size().height}));
}

// The bomb's timer: a ring picture scaled to its place, the same picture over it as a draining
// radial fill, and a picture that throbs in the middle. Drawn region by region the ring shows
// as it does drawn whole, at every step of the drain.
TEST_P(RetainedFrameTest, DrainingRingOverItsTrackShowsWhatAWholeRedrawShows)
{
    LoadResult<Sprite> ring = Sprite::FromPngFile("ring", Resources::DefaultRoot() / "icons" / "ring.png");
    LoadResult<Sprite> bomb = Sprite::FromPngFile("bomb", Resources::DefaultRoot() / "icons" / "bomb_calm.png");
    ASSERT_TRUE(ring) << ring.Error;
    ASSERT_TRUE(bomb) << bomb.Error;
    std::shared_ptr<Sprite> ringPicture = std::move(ring.Value), bombPicture = std::move(bomb.Value);
    Headless::Harness harness;
    Headless::UiDriver& ui = harness.Extension<Headless::UiDriver>();
    const auto add = [&](const char* name, Rect rect, std::shared_ptr<Sprite> sprite, Color color) -> Image& {
        Node& node = harness.SceneRoot().AddChild(name);
        node.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        node.SetPivot({0.5f, 0.5f});
        node.SetAnchoredPosition({rect.x + rect.width / 2, rect.y + rect.height / 2});
        node.SetSizeDelta({rect.width, rect.height});
        Image& image = node.AddComponent<Image>();
        image.SetSprite(std::move(sprite));
        image.SetColor(color);
        return image;
    };
    add("Background", {0, 0, 1280, 720}, nullptr, {0.1f, 0.07f, 0.2f, 1});
    add("Track", {520, 284, 240, 240}, ringPicture, {0.25f, 0.2f, 0.4f, 1});
    Image& fill = add("Fill", {520, 284, 240, 240}, ringPicture, {1, 0.7f, 0.25f, 1});
    fill.SetType(ImageType::Filled);
    fill.SetFillMethod(FillMethod::Radial360);
    fill.SetFillOrigin(FillOrigin::Top);
    fill.SetFillClockwise(false);
    Image& throb = add("Bomb", {567, 331, 146, 146}, bombPicture, {1, 1, 1, 1});

    Target kept(Size().width, Size().height, fonts, Keeping());
    Target whole(Size().width, Size().height, fonts);
    for (int step = 0; step <= 40; ++step) {
        const float amount = step == 0 ? 1.0f : 1.0f - static_cast<float>(step) / 40.0f;
        fill.SetFillAmount(amount);
        const float scale = 1.0f + 0.15f * static_cast<float>(step % 8) / 8.0f;
        throb.GetNode().SetLocalScale({scale, scale, 1.0f});
        const DrawList& list = ui.Draw();
        kept.Frame().Update(list, kept.transform);
        kept.Frame().Show(list, kept.transform);
        whole.drawer->Draw(list, whole.transform);
        ASSERT_TRUE(kept.Pixels() == whole.Pixels()) << "differs at fill " << amount;
    }
}

// A reward's light: soft rays turning behind an opaque panel (its edges between pixels) with a
// label on it. Only what lies around the panel is redrawn, and it matches a whole redraw.
TEST_P(RetainedFrameTest, RaysTurningBehindAPanelShowWhatAWholeRedrawShows)
{
    const auto fill = [](DrawList& list, float angle) {
        list.Clear();
        list.AddQuad(nullptr, Corners({0, 0, 1280, 720}), {0.1f, 0.07f, 0.2f, 1});
        Tazmerin::Testing::AddRayFan(list, {640, 360}, 520, angle, {1, 0.7f, 0.3f, 0.55f});
        list.AddQuad(nullptr, Corners({150.4f, 180.6f, 979.3f, 330.5f}), {0.16f, 0.12f, 0.28f, 1});
        list.AddText("Daily Bonus", 36, {1, 1, 1, 1}, Corners({500, 420, 280, 50}));
    };
    Target kept(Size().width, Size().height, fonts, Keeping());
    Target whole(Size().width, Size().height, fonts);
    DrawList list;
    fill(list, 0.0f);
    ASSERT_TRUE(kept.Frame().Update(list, kept.transform));
    kept.Frame().Show(list, kept.transform);
    for (int step = 1; step <= 9; ++step) {
        fill(list, 0.0582f * static_cast<float>(step));
        ASSERT_TRUE(kept.Frame().Update(list, kept.transform));
        kept.Frame().Show(list, kept.transform);
        long area = 0;
        for (const PixelRect& region : kept.Frame().LastRegions()) {
            area += long(region.width) * region.height;
        }
        EXPECT_LT(area, long(Size().width) * Size().height * 6 / 10) << "step " << step;
        whole.drawer->Draw(list, whole.transform);
        ASSERT_TRUE(kept.Pixels() == whole.Pixels()) << "differs at step " << step;
    }
}

// The canvas's own size, a smaller window with bars at the sides, and an odd scale.
INSTANTIATE_TEST_SUITE_P(
    Sizes, RetainedFrameTest,
    ::testing::Combine(::testing::Values(WindowSize{1280, 720}, WindowSize{900, 720}, WindowSize{997, 611}),
                       ::testing::Values(RetainedFrame::Keeping::InTexture, RetainedFrame::Keeping::OnTarget)),
    [](const ::testing::TestParamInfo<std::tuple<WindowSize, RetainedFrame::Keeping>>& info) {
        const WindowSize& size = std::get<0>(info.param);
        return std::to_string(size.width) + "x" + std::to_string(size.height)
               + (std::get<1>(info.param) == RetainedFrame::Keeping::OnTarget ? "OnTarget" : "InTexture");
    });

} // namespace
} // namespace Tazmerin::Engine::Sdl
