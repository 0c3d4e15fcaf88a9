/*
 * Scrolls content vertically by comparing its extents with the viewport's, both measured in the
 * viewport's space. Measure supplies the extents, MoveContent applies a shift, and OutOfBounds
 * gives the correction that brings an edge back. Drag and wheel handlers move the content at once,
 * while LateUpdate tracks the drag speed, glides after release and corrects the edges every frame.
 * Extents are not stored, so they must be measured again after a move.
 */
#include "engine/ui/scroll_rect.h"

#include <cmath>

#include "engine/core/application.h"

namespace Tazmerin::Engine {
namespace {

constexpr float kEdgeTolerance = 0.001f;
constexpr float kStopSpeed = 1.0f;

} // namespace

Engine::Node* ScrollRect::Viewport() const
{
    Engine::Node* viewport = _viewport.Get();
    return viewport ? viewport : &GetNode();
}

bool ScrollRect::Measure(Bounds& content, Bounds& view) const
{
    const Engine::Node* node = _content.Get();
    if (!node) {
        return false;
    }
    const Engine::Node& viewport = *Viewport();
    const Rect viewRect = viewport.LocalRect();
    view = {viewRect.y, viewRect.y + viewRect.height};
    const auto corners = node->WorldCorners();
    // Starts from a real corner rather than zero, which might lie outside the content. Taking all
    // corners covers rotated content too.
    content.bottom = content.top = viewport.WorldToLocalPoint(corners[0]).y;
    for (const Vector2& corner : corners) {
        const float y = viewport.WorldToLocalPoint(corner).y;
        content.bottom = std::min(content.bottom, y);
        content.top = std::max(content.top, y);
    }
    // Pads short content to the viewport's height, so both edges can be aligned at once. For a
    // view of 100, content of 40 and pivot y of 1, all 60 go below and the top stays; a pivot of
    // 0.5 puts 30 on each side.
    const float missing = view.Height() - content.Height();
    if (missing > 0.0f) {
        content.bottom -= missing * node->Pivot().y;
        content.top += missing * (1.0f - node->Pivot().y);
    }
    return true;
}

float ScrollRect::VerticalNormalizedPosition() const
{
    Bounds content, view;
    if (!Measure(content, view)) {
        return 0.0f;
    }
    // There is no hidden height to divide by here, so the answer is one end or the other.
    if (content.Height() <= view.Height() + kEdgeTolerance) {
        return view.bottom > content.bottom + kEdgeTolerance ? 1.0f : 0.0f;
    }
    // For a view of 0 to 100 and content from -200 to 100, this is 200 / 200 = 1, the top.
    return (view.bottom - content.bottom) / (content.Height() - view.Height());
}

void ScrollRect::SetVerticalNormalizedPosition(float position)
{
    Bounds content, view;
    if (!Measure(content, view)) {
        return;
    }
    const float hidden = content.Height() - view.Height();
    // The inverse of the getter: with 200 hidden and the view's bottom at 0, position 0.5 wants
    // the content's bottom at -100. Positions outside 0 to 1 are not clamped here; the next
    // LateUpdate pulls the content back.
    const float wantedBottom = view.bottom - position * hidden;
    MoveContent(wantedBottom - content.bottom);
    _velocity = 0.0f;
}

void ScrollRect::MoveContent(float viewportDelta)
{
    Engine::Node* content = _content.Get();
    if (!content || viewportDelta == 0.0f) {
        return;
    }
    // From the viewport's space to the space the content's anchored position lives in.
    Vector2 delta = Viewport()->LocalToWorld().ApplyVector({0.0f, viewportDelta});
    // Without an invertible parent transform the shift stays in canvas space.
    if (const Engine::Node* parent = content->Parent(); parent && parent->LocalToWorld().IsInvertible()) {
        delta = parent->LocalToWorld().Inverse().ApplyVector(delta);
    }
    content->SetAnchoredPosition(content->AnchoredPosition() + delta);
}

// Positive means move up, negative down. With a view of 0 to 100, content from -200 to 80 gives
// 20, and content from 10 to 310 gives -10.
float ScrollRect::OutOfBounds() const
{
    Bounds content, view;
    if (!Measure(content, view)) {
        return 0.0f;
    }
    const float belowTop = view.top - content.top;            // > 0: the content's top is inside
    const float aboveBottom = view.bottom - content.bottom;   // < 0: the content's bottom is inside
    if (belowTop > kEdgeTolerance) {
        return belowTop;
    }
    if (aboveBottom < -kEdgeTolerance) {
        return aboveBottom;
    }
    return 0.0f;
}

void ScrollRect::OnBeginDrag(const PointerEventData& pointer)
{
    if (pointer.Button != PointerButton::Left || !_content) {
        return;
    }
    _dragging = true;
    _velocity = 0.0f;
    // From where the press began, so the content keeps up with the pointer exactly.
    _dragStartPointer = Viewport()->WorldToLocalPoint(pointer.PressPosition).y;
    Bounds content, view;
    Measure(content, view);
    _dragStartContent = content.bottom;
    _lastContentY = content.bottom;
}

void ScrollRect::OnDrag(const PointerEventData& pointer)
{
    if (!_dragging) {
        return;
    }
    Bounds content, view;
    if (!Measure(content, view)) {
        return;
    }
    const float pointerY = Viewport()->WorldToLocalPoint(pointer.Position).y;
    // Aims at a position computed from the drag's start instead of adding up steps, so clamping at
    // an edge causes no drift. Start bottom -100, pointer moved up by 30, bottom now -90: the move
    // is 20, to -70.
    MoveContent(_dragStartContent + (pointerY - _dragStartPointer) - content.bottom);
    MoveContent(OutOfBounds());
}

void ScrollRect::OnEndDrag(const PointerEventData&) { _dragging = false; }

void ScrollRect::OnScroll(const PointerEventData& pointer)
{
    // Wheel up shows what is above: the content moves down.
    MoveContent(-pointer.ScrollDelta.y * _sensitivity);
    MoveContent(OutOfBounds());
    _velocity = 0.0f;
}

void ScrollRect::LateUpdate()
{
    Bounds content, view;
    if (!Measure(content, view)) {
        return;
    }
    const float delta = App().Time().UnscaledDeltaTime();
    if (_dragging) {
        // A zero delta would divide by zero. The speed is smoothed: a frame of 0.02 seconds takes
        // over 20% of the new speed, one of 0.1 or longer all of it.
        if (delta > 0.0f) {
            const float speed = (content.bottom - _lastContentY) / delta;
            _velocity = Lerp(_velocity, speed, std::min(delta * 10.0f, 1.0f));
        }
    } else if (_inertia && _velocity != 0.0f) {
        // The power makes the decay independent of frame rate: at 0.135, 13.5% of the speed is
        // left after one second, however many frames it took.
        _velocity *= std::pow(_deceleration, delta);
        if (std::abs(_velocity) < kStopSpeed) {
            _velocity = 0.0f;
        }
        MoveContent(_velocity * delta);
    }
    // Runs even without a drag or glide, so content or a viewport that changed size is brought
    // back too.
    const float back = OutOfBounds();
    if (back != 0.0f) {
        MoveContent(back);
        if (!_dragging) {
            _velocity = 0.0f;
        }
    }
    // Measured after the corrections, so the next frame's speed covers only movement made since.
    Measure(content, view);
    _lastContentY = content.bottom;
}

} // namespace Tazmerin::Engine
