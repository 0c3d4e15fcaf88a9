// A thin drawing layer over cairo for the avatar pictures: colours, path shapes and the one
// "sticker" style every part shares (soft radial shading, one ink outline, glossy highlights).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <initializer_list>

namespace Tazmerin::Tools {

struct Colour {
    double R = 0;
    double G = 0;
    double B = 0;
    double A = 1;

    static Colour Hex(std::uint32_t rgb, double alpha = 1.0);
    // Mixed towards white (amount 0..1).
    Colour Lighter(double amount) const;
    // Mixed towards black (amount 0..1).
    Colour Darker(double amount) const;
    Colour WithAlpha(double alpha) const;
    Colour Mix(const Colour& other, double amount) const;
};

struct Point {
    double X = 0;
    double Y = 0;
};

// The outline colour shared by every avatar: a deep plum that reads on light and dark parts.
inline const Colour kInk = Colour::Hex(0x2a1a3c);
inline constexpr double kOutlineWidth = 2.4;

// Saves the cairo state and restores it when it leaves scope (clips, transforms, sources).
class SavedState {
public:
    explicit SavedState(cairo_t* cr);
    ~SavedState();
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    cairo_t* _cr;
};

class Painter {
public:
    explicit Painter(cairo_t* cr) : _cr(cr) {}

    cairo_t* Context() const { return _cr; }

    // Shapes: each starts a new path, so a fill or stroke after it paints that shape alone.
    void Circle(double x, double y, double r);
    void Ellipse(double x, double y, double rx, double ry, double angle = 0);
    // The same shapes added to the current path: several of them paint as one union.
    void AddCircle(double x, double y, double r);
    void AddEllipse(double x, double y, double rx, double ry, double angle = 0);
    void NewPath();
    void RoundedRect(double x, double y, double w, double h, double radius);
    // A closed shape through the points, its corners rounded by `radius`.
    void RoundedPolygon(std::initializer_list<Point> points, double radius);
    // Curves for freehand shapes; a path begun with MoveTo.
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void CurveTo(double x1, double y1, double x2, double y2, double x, double y);
    void Arc(double x, double y, double r, double from, double to);
    void ArcNegative(double x, double y, double r, double from, double to);
    void ClosePath();

    // Paints the current path as a shaded, outlined part (the common look).
    void Part(const Colour& colour, double outline = kOutlineWidth);
    // Paints the current path with soft radial shading and no outline.
    void Shade(const Colour& colour);
    void Fill(const Colour& colour);
    void Stroke(const Colour& colour, double width);
    // A glossy highlight: a soft white ellipse that fades out at its rim.
    void Gloss(double x, double y, double rx, double ry, double angle, double alpha);
    // Clips all later painting (until the SavedState ends) to the current path.
    void ClipToPath();

private:
    cairo_t* _cr;
};

}  // namespace Tazmerin::Tools
