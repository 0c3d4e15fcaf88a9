/*
 * Draws treasure chest icons from a fixed table of names and colours. One routine paints every
 * chest with the same shapes, so the icons differ only in their body, trim and gem colours. Shapes
 * are painted from back to front, and later ones cover the seams of earlier ones, so the order of
 * the calls matters.
 */
#include "box_icons.h"

#include <array>

namespace Tazmerin::Tools {

namespace {

const std::array kBoxIcons{
    BoxIcon{"farm", Colour::Hex(0x5cbf6a), Colour::Hex(0xffcb3d), Colour::Hex(0xef4f6c)},
    BoxIcon{"wild", Colour::Hex(0x3f9be6), Colour::Hex(0xdfe7f2), Colour::Hex(0x62f2e3)},
    BoxIcon{"mystic", Colour::Hex(0xa86ae8), Colour::Hex(0xffcb3d), Colour::Hex(0x62f2e3)},
};

// Builds a four-pointed star from eight points, with tips at the full size and inner corners at
// 0.28 of it on both axes. For size 7 the corners lie 1.96 from the centre.
void DrawSparkle(Painter& p, double x, double y, double size)
{
    const double s = size;
    const double k = size * 0.28;
    p.RoundedPolygon({{x, y - s}, {x + k, y - k}, {x + s, y}, {x + k, y + k}, {x, y + s},
                      {x - k, y + k}, {x - s, y}, {x - k, y - k}},
                     0.6);
    p.Fill(Colour::Hex(0xfffbe8, 0.95));
    p.NewPath();
}

}  // namespace

// The span views an array with static storage, so it stays valid for the whole run.
std::span<const BoxIcon> BoxIcons()
{
    return kBoxIcons;
}

void DrawBoxIcon(Painter& p, const BoxIcon& icon)
{
    // Shadow on the ground.
    p.Ellipse(64, 112, 46, 7);
    p.Fill(Colour::Hex(0x0b0614, 0.3));
    p.NewPath();
    // Body with its planks, then the domed lid above it.
    const Colour body = icon.Body.Darker(0.2);
    // The body spans y 64 to 110 and the lid closes at 66, so they overlap slightly; the rim at 60
    // to 69 later hides the joint.
    p.RoundedRect(16, 64, 96, 46, 7);
    p.Part(body);
    for (const double y : {79.0, 94.0}) {
        p.MoveTo(18, y);
        p.LineTo(110, y);
        p.Stroke(body.Darker(0.2), 1.6);
        p.NewPath();
    }
    p.MoveTo(16, 66);
    // Both control points are at y 22, but the curve only reaches 33 at its middle, a quarter of
    // 66 plus three quarters of 22.
    p.CurveTo(16, 22, 112, 22, 112, 66);
    p.ClosePath();
    p.Part(icon.Body);
    p.Gloss(44, 42, 18, 7, -0.15, 0.5);
    // Metal bands over lid and body, and the rim between them.
    for (const double x : {30.0, 90.0}) {
        p.RoundedRect(x, 34, 9, 76, 2);
        p.Part(icon.Trim, 1.8);
    }
    p.RoundedRect(13, 60, 102, 9, 3);
    p.Part(icon.Trim, 1.8);
    // The lock plate with a gem.
    p.RoundedRect(52, 54, 24, 27, 6);
    p.Part(icon.Trim, 2.0);
    p.Circle(64, 66, 6.5);
    p.Part(icon.Gem, 1.6);
    p.Gloss(62, 63.5, 2.6, 1.8, 0, 0.9);
    // The rivets sit on the centre lines of the bands: 30 and 90 plus half their width of 9.
    for (const double x : {34.5, 94.5}) {
        p.Circle(x, 102, 1.8);
        p.Fill(icon.Trim.Darker(0.35));
        p.NewPath();
    }
    DrawSparkle(p, 18, 26, 7);
    DrawSparkle(p, 108, 16, 5.5);
    DrawSparkle(p, 118, 38, 3.5);
}

}  // namespace Tazmerin::Tools
