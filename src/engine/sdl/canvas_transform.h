// Where the fixed canvas (1280x720, y up) sits in the window: scaled uniformly to fit the
// drawable pixels and centred, with bars where the window's shape differs. Mouse events come in
// window points, which are fewer than pixels on high-DPI screens; the transform converts both.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"

namespace Tazmerin::Engine::Sdl {

// Whole pixels, y down, as SDL clips want them.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool Empty() const { return width <= 0 || height <= 0; }
    PixelRect Intersect(const PixelRect& other) const
    {
        const int left = std::max(x, other.x), top = std::max(y, other.y);
        const int right = std::min(x + width, other.x + other.width);
        const int bottom = std::min(y + height, other.y + other.height);
        return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
    }
    bool operator==(const PixelRect&) const = default;
};

class CanvasTransform {
public:
    CanvasTransform() = default;
    // `pixels` is the drawable size, `points` the window size in window coordinates.
    CanvasTransform(Vector2 canvas, Vector2 pixels, Vector2 points)
        : _canvas(canvas),
          _scale(std::min(pixels.x / canvas.x, pixels.y / canvas.y)),
          _offset{(pixels.x - canvas.x * _scale) * 0.5f, (pixels.y - canvas.y * _scale) * 0.5f},
          _pixelsPerPoint{points.x > 0 ? pixels.x / points.x : 1.0f, points.y > 0 ? pixels.y / points.y : 1.0f}
    {
    }

    // Drawable pixels per canvas unit.
    float Scale() const { return _scale; }
    Vector2 Canvas() const { return _canvas; }

    Vector2 PixelFromCanvas(Vector2 p) const { return {_offset.x + p.x * _scale, _offset.y + (_canvas.y - p.y) * _scale}; }
    Vector2 CanvasFromPixel(Vector2 p) const
    {
        return {(p.x - _offset.x) / _scale, _canvas.y - (p.y - _offset.y) / _scale};
    }
    Vector2 CanvasFromWindow(Vector2 point) const
    {
        return CanvasFromPixel({point.x * _pixelsPerPoint.x, point.y * _pixelsPerPoint.y});
    }
    Vector2 WindowFromCanvas(Vector2 p) const
    {
        const Vector2 pixel = PixelFromCanvas(p);
        return {pixel.x / _pixelsPerPoint.x, pixel.y / _pixelsPerPoint.y};
    }

    // A canvas rectangle in whole pixels; edges round to the nearest pixel so that abutting
    // rectangles neither overlap nor leave a gap.
    PixelRect PixelRectFromCanvas(const Rect& rect) const
    {
        const Vector2 topLeft = PixelFromCanvas({rect.x, rect.y + rect.height});
        const Vector2 bottomRight = PixelFromCanvas({rect.x + rect.width, rect.y});
        const int left = static_cast<int>(std::lround(topLeft.x)), top = static_cast<int>(std::lround(topLeft.y));
        const int right = static_cast<int>(std::lround(bottomRight.x));
        const int bottom = static_cast<int>(std::lround(bottomRight.y));
        return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
    }
    // The whole canvas in pixels (without the bars).
    PixelRect CanvasPixels() const { return PixelRectFromCanvas({0, 0, _canvas.x, _canvas.y}); }

private:
    Vector2 _canvas{1280.0f, 720.0f};
    float _scale = 1.0f;
    Vector2 _offset;
    Vector2 _pixelsPerPoint{1.0f, 1.0f};
};

} // namespace Tazmerin::Engine::Sdl
