// What the event system tells components about the pointer, and the small interfaces through
// which they hear it. A component implements the interfaces it cares about; the event system
// finds it on the node under the pointer or, bubbling up, on the nearest ancestor that has one.
#pragma once

#include "engine/core/input.h"
#include "engine/core/math.h"
#include "engine/core/weak.h"

namespace Tazmerin::Engine {

class Node;

// One pointer (the mouse, or the first touch) as the event system sees it this frame. Positions
// are canvas coordinates (y up, origin bottom-left).
struct PointerEventData {
    Vector2 Position;
    Vector2 Delta;         // since the previous frame
    Vector2 PressPosition; // where the current press began
    Vector2 ScrollDelta;   // wheel movement this frame; positive y scrolls up
    PointerButton Button = PointerButton::Left;
    Weak<Node> Hovered;    // the node hit under the pointer
    Weak<Node> Pressed;    // the node that received the current press
    bool Dragging = false;
};

class IPointerEnterHandler {
public:
    virtual void OnPointerEnter(const PointerEventData& pointer) = 0;

protected:
    ~IPointerEnterHandler() = default;
};

class IPointerExitHandler {
public:
    virtual void OnPointerExit(const PointerEventData& pointer) = 0;

protected:
    ~IPointerExitHandler() = default;
};

class IPointerDownHandler {
public:
    virtual void OnPointerDown(const PointerEventData& pointer) = 0;

protected:
    ~IPointerDownHandler() = default;
};

// Sent to the node that received the press, wherever the pointer is released.
class IPointerUpHandler {
public:
    virtual void OnPointerUp(const PointerEventData& pointer) = 0;

protected:
    ~IPointerUpHandler() = default;
};

// Press and release over the same handler, without a drag in between.
class IPointerClickHandler {
public:
    virtual void OnPointerClick(const PointerEventData& pointer) = 0;

protected:
    ~IPointerClickHandler() = default;
};

class IBeginDragHandler {
public:
    virtual void OnBeginDrag(const PointerEventData& pointer) = 0;

protected:
    ~IBeginDragHandler() = default;
};

class IDragHandler {
public:
    virtual void OnDrag(const PointerEventData& pointer) = 0;

protected:
    ~IDragHandler() = default;
};

class IEndDragHandler {
public:
    virtual void OnEndDrag(const PointerEventData& pointer) = 0;

protected:
    ~IEndDragHandler() = default;
};

class IScrollHandler {
public:
    virtual void OnScroll(const PointerEventData& pointer) = 0;

protected:
    ~IScrollHandler() = default;
};

// The selected (focused) object: a press selects the nearest selectable under the pointer and
// deselects the previous one; while selected it is called once per frame after the pointer.
class ISelectHandler {
public:
    virtual void OnSelected() = 0;
    virtual void OnDeselected() = 0;
    // Called every frame while selected, after pointer events (text fields read the keyboard).
    virtual void OnUpdateSelected() {}
    // Whether the platform's text input should run while this is selected.
    virtual bool WantsTextInput() const { return false; }

protected:
    ~ISelectHandler() = default;
};

} // namespace Tazmerin::Engine
