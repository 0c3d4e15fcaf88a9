/*
 * Draws the pieces of a creature through Painter, on the coordinates of one 128-pixel picture.
 * Paired pieces run one loop with side -1 and 1 and multiply the sideways offset by it, which
 * places left and right evenly about the middle. Later paint covers earlier paint, so the order of
 * steps and of calls decides what lies in front. Striped pieces are filled, clipped for their
 * stripes and outlined once the clip is gone. Each draw function leaves an empty path behind.
 */
#include "parts.h"

#include <cmath>

namespace Tazmerin::Tools {

namespace {

// Y grows downwards, so up is minus cosine: from (64, 68), angle 0 and distance 30 give (64, 38).
Point Along(double cx, double cy, double angle, double distance)
{
    // Angles are measured from straight up, clockwise, as ears and horns are placed.
    return {cx + std::sin(angle) * distance, cy - std::cos(angle) * distance};
}

Point Lerp(const Point& a, const Point& b, double t)
{
    return {a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t};
}

}  // namespace

void DrawBust(Painter& p, const Colour& colour, double top, double halfWidth)
{
    // The centre lies one vertical radius below top, which makes top the upper edge. With the
    // default 98 the centre is at 132, below the picture, so just the curve of the shoulders
    // shows.
    p.Ellipse(kCentre, top + 34, halfWidth, 34);
    p.Part(colour);
}

void DrawPointyEars(Painter& p, const Colour& colour, const Colour& inner, double angle,
                    double length, double width, double cy, double r)
{
    for (const double side : {-1.0, 1.0}) {
        const double a = side * angle;
        // The base sits inside the head, at 21 for a radius of 30, so a head painted after the
        // ears hides their roots.
        const Point base = Along(kHeadX, cy, a, r * 0.7);
        const Point tip = Along(kHeadX, cy, a, r + length);
        const Point across{std::cos(a) * width, std::sin(a) * width};
        const Point left{base.X - across.X, base.Y - across.Y};
        const Point right{base.X + across.X, base.Y + across.Y};
        p.RoundedPolygon({left, tip, right}, 5);
        p.Part(colour);
        // With r 30 and length 20 the ear runs from 21 to 50 out from the head's centre and the
        // inner part from 29.7 to about 45.9, leaving a rim of the outer colour.
        const Point innerBase = Lerp(base, tip, 0.3);
        const Point innerTip = Lerp(base, tip, 0.86);
        p.RoundedPolygon({{innerBase.X - across.X * 0.55, innerBase.Y - across.Y * 0.55},
                          innerTip,
                          {innerBase.X + across.X * 0.55, innerBase.Y + across.Y * 0.55}},
                         3.5);
        p.Shade(inner);
        p.NewPath();
    }
}

void DrawRoundEars(Painter& p, const Colour& colour, const Colour& inner, double angle,
                   double size, double cy, double r)
{
    for (const double side : {-1.0, 1.0}) {
        const Point centre = Along(kHeadX, cy, side * angle, r * 0.95);
        p.Circle(centre.X, centre.Y, size);
        p.Part(colour);
        const Point innerCentre = Along(kHeadX, cy, side * angle, r * 0.95 + size * 0.12);
        p.Circle(innerCentre.X, innerCentre.Y, size * 0.58);
        p.Shade(inner);
        p.NewPath();
    }
}

void DrawDotEye(Painter& p, double x, double y, double rx, double ry)
{
    p.Ellipse(x, y, rx, ry);
    p.Shade(kInk.Lighter(0.08));
    p.NewPath();
    // The highlights are not mirrored, so both eyes seem lit from the same side. They scale with
    // the eye: for 4.2 by 5.2 the large one has radius 1.89 and the small one 0.84.
    p.Circle(x + rx * 0.32, y - ry * 0.38, rx * 0.45);
    p.Fill(kWhite);
    p.Circle(x - rx * 0.38, y + ry * 0.4, rx * 0.2);
    p.Fill(kWhite.WithAlpha(0.85));
    p.NewPath();
}

void DrawDotEyes(Painter& p, const EyeStyle& style)
{
    for (const double side : {-1.0, 1.0}) {
        DrawDotEye(p, kHeadX + side * style.Spacing, style.Y, style.Rx, style.Ry);
    }
}

void DrawBigEyes(Painter& p, const EyeStyle& style, const Colour& iris, double ballRadius)
{
    for (const double side : {-1.0, 1.0}) {
        const double x = kHeadX + side * style.Spacing;
        const double y = style.Y;
        p.Circle(x, y, ballRadius);
        p.Part(kWhite, 2.0);
        // The style gives just the position here; its Rx and Ry are not read. For a ball of 10 the
        // iris is 6.6 and moves 1.2 each way, so it stays inside the white.
        const double irisRadius = ballRadius * 0.66;
        // Both eyes look a little inwards and down, which reads as friendly attention.
        const double ix = x - side * ballRadius * 0.12;
        const double iy = y + ballRadius * 0.12;
        p.Circle(ix, iy, irisRadius);
        p.Shade(iris);
        p.NewPath();
        DrawDotEye(p, ix, iy, irisRadius * 0.58, irisRadius * 0.62);
    }
}

void DrawHappyEyes(Painter& p, const EyeStyle& style)
{
    for (const double side : {-1.0, 1.0}) {
        const double x = kHeadX + side * style.Spacing;
        p.NewPath();
        // With y downwards these angles cover the top of the circle, which makes an arch. Arc
        // joins on to an open path, hence the new path before it.
        p.Arc(x, style.Y + style.Ry * 0.6, style.Rx * 1.25, M_PI + 0.55, 2 * M_PI - 0.55);
        p.Stroke(kInk, 2.8);
        p.NewPath();
    }
}

void DrawCheeks(Painter& p, double spacing, double y, double r, const Colour& colour)
{
    for (const double side : {-1.0, 1.0}) {
        p.Ellipse(kHeadX + side * spacing, y, r, r * 0.68);
        p.Fill(colour);
        p.NewPath();
    }
}

void DrawSmile(Painter& p, double x, double y, double halfWidth, double depth)
{
    p.MoveTo(x - halfWidth, y);
    // A cubic curve with level control points reaches three quarters of their depth, so 1.33 makes
    // depth the real drop: 4 puts them at 5.32 and the curve at 3.99.
    p.CurveTo(x - halfWidth * 0.45, y + depth * 1.33, x + halfWidth * 0.45, y + depth * 1.33,
              x + halfWidth, y);
    p.Stroke(kInk, 2.2);
    p.NewPath();
}

void DrawCatMouth(Painter& p, double x, double y, double halfWidth)
{
    const double r = halfWidth / 2;
    p.NewPath();
    p.Arc(x - r, y, r, 0.15, M_PI - 0.25);
    p.Stroke(kInk, 2.0);
    p.NewPath();
    p.Arc(x + r, y, r, 0.25, M_PI - 0.15);
    p.Stroke(kInk, 2.0);
    p.NewPath();
}

void DrawOpenMouth(Painter& p, double x, double y, double halfWidth, double depth)
{
    // The outline is built three times, because the clip uses up the path and the tongue replaces
    // it.
    auto shape = [&] {
        p.MoveTo(x - halfWidth, y);
        p.CurveTo(x - halfWidth * 0.5, y + 1.2, x + halfWidth * 0.5, y + 1.2, x + halfWidth, y);
        p.CurveTo(x + halfWidth, y + depth * 1.3, x - halfWidth, y + depth * 1.3, x - halfWidth,
                  y);
        p.ClosePath();
    };
    shape();
    p.Fill(kMouthDark);
    p.NewPath();
    {
        SavedState saved(p.Context());
        shape();
        p.ClipToPath();
        // For depth 10 the tongue spans 5.5 to 15.5 while the mouth ends near 9.75, so the clip
        // leaves just its upper part.
        p.Ellipse(x, y + depth * 1.05, halfWidth * 0.62, depth * 0.5);
        p.Fill(kTongue);
        p.NewPath();
    }
    shape();
    p.Stroke(kInk, 2.0);
    p.NewPath();
}

void DrawNose(Painter& p, double x, double y, double halfWidth, double height,
              const Colour& colour)
{
    p.RoundedPolygon({{x - halfWidth, y}, {x + halfWidth, y}, {x, y + height}}, halfWidth * 0.6);
    p.Part(colour, 1.6);
    p.Gloss(x - halfWidth * 0.25, y + height * 0.25, halfWidth * 0.45, height * 0.22, 0, 0.55);
}

void DrawWhiskers(Painter& p, double x, double y, double spread)
{
    for (const double side : {-1.0, 1.0}) {
        for (int i = -1; i <= 1; ++i) {
            p.MoveTo(x + side * 10, y + i * 3.0);
            p.LineTo(x + side * (10 + spread), y + i * 5.5 - 1);
            p.Stroke(kInk.WithAlpha(0.55), 1.3);
            p.NewPath();
        }
    }
}

void DrawPartyHat(Painter& p, double x, double baseY, double height, const Colour& colour,
                  const Colour& stripe, double tilt)
{
    SavedState saved(p.Context());
    // Moving the origin to the middle of the brim makes the hat tilt about that point.
    cairo_translate(p.Context(), x, baseY);
    cairo_rotate(p.Context(), tilt);
    const double w = height * 0.42;
    auto cone = [&] { p.RoundedPolygon({{-w, 0}, {0, -height}, {w, 0}}, 3); };
    cone();
    p.Shade(colour);
    p.NewPath();
    {
        SavedState clip(p.Context());
        cone();
        p.ClipToPath();
        for (int i = 0; i < 3; ++i) {
            const double y = -height * (0.2 + 0.3 * i);
            p.MoveTo(-w, y + 6);
            p.LineTo(w, y - 6);
            p.Stroke(stripe, 4);
            p.NewPath();
        }
    }
    cone();
    p.Stroke(kInk, kOutlineWidth);
    p.Circle(0, -height, 4.5);
    p.Part(stripe);
}

void DrawCrown(Painter& p, double x, double baseY, double width)
{
    const double w = width;
    const double h = width * 0.9;
    // Width is half the base: before rounding, 10 gives a base of 20, side peaks 9 high and 22
    // apart, and a middle peak of 10.8.
    p.RoundedPolygon({{x - w, baseY},
                      {x - w * 1.1, baseY - h},
                      {x - w * 0.5, baseY - h * 0.5},
                      {x, baseY - h * 1.2},
                      {x + w * 0.5, baseY - h * 0.5},
                      {x + w * 1.1, baseY - h},
                      {x + w, baseY}},
                     1.8);
    p.Part(Colour::Hex(0xffcb3d), 2.0);
    p.Circle(x, baseY - h * 0.3, w * 0.2);
    p.Part(Colour::Hex(0xef4f6c), 1.4);
}

void DrawBow(Painter& p, double x, double y, double size, const Colour& colour)
{
    for (const double side : {-1.0, 1.0}) {
        p.RoundedPolygon({{x, y},
                          {x + side * size, y - size * 0.7},
                          {x + side * size, y + size * 0.7}},
                         size * 0.35);
        p.Part(colour, 2.0);
    }
    // The knot comes last and covers the point where the two loops meet.
    p.Circle(x, y, size * 0.32);
    p.Part(colour.Darker(0.1), 2.0);
}

void DrawScarf(Painter& p, const Colour& colour, const Colour& stripe, double y)
{
    // The x values are fixed about the centre line at 64, so the scarf moves up and down with y
    // but does not scale.
    auto band = [&] {
        p.MoveTo(26, y - 2);
        p.CurveTo(44, y + 8, 84, y + 8, 102, y - 2);
        p.LineTo(104, y + 10);
        p.CurveTo(84, y + 21, 44, y + 21, 24, y + 10);
        p.ClosePath();
    };
    band();
    p.Shade(colour);
    p.NewPath();
    {
        SavedState clip(p.Context());
        band();
        p.ClipToPath();
        for (double sx = 30; sx < 104; sx += 12) {
            p.MoveTo(sx, y - 4);
            p.LineTo(sx - 5, y + 24);
            p.Stroke(stripe, 3.5);
            p.NewPath();
        }
    }
    band();
    p.Stroke(kInk, kOutlineWidth);
    p.NewPath();
    // The hanging end.
    p.RoundedRect(72, y + 10, 12, 22, 4);
    p.Part(colour.Darker(0.05));
}

}  // namespace Tazmerin::Tools
