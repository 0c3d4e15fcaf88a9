// A vertical scroll view: a content node moving inside a viewport (put a Mask on the viewport
// to clip it). The mouse wheel and dragging move the content, which never leaves the
// viewport's edges and glides on briefly after a drag. `VerticalNormalizedPosition` is 1 at the
// top and 0 at the bottom; content shorter than the viewport stays at its top.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/weak.h"
#include "engine/ui/pointer_events.h"

namespace Tazmerin::Engine {

class ScrollRect : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler,
                   public IScrollHandler {
public:
    Engine::Node* Content() const { return _content.Get(); }
    void SetContent(Engine::Node* content) { _content = content; }
    // The scroll view's own node unless set.
    Engine::Node* Viewport() const;
    void SetViewport(Engine::Node* viewport) { _viewport = viewport; }

    // Canvas units per wheel step.
    float ScrollSensitivity() const { return _sensitivity; }
    void SetScrollSensitivity(float units) { _sensitivity = units; }
    bool Inertia() const { return _inertia; }
    void SetInertia(bool inertia) { _inertia = inertia; }
    // The share of the speed kept after one second of gliding.
    void SetDecelerationRate(float rate) { _deceleration = rate; }

    float VerticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float position);
    void ScrollToBottom() { SetVerticalNormalizedPosition(0.0f); }
    void ScrollToTop() { SetVerticalNormalizedPosition(1.0f); }
    float Velocity() const { return _velocity; }
    void StopMovement() { _velocity = 0.0f; }

    void OnBeginDrag(const PointerEventData& pointer) override;
    void OnDrag(const PointerEventData& pointer) override;
    void OnEndDrag(const PointerEventData& pointer) override;
    void OnScroll(const PointerEventData& pointer) override;

protected:
    void LateUpdate() override;

private:
    struct Bounds {
        float bottom = 0.0f;
        float top = 0.0f;
        float Height() const { return top - bottom; }
    };
    // Content and viewport extents along y in the viewport's space; content shorter than the
    // viewport is taken as tall as it, grown around its pivot.
    bool Measure(Bounds& content, Bounds& view) const;
    void MoveContent(float viewportDelta);
    // How far the content must move to be back inside the viewport's edges.
    float OutOfBounds() const;

    Weak<Engine::Node> _content;
    Weak<Engine::Node> _viewport;
    float _sensitivity = 30.0f;
    bool _inertia = true;
    float _deceleration = 0.135f;
    float _velocity = 0.0f;
    bool _dragging = false;
    float _dragStartPointer = 0.0f;
    float _dragStartContent = 0.0f;
    float _lastContentY = 0.0f;
};

} // namespace Tazmerin::Engine
