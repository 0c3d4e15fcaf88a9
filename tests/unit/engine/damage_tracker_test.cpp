// What a frame must redraw: nothing when its draw list is unchanged, the whole canvas the first
// time and after a reset, and otherwise rectangles that cover the old and the new place of every
// primitive that moved, changed colour or text, came or went, while leaving the rest alone.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/damage_tracker.h"
#include "support/ray_fan.h"

namespace Tazmerin::Engine {
namespace {

std::array<Vector2, 4> Corners(Rect rect)
{
    return {Vector2{rect.x, rect.y}, Vector2{rect.x, rect.y + rect.height},
            Vector2{rect.x + rect.width, rect.y + rect.height}, Vector2{rect.x + rect.width, rect.y}};
}

bool Covers(const std::vector<Rect>& regions, const Rect& rect)
{
    for (const Rect& region : regions) {
        if (region.x <= rect.x && region.y <= rect.y && region.x + region.width >= rect.x + rect.width
            && region.y + region.height >= rect.y + rect.height) {
            return true;
        }
    }
    return false;
}

bool Touches(const std::vector<Rect>& regions, Vector2 point)
{
    for (const Rect& region : regions) {
        if (region.Contains(point)) {
            return true;
        }
    }
    return false;
}

constexpr Rect kBackground{0, 0, 1280, 720};
constexpr Rect kPanel{100, 100, 300, 200};
constexpr Rect kIcon{600, 400, 40, 40};
constexpr Rect kLabel{800, 100, 200, 30};
constexpr Vector2 kFarPoint{1200, 650};

// A frame: a background, a panel, an icon, a clipped label; each case changes one thing.
struct Frame {
    Rect panel = kPanel;
    Rect icon = kIcon;
    Color iconColor{1, 0, 0, 1};
    std::string label = "Loading";
    Rect labelClip{780, 80, 260, 80};
    bool extraDot = false;
    bool hidePanel = false;

    void Fill(DrawList& list) const
    {
        list.Clear();
        list.AddQuad(nullptr, Corners(kBackground), {0.1f, 0.1f, 0.2f, 1});
        if (!hidePanel) {
            list.AddQuad(nullptr, Corners(panel), {0.3f, 0.3f, 0.3f, 1});
        }
        list.AddQuad(nullptr, Corners(icon), iconColor);
        list.PushClip(labelClip);
        list.AddText(label, 24, {1, 1, 1, 1}, Corners(kLabel));
        list.PopClip();
        if (extraDot) {
            list.AddQuad(nullptr, Corners({50, 600, 10, 10}), {1, 1, 1, 1});
        }
    }
};

class DamageTrackerTest : public ::testing::Test {
protected:
    const std::vector<Rect>& Track(const Frame& frame)
    {
        frame.Fill(list);
        return tracker.Track(list);
    }

    DamageTracker tracker;
    DrawList list;
};

TEST_F(DamageTrackerTest, FirstFrameIsWholeAndAnUnchangedOneIsNothing)
{
    const Frame frame;
    EXPECT_TRUE(Covers(Track(frame), kBackground));
    EXPECT_TRUE(tracker.WholeCanvas());
    EXPECT_TRUE(Track(frame).empty());
    EXPECT_FALSE(tracker.WholeCanvas());
    EXPECT_TRUE(Track(frame).empty());
}

TEST_F(DamageTrackerTest, ResetMakesTheNextFrameWhole)
{
    const Frame frame;
    Track(frame);
    Track(frame);
    tracker.Reset();
    EXPECT_TRUE(Covers(Track(frame), kBackground));
    EXPECT_TRUE(Track(frame).empty());
}

struct Change {
    const char* name;
    std::function<void(Frame&)> apply;
    std::vector<Rect> covered; // must be redrawn
};

class DamageTrackerChange : public DamageTrackerTest, public ::testing::WithParamInterface<Change> {};

TEST_P(DamageTrackerChange, CoversOldAndNewPlacesOnly)
{
    const Frame before;
    Track(before);
    Frame after = before;
    GetParam().apply(after);
    const std::vector<Rect> regions = Track(after);
    ASSERT_FALSE(regions.empty());
    EXPECT_FALSE(tracker.WholeCanvas());
    for (const Rect& rect : GetParam().covered) {
        EXPECT_TRUE(Covers(regions, rect)) << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
    }
    EXPECT_FALSE(Touches(regions, kFarPoint));
    // And back: the way back is a change of its own, and then nothing more.
    EXPECT_FALSE(Track(before).empty());
    EXPECT_TRUE(Track(before).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, DamageTrackerChange,
    ::testing::Values(
        Change{"Moved", [](Frame& f) { f.icon = {700, 420, 40, 40}; }, {kIcon, {700, 420, 40, 40}}},
        Change{"Recoloured", [](Frame& f) { f.iconColor = {0, 1, 0, 1}; }, {kIcon}},
        Change{"Faded", [](Frame& f) { f.iconColor.a = 0.5f; }, {kIcon}},
        Change{"Resized", [](Frame& f) { f.panel = {100, 100, 320, 210}; }, {{100, 100, 320, 210}}},
        Change{"TextChanged", [](Frame& f) { f.label = "Loading."; }, {kLabel}},
        Change{"ClipChanged", [](Frame& f) { f.labelClip = {790, 80, 260, 80}; }, {kLabel}},
        Change{"Added", [](Frame& f) { f.extraDot = true; }, {{50, 600, 10, 10}}},
        Change{"Removed", [](Frame& f) { f.hidePanel = true; }, {kPanel}}),
    [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

TEST_F(DamageTrackerTest, AChangeOverMostOfTheCanvasRedrawsItWhole)
{
    Frame frame;
    Track(frame);
    frame.panel = {0, 0, 1200, 700};
    EXPECT_TRUE(Covers(Track(frame), kBackground));
    EXPECT_TRUE(tracker.WholeCanvas());
}

TEST_F(DamageTrackerTest, IndicesPastTheVerticesRedrawWhole)
{
    Frame frame;
    Track(frame);
    frame.Fill(list);
    const std::uint32_t broken[3] = {0, 1, 99};
    list.AddTriangles(nullptr, 0, broken, 3);
    tracker.Track(list);
    EXPECT_TRUE(tracker.WholeCanvas());
    // The list after a broken one is compared with nothing.
    frame.Fill(list);
    tracker.Track(list);
    EXPECT_TRUE(tracker.WholeCanvas());
}

TEST_F(DamageTrackerTest, CommandBoundsFollowTheCommandsWithinTheirClips)
{
    Frame frame;
    frame.labelClip = {0, 0, 10, 10}; // the label is clipped away
    Track(frame);
    const std::vector<Rect>& bounds = tracker.CommandBounds();
    ASSERT_EQ(bounds.size(), list.Commands().size());
    // One triangles command (same flat colour, merged) spans the three quads.
    EXPECT_TRUE(Covers({bounds[0]}, kIcon));
    EXPECT_LE(bounds[2].width * bounds[2].height, 0.0f); // the text under an empty clip paints nothing
}

// Rectangles that overlap only once others have joined them still end up as one, and the
// regions handed out never overlap one another.
TEST_F(DamageTrackerTest, RegionsJoinedThroughAThirdAreOneAndNoneOverlap)
{
    // Left and right are apart until the bridge between them grows the left one; the far dot
    // stays a region of its own.
    const std::vector<Rect> dots{{100, 100, 20, 20}, {160, 100, 20, 20}, {600, 500, 10, 10}, {115, 105, 50, 10}};
    const auto fill = [&](Color color) {
        list.Clear();
        list.AddQuad(nullptr, Corners(kBackground), {0.1f, 0.1f, 0.2f, 1});
        for (const Rect& dot : dots) {
            list.AddQuad(nullptr, Corners(dot), color);
            list.PushClip(kBackground); // each dot a command of its own
            list.PopClip();
        }
    };
    fill({1, 0, 0, 1});
    tracker.Track(list);
    fill({0, 1, 0, 1});
    const std::vector<Rect> regions = tracker.Track(list);
    ASSERT_EQ(regions.size(), 2u);
    for (const Rect& dot : dots) {
        EXPECT_TRUE(Covers(regions, dot)) << dot.x << "," << dot.y;
    }
    EXPECT_FALSE(Touches(regions, kFarPoint));
}

// A frame of 2,000 separate changes (a grid of small quads, each a command of its own, all
// recoloured): every one is covered, by few regions, and what lies outside the grid is not.
TEST_F(DamageTrackerTest, AFrameOfTwoThousandChangesIsCoveredByFewRegions)
{
    std::vector<Rect> tiles;
    for (int row = 0; row < 40; ++row) {
        for (int column = 0; column < 50; ++column) {
            tiles.push_back({100.0f + 10.0f * static_cast<float>(column), 100.0f + 10.0f * static_cast<float>(row), 4, 4});
        }
    }
    const auto fill = [&](float shade) {
        list.Clear();
        list.AddQuad(nullptr, Corners(kBackground), {0.1f, 0.1f, 0.2f, 1});
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            list.AddQuad(nullptr, Corners(tiles[i]), {shade, static_cast<float>(i % 7) / 7.0f, 0, 1});
            list.PushClip(kBackground);
            list.PopClip();
        }
    };
    fill(0.2f);
    tracker.Track(list);
    fill(0.8f);
    const std::vector<Rect> regions = tracker.Track(list);
    EXPECT_FALSE(tracker.WholeCanvas());
    EXPECT_LE(regions.size(), DamageTracker::kMaxRegions);
    for (const Rect& tile : tiles) {
        EXPECT_TRUE(Covers(regions, tile)) << tile.x << "," << tile.y;
    }
    EXPECT_FALSE(Touches(regions, kFarPoint));
}

// The triangles of one command that change together (a mesh) go in as one region, and a
// command's shapes far apart stay apart.
TEST_F(DamageTrackerTest, AChangedMeshIsOneRegionAndShapesApartStayApart)
{
    const auto fill = [&](Color color) {
        list.Clear();
        list.AddQuad(nullptr, Corners(kBackground), {0.1f, 0.1f, 0.2f, 1});
        list.PushClip(kBackground);
        list.PopClip();
        // A strip of 200 touching quads and, in the same command, a dot far from it.
        for (int i = 0; i < 200; ++i) {
            list.AddQuad(nullptr, Corners({100.0f + 2.0f * static_cast<float>(i), 300, 2, 20}), color);
        }
        list.AddQuad(nullptr, Corners({1000, 600, 10, 10}), color);
    };
    fill({1, 0, 0, 1});
    tracker.Track(list);
    fill({0, 0, 1, 1});
    const std::vector<Rect> regions = tracker.Track(list);
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_TRUE(Covers(regions, {100, 300, 400, 20}));
    EXPECT_TRUE(Covers(regions, {1000, 600, 10, 10}));
    EXPECT_FALSE(Touches(regions, {700, 500}));
}

} // namespace
} // namespace Tazmerin::Engine

namespace Tazmerin::Engine {
namespace {

// A fan of rays turning behind a panel: where the panel is opaque, unchanged and drawn after the
// rays, what it covers is left out of the regions; otherwise it is redrawn with the rays.
struct Cover {
    const char* name;
    float panelAlpha;
    bool panelFirst;
    bool panelMoves;
    bool cut; // whether the panel's middle is left out
    Rect panel{200, 200, 880, 320};
};

class DamageTrackerCover : public ::testing::TestWithParam<Cover> {
protected:
    void Fill(float angle)
    {
        const Cover& cover = GetParam();
        list.Clear();
        list.AddQuad(nullptr, Corners(kBackground), {0.1f, 0.1f, 0.2f, 1});
        Rect panel = cover.panel;
        if (cover.panelMoves) {
            panel.x += angle * 10.0f;
        }
        const auto addPanel = [&] { list.AddQuad(nullptr, Corners(panel), {0.3f, 0.2f, 0.5f, cover.panelAlpha}); };
        if (cover.panelFirst) {
            addPanel();
        }
        Testing::AddRayFan(list, {640, 360}, 500, angle, {1, 0.7f, 0.3f, 0.5f});
        if (!cover.panelFirst) {
            addPanel();
        }
    }

    DamageTracker tracker;
    DrawList list;
};

TEST_P(DamageTrackerCover, RaysBehindAPanelAreRedrawnAroundItOnlyWhenItHidesThem)
{
    Fill(0.0f);
    tracker.Track(list);
    Fill(0.1f);
    const std::vector<Rect> regions = tracker.Track(list);
    ASSERT_FALSE(regions.empty());
    EXPECT_EQ(!Touches(regions, {640, 360}), GetParam().cut);
    if (GetParam().cut) {
        EXPECT_FALSE(tracker.WholeCanvas());
        // The rays all around the panel: below, above, left and right of it.
        for (const Rect& around : {Rect{150, 0, 980, 190}, Rect{150, 530, 980, 190}, Rect{150, 210, 45, 300}, Rect{1085, 210, 45, 300}}) {
            EXPECT_TRUE(Covers(regions, around)) << around.x << "," << around.y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Covers, DamageTrackerCover,
                         ::testing::Values(Cover{"OpaquePanelOverTheRays", 1.0f, false, false, true},
                                           Cover{"TranslucentPanel", 0.9f, false, false, false},
                                           Cover{"PanelUnderTheRays", 1.0f, true, false, false},
                                           Cover{"PanelMovingWithTheRays", 1.0f, false, true, false},
                                           // Hiding little of the rays, it would only cut them into more passes.
                                           Cover{"SmallPanel", 1.0f, false, false, false, {560, 320, 160, 80}}),
                         [](const ::testing::TestParamInfo<Cover>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Tazmerin::Engine
