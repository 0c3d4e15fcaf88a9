// The small value types the scene tree, tweens and drawing share: 2D and 3D vectors, colours
// and rectangles.
#pragma once

#include <algorithm>
#include <cmath>

namespace Tazmerin::Engine {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2 operator+(Vector2 other) const { return {x + other.x, y + other.y}; }
    constexpr Vector2 operator-(Vector2 other) const { return {x - other.x, y - other.y}; }
    constexpr Vector2 operator*(float factor) const { return {x * factor, y * factor}; }
    // The divisor must not be zero; nothing here checks it.
    constexpr Vector2 operator/(float divisor) const { return {x / divisor, y / divisor}; }
    constexpr Vector2& operator+=(Vector2 other) { x += other.x; y += other.y; return *this; }
    constexpr Vector2& operator-=(Vector2 other) { x -= other.x; y -= other.y; return *this; }
    // Exact comparison without tolerance. The node setters use it to skip values that haven't
    // changed.
    constexpr bool operator==(const Vector2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }

    static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 One() { return {1.0f, 1.0f}; }
};

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3 operator+(Vector3 other) const { return {x + other.x, y + other.y, z + other.z}; }
    constexpr Vector3 operator-(Vector3 other) const { return {x - other.x, y - other.y, z - other.z}; }
    constexpr Vector3 operator*(float factor) const { return {x * factor, y * factor, z * factor}; }
    constexpr bool operator==(const Vector3&) const = default;
    float Length() const { return std::sqrt(x * x + y * y + z * z); }

    static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
};

// A colour with straight (not premultiplied) alpha, each channel 0..1.
struct Color {
    // A default colour is opaque white, not black or transparent.
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr bool operator==(const Color&) const = default;
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    // From 0xRRGGBB (opaque) or 0xRRGGBBAA with `hasAlpha`.
    static constexpr Color FromHex(unsigned value, bool hasAlpha = false)
    {
        // Both forms are brought to RRGGBBAA first: 0xFF8000 becomes 0xFF8000FF, which unpacks to
        // about {1, 0.502, 0, 1}. Without `hasAlpha`, bits above the lower 24 are shifted out.
        const unsigned rgba = hasAlpha ? value : (value << 8) | 0xFFu;
        return {((rgba >> 24) & 0xFF) / 255.0f, ((rgba >> 16) & 0xFF) / 255.0f,
                ((rgba >> 8) & 0xFF) / 255.0f, (rgba & 0xFF) / 255.0f};
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    // White with zero alpha, so blending towards `White` changes only the alpha: halfway is {1, 1,
    // 1, 0.5}.
    static constexpr Color Clear() { return {1, 1, 1, 0}; }
};

// An axis-aligned rectangle: its lower-left corner and its size, in canvas units.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr bool Contains(Vector2 point) const
    {
        // All four edges count as inside, so a point on the border shared by two touching
        // rectangles is in both. A negative width or height contains nothing.
        return point.x >= x && point.x <= x + width && point.y >= y && point.y <= y + height;
    }
    constexpr bool operator==(const Rect&) const = default;
};

// A 2D affine transform: x' = a·x + c·y + tx, y' = b·x + d·y + ty. Composes like matrices:
// (parent * child).Apply(p) == parent.Apply(child.Apply(p)).
struct Affine2 {
    // The defaults form the identity, which `Identity` and an untouched `Affine2` rely on.
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    constexpr Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Applies only the linear part (for directions and extents).
    constexpr Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    constexpr Affine2 operator*(const Affine2& o) const
    {
        // The right operand acts first: `Translation({5, 0}) * Scale({2, 2})` takes (1, 1) to (2,
        // 2) and then to (7, 2). Swapping the operands would also scale the offset and give (12,
        // 2).
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    constexpr bool operator==(const Affine2&) const = default;
    // The factor by which areas grow, negative when the transform mirrors: scaling by (2, 3) gives
    // 6, by (-1, 1) gives -1.
    constexpr float Determinant() const { return a * d - b * c; }
    // A degenerate transform (zero scale) has no inverse; `IsInvertible` says so.
    bool IsInvertible() const { return std::fabs(Determinant()) > 1e-12f; }
    // Callers must check `IsInvertible` first, since this divides by the determinant without a
    // test.
    constexpr Affine2 Inverse() const
    {
        const float det = Determinant();
        const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // The new offset is the old one put through the inverted linear part and negated. For
        // scale 2 with offset (6, 4) that is scale 0.5 with offset (-3, -2), which takes (6, 4)
        // back to the origin.
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }

    static constexpr Affine2 Identity() { return {}; }
    static constexpr Affine2 Translation(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    // A zero factor on either axis makes the result non-invertible.
    static constexpr Affine2 Scale(Vector2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    static Affine2 Rotation(float radians)
    {
        const float cs = std::cos(radians), sn = std::sin(radians);
        // With y up, positive angles turn counter-clockwise: a quarter turn takes (1, 0) to (0,
        // 1).
        return {cs, sn, -sn, cs, 0, 0};
    }
};

// Node angles are kept in degrees, while `std::cos` and `std::sin` take radians.
constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;

// `t` is not clamped, so values outside 0..1 extrapolate: from 0 to 10 at 1.5 gives 15. Easing
// curves that overshoot can therefore pass through.
constexpr float Lerp(float from, float to, float t) { return from + (to - from) * t; }
constexpr Vector2 Lerp(Vector2 from, Vector2 to, float t) { return {Lerp(from.x, to.x, t), Lerp(from.y, to.y, t)}; }
constexpr Vector3 Lerp(Vector3 from, Vector3 to, float t)
{
    return {Lerp(from.x, to.x, t), Lerp(from.y, to.y, t), Lerp(from.z, to.z, t)};
}
constexpr Color Lerp(Color from, Color to, float t)
{
    // Colour channels are blended independently of alpha, in keeping with straight alpha.
    return {Lerp(from.r, to.r, t), Lerp(from.g, to.g, t), Lerp(from.b, to.b, t), Lerp(from.a, to.a, t)};
}

} // namespace Tazmerin::Engine
