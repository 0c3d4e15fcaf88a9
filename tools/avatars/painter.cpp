/*
 * Builds pictures on a cairo context in two steps: shape calls lay down the current path, then
 * paint calls colour it. The path belongs to the context, and SavedState does not cover it, so
 * what a call leaves behind matters to the next one. Shade, Fill and Stroke keep the path for
 * another pass, while Part, Gloss and ClipToPath leave it empty. Line width and source colour also
 * stay set in the context until something changes or restores them.
 */
#include "painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Tazmerin::Tools {

// Each byte becomes a 0..1 channel: 0x2a1a3c gives 42/255, 26/255 and 60/255, about 0.16, 0.10 and
// 0.24. Bits above the lowest 24 are ignored.
Colour Colour::Hex(std::uint32_t rgb, double alpha)
{
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
}

// Linear in all four channels, alpha included: 0 gives this colour and 1 the other. The amount is
// not clamped.
Colour Colour::Mix(const Colour& other, double amount) const
{
    return {R + (other.R - R) * amount, G + (other.G - G) * amount, B + (other.B - B) * amount,
            A + (other.A - A) * amount};
}

Colour Colour::Lighter(double amount) const
{
    // The white carries this colour's own alpha, so the transparency stays as it was; a channel of
    // 0.2 with amount 0.25 becomes 0.4.
    return Mix({1, 1, 1, A}, amount);
}

Colour Colour::Darker(double amount) const
{
    return Mix({0, 0, 0, A}, amount);
}

Colour Colour::WithAlpha(double alpha) const
{
    return {R, G, B, alpha};
}

SavedState::SavedState(cairo_t* cr) : _cr(cr)
{
    cairo_save(_cr);
}

SavedState::~SavedState()
{
    cairo_restore(_cr);
}

namespace {

void SetSource(cairo_t* cr, const Colour& c)
{
    cairo_set_source_rgba(cr, c.R, c.G, c.B, c.A);
}

void AddStop(cairo_pattern_t* pattern, double offset, const Colour& c)
{
    cairo_pattern_add_color_stop_rgba(pattern, offset, c.R, c.G, c.B, c.A);
}

}  // namespace

void Painter::NewPath()
{
    cairo_new_path(_cr);
}

void Painter::Circle(double x, double y, double r)
{
    cairo_new_path(_cr);
    AddCircle(x, y, r);
}

void Painter::Ellipse(double x, double y, double rx, double ry, double angle)
{
    cairo_new_path(_cr);
    AddEllipse(x, y, rx, ry, angle);
}

void Painter::AddCircle(double x, double y, double r)
{
    // Without a new sub-path, cairo would draw a line from the last point to the start of the arc.
    cairo_new_sub_path(_cr);
    cairo_arc(_cr, x, y, r, 0, 2 * M_PI);
    cairo_close_path(_cr);
}

void Painter::AddEllipse(double x, double y, double rx, double ry, double angle)
{
    // Cairo stores path points already transformed, so the ellipse stays in place when the
    // transform is undone, and a later stroke keeps an even width. Both radii must be non-zero,
    // since a zero scale puts the context into an error state.
    SavedState saved(_cr);
    cairo_new_sub_path(_cr);
    cairo_translate(_cr, x, y);
    cairo_rotate(_cr, angle);
    cairo_scale(_cr, rx, ry);
    cairo_arc(_cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(_cr);
}

void Painter::RoundedRect(double x, double y, double w, double h, double radius)
{
    RoundedPolygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, radius);
}

void Painter::RoundedPolygon(std::initializer_list<Point> points, double radius)
{
    const std::vector<Point> corners(points);
    const std::size_t n = corners.size();
    cairo_new_path(_cr);
    for (std::size_t i = 0; i < n; ++i) {
        const Point& prev = corners[(i + n - 1) % n];
        const Point& here = corners[i];
        const Point& next = corners[(i + 1) % n];
        auto towards = [&](const Point& to) {
            const double dx = to.X - here.X;
            const double dy = to.Y - here.Y;
            const double length = std::hypot(dx, dy);
            // Bends start at most halfway along a side, so neighbours can meet but not cross: on a
            // side of 10, radius 3 gives 0.3 and radius 8 is held at 0.5. Repeated points give 0
            // rather than a division by zero.
            const double t = length > 0 ? std::min(radius / length, 0.5) : 0;
            return Point{here.X + dx * t, here.Y + dy * t};
        };
        const Point in = towards(prev);
        const Point out = towards(next);
        if (i == 0) {
            cairo_move_to(_cr, in.X, in.Y);
        } else {
            cairo_line_to(_cr, in.X, in.Y);
        }
        // Control points two thirds of the way to the corner approximate a circular bend.
        cairo_curve_to(_cr, in.X + (here.X - in.X) * 0.66, in.Y + (here.Y - in.Y) * 0.66,
                       out.X + (here.X - out.X) * 0.66, out.Y + (here.Y - out.Y) * 0.66, out.X,
                       out.Y);
    }
    cairo_close_path(_cr);
}

void Painter::MoveTo(double x, double y)
{
    cairo_new_path(_cr);
    cairo_move_to(_cr, x, y);
}

void Painter::LineTo(double x, double y)
{
    cairo_line_to(_cr, x, y);
}

void Painter::CurveTo(double x1, double y1, double x2, double y2, double x, double y)
{
    cairo_curve_to(_cr, x1, y1, x2, y2, x, y);
}

void Painter::Arc(double x, double y, double r, double from, double to)
{
    cairo_arc(_cr, x, y, r, from, to);
}

void Painter::ArcNegative(double x, double y, double r, double from, double to)
{
    cairo_arc_negative(_cr, x, y, r, from, to);
}

void Painter::ClosePath()
{
    cairo_close_path(_cr);
}

void Painter::Shade(const Colour& colour)
{
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
    cairo_path_extents(_cr, &x0, &y0, &x1, &y1);
    const double w = x1 - x0;
    const double h = y1 - y0;
    // Light falls from the upper left: brightest a third of the way in, darkest at the far rim.
    const double cx = x0 + w * 0.4;
    const double cy = y0 + h * 0.3;
    // A circle of radius 10 at (50, 50) is lit from (48, 46) with a gradient radius of 18. The
    // added 1 keeps that radius above zero for an empty path.
    cairo_pattern_t* pattern =
        cairo_pattern_create_radial(cx, cy, 0, cx, cy, std::max(w, h) * 0.85 + 1);
    AddStop(pattern, 0, colour.Lighter(0.22));
    AddStop(pattern, 0.55, colour);
    AddStop(pattern, 1, colour.Darker(0.16));
    cairo_set_source(_cr, pattern);
    cairo_fill_preserve(_cr);
    cairo_pattern_destroy(pattern);
}

void Painter::Part(const Colour& colour, double outline)
{
    // The outline is stroked first at twice its width and the fill laid over it: only the
    // outer half stays, so a union of overlapping shapes gets one outline around the whole.
    if (outline > 0) {
        Stroke(kInk, outline * 2);
    }
    Shade(colour);
    cairo_new_path(_cr);
}

void Painter::Fill(const Colour& colour)
{
    SetSource(_cr, colour);
    cairo_fill_preserve(_cr);
}

void Painter::Stroke(const Colour& colour, double width)
{
    SetSource(_cr, colour);
    cairo_set_line_width(_cr, width);
    cairo_set_line_cap(_cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(_cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(_cr);
}

void Painter::Gloss(double x, double y, double rx, double ry, double angle, double alpha)
{
    SavedState saved(_cr);
    cairo_new_path(_cr);
    cairo_translate(_cr, x, y);
    cairo_rotate(_cr, angle);
    cairo_scale(_cr, rx, ry);
    cairo_pattern_t* pattern = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    AddStop(pattern, 0, {1, 1, 1, alpha});
    AddStop(pattern, 0.6, {1, 1, 1, alpha * 0.6});
    AddStop(pattern, 1, {1, 1, 1, 0});
    cairo_set_source(_cr, pattern);
    cairo_arc(_cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(_cr);
    cairo_pattern_destroy(pattern);
}

void Painter::ClipToPath()
{
    // The new clip is the overlap with the old one, so a second call narrows the area further.
    cairo_clip(_cr);
}

}  // namespace Tazmerin::Tools
