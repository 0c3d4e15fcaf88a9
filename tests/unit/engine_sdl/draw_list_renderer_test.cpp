// The renderer turns a draw list into pixels: flat and blended colours, clips (nested, empty),
// the letterbox, text in its colour from a cache, and sprites decoded into their slot. It draws
// into a software renderer on a plain surface, so no display is needed.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/sdl/draw_list_renderer.h"
#include "engine/services/log.h"
#include "engine/services/resources.h"
#include "engine/services/sprite.h"
#include "support/temp_dir.h"
#include "quad_corners.h"

namespace Tazmerin::Engine::Sdl {
namespace {

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};

using Testing::Corners;
using Testing::Turned;

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& rgb) { return out << "(" << rgb.r << "," << rgb.g << "," << rgb.b << ")"; }

class DrawListRendererTest : public ::testing::Test {
protected:
    explicit DrawListRendererTest(int width = 1280, int height = 720)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer(SDL_CreateSoftwareRenderer(surface)),
          fonts(FontCache::BundledFont(Resources::DefaultRoot())),
          drawer(std::make_unique<DrawListRenderer>(renderer, fonts)),
          transform({1280, 720}, {float(width), float(height)}, {float(width), float(height)})
    {
    }
    ~DrawListRendererTest() override
    {
        drawer.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }

    void Draw() { drawer->Draw(list, transform); }

    // The pixel under a canvas point.
    Rgb At(Vector2 canvas) const
    {
        const Vector2 pixel = transform.PixelFromCanvas(canvas);
        return AtPixel(int(pixel.x), int(pixel.y));
    }
    Rgb AtPixel(int x, int y) const
    {
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
        const std::uint32_t value = reinterpret_cast<const std::uint32_t*>(row)[x];
        return {int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF)};
    }
    // How many pixels of a canvas rectangle are brighter than `threshold` in any channel.
    int LitPixels(Rect rect, int threshold = 128) const
    {
        const PixelRect area = transform.PixelRectFromCanvas(rect);
        int lit = 0;
        for (int y = area.y; y < area.y + area.height; ++y) {
            for (int x = area.x; x < area.x + area.width; ++x) {
                const Rgb pixel = AtPixel(x, y);
                lit += pixel.r > threshold || pixel.g > threshold || pixel.b > threshold;
            }
        }
        return lit;
    }

    SDL_Surface* surface;
    SDL_Renderer* renderer;
    FontCache fonts;
    std::unique_ptr<DrawListRenderer> drawer;
    CanvasTransform transform;
    DrawList list;
};

TEST_F(DrawListRendererTest, FlatQuadsLandWithYUpAndBlendWithStraightAlpha)
{
    list.AddQuad(nullptr, Corners({100, 100, 200, 100}), kRed);            // low on the canvas
    list.AddQuad(nullptr, Corners({100, 500, 200, 100}), kGreen);          // high on the canvas
    list.AddQuad(nullptr, Corners({150, 500, 50, 50}), Color{1, 1, 1, 0.5f}); // half white over green
    list.AddQuad(nullptr, Corners({100, 100, 50, 50}), Color::Clear());        // invisible: left out
    Draw();
    EXPECT_EQ(At({200, 150}), (Rgb{255, 0, 0}));
    EXPECT_EQ(AtPixel(200, 720 - 150), (Rgb{255, 0, 0})); // the same point, counted from the top
    EXPECT_EQ(At({250, 550}), (Rgb{0, 255, 0}));
    const Rgb blended = At({175, 525});
    EXPECT_NEAR(blended.r, 128, 2);
    EXPECT_NEAR(blended.g, 255, 3);
    EXPECT_EQ(At({640, 360}), (Rgb{0, 0, 0}));
}

TEST_F(DrawListRendererTest, NestedClipsIntersectAndAnEmptyOneHidesEverything)
{
    list.PushClip({100, 100, 300, 300});
    list.PushClip({200, 200, 300, 300}); // leaves (200,200)-(400,400)
    list.AddQuad(nullptr, Corners({0, 0, 1280, 720}), kRed);
    list.PopClip();
    list.PushClip({1000, 600, 50, 50}); // disjoint from the outer clip: nothing at all
    list.AddQuad(nullptr, Corners({0, 0, 1280, 720}), kGreen);
    list.PopClip();
    list.PopClip();
    list.AddQuad(nullptr, Corners({600, 600, 20, 20}), kGreen); // the clip is gone again
    Draw();
    EXPECT_EQ(At({300, 300}), (Rgb{255, 0, 0}));
    EXPECT_EQ(At({150, 150}), (Rgb{0, 0, 0}));
    EXPECT_EQ(At({450, 300}), (Rgb{0, 0, 0}));
    EXPECT_EQ(At({1025, 625}), (Rgb{0, 0, 0}));
    EXPECT_EQ(At({610, 610}), (Rgb{0, 255, 0}));
}

TEST_F(DrawListRendererTest, TextIsDrawnInItsColourFromOneCachedTexture)
{
    const Rect box{100, 300, 400, 40};
    list.AddText("Çığ İşÖÜ ğüşiöç", 28, kRed, Corners(box));
    Draw();
    EXPECT_GT(LitPixels(box, 100), 300);
    EXPECT_EQ(LitPixels({0, 0, 1280, 290}, 20) + LitPixels({0, 350, 1280, 370}, 20), 0);
    const PixelRect area = transform.PixelRectFromCanvas(box);
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            const Rgb pixel = AtPixel(x, y);
            ASSERT_EQ(pixel.g, 0); // tinted red: no green or blue anywhere
            ASSERT_EQ(pixel.b, 0);
        }
    }
    for (int frame = 0; frame < 5; ++frame) {
        Draw();
    }
    EXPECT_EQ(drawer->Texts().Renders(), 1u);
    EXPECT_EQ(drawer->Texts().Size(), 1u);
}

TEST_F(DrawListRendererTest, UnusedTextsAreEvicted)
{
    list.AddText("gone soon", 20, kGreen, Corners({0, 0, 200, 30}));
    Draw();
    list.Clear();
    list.AddText("stays", 20, kGreen, Corners({0, 100, 200, 30}));
    for (std::uint64_t frame = 0; frame < TextAtlas::kUnusedFrames + 61; ++frame) {
        Draw();
    }
    EXPECT_EQ(drawer->Texts().Size(), 1u);
    EXPECT_EQ(drawer->Texts().Renders(), 2u);
}

TEST_F(DrawListRendererTest, SpritesAreDecodedOnceIntoTheirSlot)
{
    // A 4x4 picture in quadrants: red, green / blue, white. (SDL's software renderer samples
    // a 2x2 texture wrongly, so the quadrants are two texels wide.)
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 4; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(picture->pixels) + y * picture->pitch);
        for (int x = 0; x < 4; ++x) {
            row[x] = y < 2 ? (x < 2 ? 0xFFFF0000 : 0xFF00FF00) : (x < 2 ? 0xFF0000FF : 0xFFFFFFFF);
        }
    }
    const Tazmerin::Testing::TempDir folder;
    const auto file = folder / "quad.png";
    ASSERT_EQ(IMG_SavePNG(picture, file.c_str()), 0);
    SDL_FreeSurface(picture);
    const auto sprite = Sprite::FromPngFile("quad", file);
    ASSERT_TRUE(sprite);

    list.AddQuad(sprite.Value.get(), Corners({100, 100, 200, 200}), Color::White());
    Draw();
    EXPECT_NE(sprite.Value->Texture(), nullptr);
    EXPECT_EQ(At({150, 250}), (Rgb{255, 0, 0}));   // top left (v = 0 is the top row)
    EXPECT_EQ(At({250, 250}), (Rgb{0, 255, 0}));   // top right
    EXPECT_EQ(At({150, 150}), (Rgb{0, 0, 255}));   // bottom left
    EXPECT_EQ(At({250, 150}), (Rgb{255, 255, 255}));
    const SpriteTexture* slot = sprite.Value->Texture();
    Draw();
    EXPECT_EQ(sprite.Value->Texture(), slot);
    std::filesystem::remove(file);
}

TEST_F(DrawListRendererTest, AnUndecodablePictureDrawsNothingAndIsReportedOnce)
{
    // A valid header in front of garbage.
    std::vector<unsigned char> data = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                       0, 0, 0, 4, 0, 0, 0, 4, 8, 6, 0, 0, 0, 0xDE, 0xAD, 0xBE, 0xEF};
    const auto sprite = Sprite::FromPngData("broken", data);
    ASSERT_TRUE(sprite) << sprite.Error;
    ScopedLogCapture log;
    list.AddQuad(sprite.Value.get(), Corners({100, 100, 200, 200}), Color::White());
    Draw();
    Draw();
    EXPECT_EQ(At({200, 200}), (Rgb{0, 0, 0}));
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.HasError("'broken'"));
}

TEST_F(DrawListRendererTest, RunsOfShapesAndTextGoOutTogetherUntilAClipOrPictureIntervenes)
{
    drawer->SetBlitQuads(false); // batches are what a GPU's renderer is given
    drawer->SetUntexturedFlats(false);
    list.AddQuad(nullptr, Corners({0, 0, 100, 100}), kRed);
    list.AddText("bir", 20, kGreen, Corners({0, 200, 60, 24}));
    list.AddQuad(nullptr, Corners({200, 0, 100, 100}), kGreen);
    list.AddText("iki", 20, kRed, Corners({0, 300, 60, 24}));
    Draw();
    EXPECT_EQ(drawer->Batches(), 1);
    EXPECT_EQ(At({250, 50}), (Rgb{0, 255, 0}));

    list.PushClip({0, 0, 640, 720});
    list.AddQuad(nullptr, Corners({400, 0, 100, 100}), kRed);
    list.PopClip();
    list.AddQuad(nullptr, Corners({600, 0, 100, 100}), kRed);
    Draw();
    EXPECT_EQ(drawer->Batches(), 3); // before, inside and after the clip
    EXPECT_EQ(At({450, 50}), (Rgb{255, 0, 0}));
    EXPECT_EQ(At({650, 50}), (Rgb{255, 0, 0}));
}

// On the software renderer flat shapes that no blit draws (turned, shaded, loose triangles) go
// out untextured, and give the pixels the atlas's white block gives.
TEST_F(DrawListRendererTest, FlatShapesGoUntexturedOnTheSoftwareRendererWithTheSamePixels)
{
    ASSERT_TRUE(drawer->UntexturedFlats());
    list.AddQuad(nullptr, Corners({0, 0, 1280, 720}), Color{0.1f, 0.07f, 0.2f, 1});
    list.AddQuad(nullptr, Turned({300, 200, 120, 120}, 0.5f), kRed);
    list.AddText("bir", 20, kGreen, Turned({600, 300, 60, 24}, 0.3f));
    list.AddQuad(nullptr, Turned({350, 250, 120, 120}, -0.4f), Color{0.2f, 0.6f, 1.0f, 0.5f});
    const std::array<Vector2, 4> corners = Corners({700, 100, 200, 100});
    const DrawVertex shaded[4] = {{corners[0], kRed, {}}, {corners[1], kRed, {}}, {corners[2], kGreen, {}},
                                  {corners[3], Color{0, 1, 0, 0.3f}, {}}};
    static constexpr std::uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
    list.AddTriangles(nullptr, list.AddVertices(shaded, 4), kQuad, 6);
    Draw();
    const std::string untextured(static_cast<const char*>(surface->pixels), std::size_t(surface->pitch) * surface->h);
    drawer->SetUntexturedFlats(false);
    Draw();
    int differing = 0, worst = 0;
    for (int y = 0; y < surface->h; ++y) {
        const auto* before = reinterpret_cast<const std::uint32_t*>(untextured.data() + std::size_t(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            const Rgb now = AtPixel(x, y);
            const std::uint32_t was = before[x];
            const int difference = std::max({std::abs(int((was >> 16) & 0xFF) - now.r), std::abs(int((was >> 8) & 0xFF) - now.g),
                                             std::abs(int(was & 0xFF) - now.b)});
            differing += difference > 0;
            worst = std::max(worst, difference);
        }
    }
    EXPECT_LE(worst, 2) << differing << " pixels differ";
}

// A picture that shows which way round it is drawn: quadrants red, green / blue, white, 64 pixels
// square.
LoadResult<Sprite> QuadrantPicture(const Tazmerin::Testing::TempDir& folder)
{
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 64; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(picture->pixels) + y * picture->pitch);
        for (int x = 0; x < 64; ++x) {
            row[x] = y < 32 ? (x < 32 ? 0xFFFF0000 : 0xFF00FF00) : (x < 32 ? 0xFF0000FF : 0xFFFFFFFF);
        }
    }
    const auto file = folder / "quadrants.png";
    IMG_SavePNG(picture, file.c_str());
    SDL_FreeSurface(picture);
    return Sprite::FromPngFile("quadrants", file);
}

struct BlitCase {
    const char* name;
    void (*fill)(DrawList& list, const Sprite* picture);
    int blits; // quads drawn by a blit; the others stay triangles
};

class QuadBlits : public DrawListRendererTest, public ::testing::WithParamInterface<BlitCase> {};

// Rectangular quads blitted on the software renderer land where its triangles put them, in their
// colours and the right way round (a turned picture is sampled otherwise, so its edges differ a
// little).
TEST_P(QuadBlits, DrawWhatTrianglesDraw)
{
    const Tazmerin::Testing::TempDir folder;
    const auto picture = QuadrantPicture(folder);
    ASSERT_TRUE(picture) << picture.Error;
    list.AddQuad(nullptr, Corners({0, 0, 1280, 720}), Color{0.1f, 0.07f, 0.2f, 1});
    GetParam().fill(list, picture.Value.get());
    ASSERT_TRUE(drawer->BlitsQuads());
    Draw();
    EXPECT_EQ(drawer->Blits(), 1 + GetParam().blits); // the background too
    const std::string blitted(static_cast<const char*>(surface->pixels), std::size_t(surface->pitch) * surface->h);
    drawer->SetBlitQuads(false);
    Draw();
    EXPECT_EQ(drawer->Blits(), 0);

    // A blitted pixel matches when a pixel of the triangles within one pixel of it is close in
    // colour: smoothing and edges may move by a pixel, a shape or picture drawn elsewhere may not.
    const auto blittedAt = [&](int x, int y) {
        return reinterpret_cast<const std::uint32_t*>(blitted.data() + std::size_t(y) * surface->pitch)[x];
    };
    const auto close = [](std::uint32_t a, std::uint32_t b) {
        for (const int shift : {0, 8, 16}) {
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 48) {
                return false;
            }
        }
        return true;
    };
    int shown = 0, unmatched = 0;
    for (int y = 1; y + 1 < surface->h; ++y) {
        for (int x = 1; x + 1 < surface->w; ++x) {
            const std::uint32_t pixel = blittedAt(x, y);
            if (pixel == 0xFF1A1233 && AtPixel(x, y) == Rgb{0x1A, 0x12, 0x33}) {
                continue; // background in both
            }
            ++shown;
            bool matched = false;
            for (int dy = -1; dy <= 1 && !matched; ++dy) {
                for (int dx = -1; dx <= 1 && !matched; ++dx) {
                    const Rgb other = AtPixel(x + dx, y + dy);
                    matched = close(pixel, 0xFF000000u | std::uint32_t(other.r) << 16 | std::uint32_t(other.g) << 8 | std::uint32_t(other.b));
                }
            }
            unmatched += !matched;
        }
    }
    ASSERT_GT(shown, 100);
    EXPECT_LE(unmatched, shown / 50) << unmatched << " of " << shown << " pixels are nowhere near";
}

INSTANTIATE_TEST_SUITE_P(
    Quads, QuadBlits,
    ::testing::Values(
        BlitCase{"Opaque", [](DrawList& list, const Sprite*) { list.AddQuad(nullptr, Corners({100, 100, 200, 100}), kRed); }, 1},
        BlitCase{"Blended",
                 [](DrawList& list, const Sprite*) {
                     list.AddQuad(nullptr, Corners({100, 100, 200, 100}), kGreen);
                     list.AddQuad(nullptr, Corners({150, 120, 200, 100}), Color{1, 1, 1, 0.5f});
                 },
                 2},
        BlitCase{"BetweenPixels",
                 [](DrawList& list, const Sprite*) { list.AddQuad(nullptr, Corners({100.3f, 100.6f, 50.4f, 30.2f}), kRed); }, 1},
        BlitCase{"Text", [](DrawList& list, const Sprite*) { list.AddText("Bağlanıyor", 28, kGreen, Corners({300, 300, 200, 36})); }, 1},
        BlitCase{"PictureAtItsSize",
                 [](DrawList& list, const Sprite* picture) { list.AddQuad(picture, Corners({400, 200, 64, 64}), Color::White()); }, 1},
        BlitCase{"PictureTurned",
                 [](DrawList& list, const Sprite* picture) { list.AddQuad(picture, Turned({400, 200, 96, 96}, 0.6f), Color::White()); },
                 1},
        BlitCase{"PictureTurnedBack",
                 [](DrawList& list, const Sprite* picture) { list.AddQuad(picture, Turned({400, 200, 96, 96}, -2.2f), Color::White()); },
                 1},
        BlitCase{"PictureTurnedAndFaded",
                 [](DrawList& list, const Sprite* picture) {
                     list.AddQuad(picture, Turned({400, 200, 96, 96}, 2.0f), Color{1, 0.8f, 0.6f, 0.5f});
                 },
                 1},
        BlitCase{"PictureScaled",
                 [](DrawList& list, const Sprite* picture) { list.AddQuad(picture, Corners({400, 200, 150, 90}), Color::White()); }, 1},
        BlitCase{"PictureScaledAndFaded",
                 [](DrawList& list, const Sprite* picture) {
                     list.AddQuad(picture, Corners({400.4f, 200.7f, 40.3f, 150.2f}), Color{0.6f, 1, 0.8f, 0.45f});
                 },
                 1},
        BlitCase{"PictureMirrored",
                 [](DrawList& list, const Sprite* picture) {
                     list.AddQuad(picture, Corners({400, 200, 64, 64}), Color::White(), {1, 0, -1, 1});
                 },
                 0},
        BlitCase{"FlatTurned", [](DrawList& list, const Sprite*) { list.AddQuad(nullptr, Turned({600, 300, 80, 80}, 0.4f), kRed); }, 0},
        BlitCase{"Gradient",
                 [](DrawList& list, const Sprite*) {
                     const std::array<Vector2, 4> corners = Corners({100, 100, 200, 100});
                     const DrawVertex vertices[4] = {{corners[0], kRed, {}}, {corners[1], kRed, {}}, {corners[2], kGreen, {}},
                                                     {corners[3], kGreen, {}}};
                     static constexpr std::uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
                     list.AddTriangles(nullptr, list.AddVertices(vertices, 4), kQuad, 6);
                 },
                 0}),
    [](const ::testing::TestParamInfo<BlitCase>& info) { return std::string(info.param.name); });

// SDL's software renderer takes two triangles of a picture turned a quarter turn for an upright
// copy, and shows the picture mirrored; blitted, it is turned.
TEST_F(DrawListRendererTest, APictureTurnedAQuarterTurnShowsItsCornersTurned)
{
    const Tazmerin::Testing::TempDir folder;
    const auto picture = QuadrantPicture(folder);
    ASSERT_TRUE(picture) << picture.Error;
    list.AddQuad(picture.Value.get(), Turned({400, 200, 64, 64}, 1.5707964f), Color::White());
    Draw();
    EXPECT_EQ(At({416, 248}), (Rgb{0, 255, 0}));     // the top right corner turned to the top left
    EXPECT_EQ(At({448, 248}), (Rgb{255, 255, 255})); // the bottom right to the top right
    EXPECT_EQ(At({416, 216}), (Rgb{255, 0, 0}));     // the top left to the bottom left
    EXPECT_EQ(At({448, 216}), (Rgb{0, 0, 255}));
}

// Lines in a small atlas (room for a few), drawn with a software renderer.
class TextAtlasTest : public DrawListRendererTest {
protected:
    TextAtlas atlas{renderer, fonts, 128};
};

TEST_F(TextAtlasTest, LinesShareTheAtlasUntilItIsFullThenItStartsAfreshBetweenFrames)
{
    const TextAtlas::Entry first = atlas.Get("bir", 20);
    EXPECT_EQ(first.texture, atlas.Texture());
    EXPECT_FALSE(first.ownTexture);
    EXPECT_EQ(&atlas.Get("bir", 20), &atlas.Get("bir", 20));
    EXPECT_NE(atlas.Get("bir", 24).uv.y, first.uv.y); // another size, another shelf

    std::vector<std::string> lines;
    bool overflowed = false;
    for (int i = 0; i < 40 && !overflowed; ++i) {
        lines.push_back("satır " + std::to_string(i));
        overflowed = atlas.Get(lines.back(), 20).ownTexture;
    }
    ASSERT_TRUE(overflowed);
    const std::uint64_t resets = atlas.Resets();
    atlas.EndFrame();
    EXPECT_EQ(atlas.Resets(), resets + 1);
    EXPECT_FALSE(atlas.Get(lines.back(), 20).ownTexture); // back in the atlas
}

// A screen of many lines: the atlas starts small, doubles when a frame fills it, and starts
// afresh at its largest size once it cannot grow.
TEST_F(DrawListRendererTest, ATextAtlasGrowsToItsLargestSizeThenStartsAfresh)
{
    TextAtlas atlas{renderer, fonts, 2 * TextAtlas::kFirstSize};
    const auto side = [&] {
        int width = 0;
        SDL_QueryTexture(atlas.Texture(), nullptr, nullptr, &width, nullptr);
        return width;
    };
    const auto fillUntilFull = [&](int round) {
        for (int i = 0; i < 500; ++i) {
            const std::string line = "satır " + std::to_string(round) + "." + std::to_string(i);
            if (atlas.Get(line, 96).ownTexture) {
                return line;
            }
        }
        return std::string();
    };
    EXPECT_EQ(side(), TextAtlas::kFirstSize);
    const std::string overflowed = fillUntilFull(1);
    ASSERT_FALSE(overflowed.empty());
    atlas.EndFrame();
    EXPECT_EQ(side(), 2 * TextAtlas::kFirstSize);
    EXPECT_FALSE(atlas.Get(overflowed, 96).ownTexture); // back in the grown atlas
    ASSERT_FALSE(fillUntilFull(2).empty());
    const std::uint64_t resets = atlas.Resets();
    atlas.EndFrame();
    EXPECT_EQ(side(), 2 * TextAtlas::kFirstSize);
    EXPECT_EQ(atlas.Resets(), resets + 1);
}

TEST_F(TextAtlasTest, ALineWiderThanTheAtlasHasATextureOfItsOwnAndKeepsIt)
{
    const std::string wide(60, 'W');
    const TextAtlas::Entry& line = atlas.Get(wide, 20);
    ASSERT_NE(line.texture, nullptr);
    EXPECT_TRUE(line.ownTexture);
    EXPECT_GT(line.width, 128);
    const std::uint64_t renders = atlas.Renders();
    atlas.EndFrame();
    atlas.Get(wide, 20);
    EXPECT_EQ(atlas.Renders(), renders);
}

// A renderer whose textures are at most 4096 pixels wide, as graphics drivers have limits.
class LimitedTextureRendererTest : public DrawListRendererTest {
protected:
    LimitedTextureRendererTest() { drawer = std::make_unique<DrawListRenderer>(renderer, fonts, 4096); }
};

// A pasted text of 10,000 characters, scrolled (as a field does) so that its end is on screen:
// far wider than any texture, it is still drawn where it lies, and nowhere else.
TEST_F(LimitedTextureRendererTest, AVeryLongLineIsDrawnWhereverItIsOnScreen)
{
    const std::string pasted(10000, 'W');
    const float width = SdlFontMetrics(fonts).LineWidth(pasted, 20);
    ASSERT_GT(width, 10.0f * 4096.0f);
    const float right = 600.0f;
    list.AddText(pasted, 20, kRed, Corners({right - width, 300, width, 24}));
    Draw();
    EXPECT_GT(LitPixels({20, 300, right - 40, 24}, 100), 2000);
    EXPECT_EQ(LitPixels({right + 10, 280, 1280 - right - 10, 60}, 20), 0);
    const TextAtlas::Entry& line = drawer->Texts().Get(pasted, 20);
    EXPECT_GT(line.pieces.size(), 10u);
    EXPECT_EQ(line.width, static_cast<int>(width));

    // Scrolled to its start instead.
    list.Clear();
    list.AddText(pasted, 20, kRed, Corners({100, 300, width, 24}));
    Draw();
    EXPECT_GT(LitPixels({120, 300, 1100, 24}, 100), 4000);
    EXPECT_EQ(LitPixels({0, 280, 90, 60}, 20), 0);
}

TEST(FontFallback, CharactersTheBundledFontLacksComeFromTheFallbackWhenThereIsOne)
{
    const std::filesystem::path fallback = FontCache::SymbolFont();
    if (fallback.empty()) {
        GTEST_SKIP() << "no symbol font installed (tools/install-deps installs fonts-symbola)";
    }
    FontCache with(FontCache::BundledFont(Resources::DefaultRoot()), {fallback});
    FontCache without(FontCache::BundledFont(Resources::DefaultRoot()), {""});
    ASSERT_TRUE(with.HasFallback());
    EXPECT_FALSE(without.HasFallback());
    EXPECT_FALSE(FontCache(FontCache::BundledFont(Resources::DefaultRoot()), {"/nonexistent/font.ttf"}).HasFallback());

    // U+1F355, a slice of pizza the bundled font has no glyph for: a box without a fallback, the
    // slice with one; the letters around it stay in the bundled font.
    const std::string pizza = "ab\xF0\x9F\x8D\x95" "cd";
    const auto ink = [](SDL_Surface* line) {
        int lit = 0;
        for (int y = 0; y < line->h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(line->pixels) + y * line->pitch);
            for (int x = 0; x < line->w; ++x) {
                lit += (row[x] >> 24) > 128;
            }
        }
        return lit;
    };
    SDL_Surface* boxed = without.RenderLine(pizza, 32);
    SDL_Surface* drawn = with.RenderLine(pizza, 32);
    ASSERT_NE(boxed, nullptr);
    ASSERT_NE(drawn, nullptr);
    EXPECT_NE(ink(boxed), ink(drawn));
    EXPECT_EQ(with.LineWidth(pizza, 32), drawn->w);
    EXPECT_NE(with.LineWidth(pizza, 32), without.LineWidth(pizza, 32));
    EXPECT_EQ(with.LineWidth("abcd", 32), without.LineWidth("abcd", 32));
    SDL_FreeSurface(boxed);
    SDL_FreeSurface(drawn);
}

class LetterboxedRendererTest : public DrawListRendererTest {
protected:
    LetterboxedRendererTest() : DrawListRendererTest(1000, 1000) {}
};

TEST_F(LetterboxedRendererTest, NothingSpillsIntoTheBars)
{
    list.AddQuad(nullptr, Corners({-500, -500, 2280, 1720}), kGreen); // far larger than the canvas
    Draw();
    EXPECT_EQ(AtPixel(500, 100), (Rgb{0, 0, 0}));  // bar above
    EXPECT_EQ(AtPixel(500, 900), (Rgb{0, 0, 0}));  // bar below
    EXPECT_EQ(AtPixel(500, 500), (Rgb{0, 255, 0}));
    EXPECT_EQ(AtPixel(0, 230), (Rgb{0, 255, 0}));
}

TEST_F(LetterboxedRendererTest, TheBarsTakeTheClearColour)
{
    drawer->SetClearColor(Color::FromHex(0x1B1230));
    list.AddQuad(nullptr, Corners({0, 0, 1280, 720}), kGreen);
    Draw();
    EXPECT_EQ(AtPixel(500, 100), (Rgb{0x1B, 0x12, 0x30}));
    EXPECT_EQ(AtPixel(500, 900), (Rgb{0x1B, 0x12, 0x30}));
    EXPECT_EQ(AtPixel(500, 500), (Rgb{0, 255, 0}));
}

// A window at half the canvas's size: a label drawn at 18 canvas units would be 9 pixels tall.
class SmallWindowRendererTest : public DrawListRendererTest {
protected:
    SmallWindowRendererTest() : DrawListRendererTest(640, 360) {}

    // The rows of pixels the text lit inside `box`.
    int InkHeight(Rect box) const
    {
        const PixelRect area = transform.PixelRectFromCanvas(box);
        int top = -1, bottom = -1;
        for (int y = area.y; y < area.y + area.height; ++y) {
            for (int x = area.x; x < area.x + area.width; ++x) {
                if (AtPixel(x, y).r > 100) {
                    top = top < 0 ? y : top;
                    bottom = y;
                    break;
                }
            }
        }
        return top < 0 ? 0 : bottom - top + 1;
    }
};

TEST_F(SmallWindowRendererTest, SmallLabelsStayReadable)
{
    const Rect small{100, 300, 400, 40};
    const Rect large{100, 500, 400, 80};
    list.AddText("HHHH", 18, kRed, Corners({small.x, small.y + 10, small.width, 22}));
    list.AddText("HHHH", 48, kRed, Corners({large.x, large.y + 10, large.width, 58}));
    Draw();
    // The capitals of a 12-pixel face light about 10 rows; of a 9-pixel one, 8.
    EXPECT_GE(InkHeight(small), 9);
    // Larger text scales with the window as before: 24 pixels, capitals of about 17.
    EXPECT_LE(InkHeight(large), 20);
    EXPECT_GE(InkHeight(large), 14);
}

} // namespace
} // namespace Tazmerin::Engine::Sdl
