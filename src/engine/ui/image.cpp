/*
 * Turns a sprite or plain colour into triangles for the frame's draw list. Draw takes the covered
 * rect from DrawnRect and the final colour from DrawColor, drops what would not be seen, then
 * emits a whole quad, a cut quad (DrawBar) or a wedge (DrawFan). Geometry is worked out in the
 * node's local space, and its points become canvas points just before they are added. A new sprite
 * marks the layout for a rebuild because the preferred size comes from it; fill changes do not.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/core/node.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/ui_context.h"

namespace Tazmerin::Engine {
namespace {

constexpr float kPi = 3.14159265358979323846f;

// Texture coordinates of a local point: u across the rect, v down from its top. The points are
// on or inside the rect, but a point computed on its edge may land a rounding step outside:
// clamped, so that a renderer that refuses coordinates outside 0..1 (SDL's drops the whole
// batch, every picture in it) draws the wedge.
Vector2 UvOf(Vector2 point, const Rect& rect)
{
    // Divides by the rect's size, so width and height must be above zero; Draw returns early
    // otherwise.
    return {std::clamp((point.x - rect.x) / rect.width, 0.0f, 1.0f),
            std::clamp(1.0f - (point.y - rect.y) / rect.height, 0.0f, 1.0f)};
}

// Where a ray from the rect's centre at `angle` (radians) leaves the rect.
Vector2 BoundaryPoint(const Rect& rect, float angle)
{
    const Vector2 centre{rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
    const float dx = std::cos(angle);
    const float dy = std::sin(angle);
    const float halfWidth = rect.width * 0.5f;
    const float halfHeight = rect.height * 0.5f;
    // The nearer of the vertical and horizontal sides ends the ray. In a 100 by 50 rect at 45
    // degrees the limits are about 70.7 and 35.4, so it leaves through the top, 25 right of and 25
    // above the centre. Sine and cosine are never both near zero, so at least one limit applies.
    float reach = std::numeric_limits<float>::max();
    if (std::abs(dx) > 1e-6f) {
        reach = std::min(reach, halfWidth / std::abs(dx));
    }
    if (std::abs(dy) > 1e-6f) {
        reach = std::min(reach, halfHeight / std::abs(dy));
    }
    return {centre.x + dx * reach, centre.y + dy * reach};
}

// Angles run counterclockwise from the right, with y pointing up.
float StartAngle(FillOrigin origin)
{
    switch (origin) {
    case FillOrigin::Right: return 0.0f;
    case FillOrigin::Top: return kPi * 0.5f;
    case FillOrigin::Left: return kPi;
    case FillOrigin::Bottom: break;
    }
    return kPi * 1.5f;
}

// How far along a sweep (radians, 0..2π) an angle lies, going the sweep's way.
float SweepDistance(float from, float angle, bool clockwise)
{
    float distance = clockwise ? from - angle : angle - from;
    distance = std::fmod(distance, 2.0f * kPi);
    // fmod keeps the sign of its input, so a negative distance is wrapped. Clockwise from the top
    // (90 degrees), a corner at 135 gives -45 and thus 315: nearly a full turn away.
    return distance < 0.0f ? distance + 2.0f * kPi : distance;
}

} // namespace

void Image::SetSprite(std::shared_ptr<Engine::Sprite> sprite)
{
    // Setting the same sprite again costs no layout rebuild.
    if (sprite == _sprite) {
        return;
    }
    _sprite = std::move(sprite);
    LayoutRebuilder::MarkLayoutForRebuild(GetNode());
}

void Image::SetFillAmount(float amount) { _fillAmount = std::clamp(amount, 0.0f, 1.0f); }

void Image::SetNativeSize()
{
    if (_sprite) {
        GetNode().SetSize(_sprite->Size());
    }
}

// Without a sprite the answer is 0, which the layout query counts as a real value; only negative
// ones are passed over.
float Image::PreferredWidth() const { return _sprite ? _sprite->Size().x : 0.0f; }
float Image::PreferredHeight() const { return _sprite ? _sprite->Size().y : 0.0f; }

Tween Image::DOFillAmount(float amount, float duration)
{
    // Goes through the setter, so a tweened value outside 0..1 is clamped.
    return Ui().Tweens().To<float>(
        TweenTarget(static_cast<const Component*>(this), LifeToken()), [this] { return _fillAmount; },
        [this](float value) { SetFillAmount(value); }, amount, duration);
}

Rect Image::DrawnRect() const
{
    Rect rect = GetNode().LocalRect();
    if (!_preserveAspect || !_sprite || _sprite->Height() <= 0 || rect.width <= 0.0f || rect.height <= 0.0f) {
        return rect;
    }
    // A 200 by 100 sprite (ratio 2) in a 100 by 100 rect is limited by the width: its height
    // becomes 50 and it moves up by 25 to stay centred.
    const float spriteRatio = _sprite->Size().x / _sprite->Size().y;
    const float rectRatio = rect.width / rect.height;
    if (spriteRatio > rectRatio) {
        const float height = rect.width / spriteRatio;
        rect.y += (rect.height - height) * 0.5f;
        rect.height = height;
    } else {
        const float width = rect.height * spriteRatio;
        rect.x += (rect.width - width) * 0.5f;
        rect.width = width;
    }
    return rect;
}

void Image::Draw(DrawContext& context)
{
    const Rect rect = DrawnRect();
    if (rect.width <= 0.0f || rect.height <= 0.0f) {
        return;
    }
    const Engine::Color color = DrawColor(context);
    if (color.a <= 0.0f) {
        return; // invisible (a hit area, say): nothing to draw
    }
    // A simple image ignores the fill amount. A full one takes the plain quad too, so DrawFan need
    // not handle a whole turn, where the wedge's start and end meet.
    if (_type == ImageType::Simple || _fillAmount >= 1.0f) {
        context.List.AddQuad(_sprite.get(), WorldQuad(rect), color);
        return;
    }
    if (_fillAmount <= 0.0f) {
        return;
    }
    if (_fillMethod == FillMethod::Radial360) {
        DrawFan(context, rect, color);
    } else {
        DrawBar(context, rect, color);
    }
}

void Image::DrawBar(DrawContext& context, const Rect& rect, Engine::Color color) const
{
    // Position and texture are cut by the same share, so the picture is revealed and not squeezed.
    // At 0.3 from the right, a 200 wide rect draws its last 60 units with u from 0.7 to 1.
    Rect part = rect;
    Rect uv{0.0f, 0.0f, 1.0f, 1.0f};
    if (_fillMethod == FillMethod::Horizontal) {
        part.width = rect.width * _fillAmount;
        uv.width = _fillAmount;
        if (_fillOrigin == FillOrigin::Right) {
            part.x = rect.x + rect.width - part.width;
            uv.x = 1.0f - _fillAmount;
        }
    } else {
        part.height = rect.height * _fillAmount;
        uv.height = _fillAmount;
        if (_fillOrigin == FillOrigin::Top) {
            part.y = rect.y + rect.height - part.height;
        } else {
            uv.y = 1.0f - _fillAmount; // v runs down from the top
        }
    }
    context.List.AddQuad(_sprite.get(), WorldQuad(part), color, uv);
}

void Image::DrawFan(DrawContext& context, const Rect& rect, Engine::Color color) const
{
    const float start = StartAngle(_fillOrigin);
    const float sweep = _fillAmount * 2.0f * kPi;
    const float direction = _fillClockwise ? -1.0f : 1.0f;

    // The wedge's outline: where it starts, the rect's corners inside it, where it ends.
    struct Stop {
        float distance;
        Vector2 point;
    };
    // Room for the start, four corners and the end. With the centre that makes seven vertices, and
    // six outline points span five triangles, hence fifteen indices below.
    std::array<Stop, 6> stops{};
    std::size_t count = 0;
    stops[count++] = {0.0f, BoundaryPoint(rect, start)};
    const std::array<Vector2, 4> corners = {Vector2{rect.x + rect.width, rect.y + rect.height},
                                            Vector2{rect.x, rect.y + rect.height}, Vector2{rect.x, rect.y},
                                            Vector2{rect.x + rect.width, rect.y}};
    const Vector2 centre{rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
    for (const Vector2& corner : corners) {
        const float angle = std::atan2(corner.y - centre.y, corner.x - centre.x);
        const float distance = SweepDistance(start, angle, _fillClockwise);
        if (distance > 0.0f && distance < sweep) {
            stops[count++] = {distance, corner};
        }
    }
    stops[count++] = {sweep, BoundaryPoint(rect, start + direction * sweep)};
    // At most four corners to order: an insertion sort, in place.
    for (std::size_t i = 2; i + 1 < count; ++i) {
        // The start in slot 0 and the end in the last slot stay put; only corners move. Clockwise
        // from the left at 0.5, the top right (135 degrees in a square) is found before the top
        // left (45), so they swap. Unsorted, the triangles would overlap.
        for (std::size_t j = i; j > 1 && stops[j].distance < stops[j - 1].distance; --j) {
            std::swap(stops[j], stops[j - 1]);
        }
    }

    const Affine2& toWorld = GetNode().LocalToWorld();
    std::array<DrawVertex, 7> vertices{};
    vertices[0] = {toWorld.Apply(centre), color, UvOf(centre, rect)};
    for (std::size_t i = 0; i < count; ++i) {
        vertices[i + 1] = {toWorld.Apply(stops[i].point), color, UvOf(stops[i].point, rect)};
    }
    std::array<std::uint32_t, 15> indices{};
    std::size_t indexCount = 0;
    // Triangles share the centre, vertex 0, and join neighbouring outline points. Indices count
    // from this fan's own first vertex; the base returned by AddVertices places them in the list.
    for (std::uint32_t i = 1; i < count; ++i) {
        indices[indexCount++] = 0;
        indices[indexCount++] = i;
        indices[indexCount++] = i + 1;
    }
    const std::uint32_t base = context.List.AddVertices(vertices.data(), count + 1);
    context.List.AddTriangles(_sprite.get(), base, indices.data(), indexCount);
}

} // namespace Tazmerin::Engine
