/*
 * Turns one pointer sample per Process call into hover, press, drag, click, scroll and selection
 * callbacks on nodes. A raycast finds the topmost node hit, and each kind of event then climbs
 * from there to the nearest node with an active handler for it. Press stores its targets as weak
 * references, which Drag and Release look up again, so a node destroyed in mid-press simply stops
 * receiving events. Selection outlives the press and also decides whether text input is on.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mask.h"

namespace Tazmerin::Engine {
namespace {

// An inactive or disabled handler does not count, so FindHandler climbs past it to the next
// ancestor.
template <class Handler>
bool HasHandler(const Node& node)
{
    for (const Component& component : node.Components()) {
        if (dynamic_cast<const Handler*>(&component) && component.IsActiveAndEnabled()) {
            return true;
        }
    }
    return false;
}

// The nearest node at or above `start` with an active handler of this kind.
template <class Handler>
Node* FindHandler(Node* start)
{
    for (Node* node = start; node; node = node->Parent()) {
        if (HasHandler<Handler>(*node)) {
            return node;
        }
    }
    return nullptr;
}

// Calls every active handler of this kind on `node`. The handlers are collected first: one may
// add components while it runs.
template <class Handler, class Call>
void Execute(Node* node, Call call)
{
    if (!node) {
        return;
    }
    std::vector<Component*> handlers;
    for (Component& component : node->Components()) {
        if (dynamic_cast<Handler*>(&component)) {
            handlers.push_back(&component);
        }
    }
    for (Component* component : handlers) {
        // Checked right before each call, because an earlier handler may have switched this one
        // off.
        if (component->IsActiveAndEnabled() && !component->BeingDestroyed()) {
            call(*dynamic_cast<Handler*>(component));
        }
    }
}

// Searches in the reverse of drawing order, so what is drawn on top wins: children before their
// parent's own graphics, later siblings before earlier ones.
Node* HitTest(Node& node, Vector2 point)
{
    if (!node.ActiveInHierarchy()) {
        return nullptr;
    }
    // Both tests come before the children and the node's own graphics, so a pass-through group or
    // a missed mask rules out the whole subtree, its own node included.
    for (const Component& component : node.Components()) {
        if (const auto* group = dynamic_cast<const CanvasGroup*>(&component)) {
            if (group->Enabled() && !group->BlocksRaycasts()) {
                return nullptr;
            }
        } else if (const auto* mask = dynamic_cast<const Mask*>(&component)) {
            if (mask->Enabled() && !node.ContainsWorldPoint(point)) {
                return nullptr;
            }
        }
    }
    const auto children = node.Children();
    for (std::size_t i = children.size(); i-- > 0;) {
        if (Node* hit = HitTest(children[i], point)) {
            return hit;
        }
    }
    for (const Component& component : node.Components()) {
        const auto* graphic = dynamic_cast<const Graphic*>(&component);
        if (graphic && graphic->Enabled() && graphic->RaycastTarget() && graphic->Raycast(point)) {
            return &node;
        }
    }
    return nullptr;
}

} // namespace

EventSystem::EventSystem(Application& app) : _app(app) {}

Node* EventSystem::Raycast(Vector2 point) const
{
    // The persistent root is drawn last, so it is on top.
    if (Node* hit = HitTest(_app.PersistentRoot(), point)) {
        return hit;
    }
    return HitTest(_app.SceneRoot(), point);
}

EventSystem::Sample EventSystem::ReadPointer() const
{
    const Input& input = _app.Input();
    Sample sample;
    sample.scroll = input.ScrollDelta();
    // A touch takes precedence over the mouse, and only the first touch is followed.
    if (input.TouchCount() > 0) {
        const Touch& touch = input.GetTouch(0);
        sample.position = touch.Position;
        sample.pressed = touch.Phase == TouchPhase::Began;
        sample.released = touch.Phase == TouchPhase::Ended || touch.Phase == TouchPhase::Canceled;
        // Held in every phase but the last two, including the frame the touch begins.
        sample.held = !sample.released;
        return sample;
    }
    sample.position = input.PointerPosition();
    sample.pressed = input.PointerDown(PointerButton::Left);
    sample.released = input.PointerUp(PointerButton::Left);
    sample.held = input.PointerHeld(PointerButton::Left);
    return sample;
}

void EventSystem::Process()
{
    const Sample sample = ReadPointer();
    _pointer.Position = sample.position;
    _pointer.Delta = sample.position - _lastPosition;
    _pointer.ScrollDelta = sample.scroll;
    _pointer.Button = PointerButton::Left;
    _lastPosition = sample.position;

    // Hover is settled first, so press and drag handlers already see the current Hovered node.
    Node* hit = Raycast(sample.position);
    UpdateHover(hit);
    if (sample.pressed && !_pressing) {
        Press(hit);
    }
    if (_pressing) {
        Drag(sample);
    }
    // A press also ends when the button is no longer held, even if no release was seen. The
    // raycast is repeated because handlers may have changed the tree since the first one. A press
    // and release in one frame passes through Press and Release in this same call.
    if (_pressing && (sample.released || !sample.held)) {
        Release(Raycast(sample.position));
    }
    if (sample.scroll.x != 0.0f || sample.scroll.y != 0.0f) {
        Scroll(hit);
    }
    UpdateSelected();
}

void EventSystem::UpdateHover(Node* hit)
{
    _pointer.Hovered = hit;
    // The chain runs from the hit up to the root, so moving from a button to its own label enters
    // the label without leaving the button.
    _scratchChain.clear();
    for (Node* node = hit; node; node = node->Parent()) {
        _scratchChain.push_back(node);
    }
    const auto inNew = [&](Node* node) {
        return std::find(_scratchChain.begin(), _scratchChain.end(), node) != _scratchChain.end();
    };
    bool changed = _hoverChain.size() != _scratchChain.size();
    for (std::size_t i = 0; !changed && i < _hoverChain.size(); ++i) {
        // A destroyed node reads as null here, which counts as a change.
        changed = _hoverChain[i].Get() != _scratchChain[i];
    }
    if (!changed) {
        return;
    }
    // The old chain's nodes that the pointer left, deepest first, then the new chain's nodes it
    // entered, deepest first.
    const std::vector<Weak<Node>> previous = std::move(_hoverChain);
    // The new chain is stored before any handler runs; the exits and enters below work from the
    // old copy and the scratch chain.
    _hoverChain.assign(_scratchChain.begin(), _scratchChain.end());
    for (const Weak<Node>& weak : previous) {
        Node* node = weak.Get();
        if (node && !inNew(node)) {
            Execute<IPointerExitHandler>(node, [&](IPointerExitHandler& h) { h.OnPointerExit(_pointer); });
        }
    }
    for (Node* node : _scratchChain) {
        const bool wasIn = std::any_of(previous.begin(), previous.end(),
                                       [&](const Weak<Node>& weak) { return weak.Get() == node; });
        if (!wasIn) {
            Execute<IPointerEnterHandler>(node, [&](IPointerEnterHandler& h) { h.OnPointerEnter(_pointer); });
        }
    }
}

void EventSystem::Press(Node* hit)
{
    _pressing = true;
    _pointer.PressPosition = _pointer.Position;
    _pointer.Dragging = false;
    // The three targets are looked up separately, so a button can take the click while a container
    // above it takes the drag.
    Node* down = FindHandler<IPointerDownHandler>(hit);
    _clickTarget = FindHandler<IPointerClickHandler>(hit);
    _dragTarget = FindHandler<IDragHandler>(hit);
    // Without a pointer-down handler the click target stands in, so it still shows as Pressed and
    // still gets the pointer-up.
    _pressTarget = down ? down : _clickTarget.Get();
    _pointer.Pressed = _pressTarget;
    // Pressing where nothing is selectable passes null, which clears the selection. This happens
    // before OnPointerDown, so that handler sees the new selection.
    SetSelected(FindHandler<ISelectHandler>(hit));
    Execute<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(_pointer); });
}

void EventSystem::Drag(const Sample& sample)
{
    Node* target = _dragTarget.Get();
    if (!target) {
        return;
    }
    if (!_pointer.Dragging) {
        const Vector2 moved = sample.position - _pointer.PressPosition;
        // Measured in a straight line from the press, so small jitter remains a click. With a
        // threshold of 10, a pointer 6 across and 8 up is exactly 10 away and starts the drag.
        if (moved.Length() < _dragThreshold) {
            return;
        }
        _pointer.Dragging = true;
        Execute<IBeginDragHandler>(target, [&](IBeginDragHandler& h) { h.OnBeginDrag(_pointer); });
        // A drag is no click; a press on another handler than the dragged one ends here.
        _clickTarget.Reset();
        if (Node* pressed = _pressTarget.Get(); pressed && pressed != target) {
            Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(_pointer); });
            _pressTarget.Reset();
            _pointer.Pressed.Reset();
        }
    }
    if (_pointer.Delta.x != 0.0f || _pointer.Delta.y != 0.0f) {
        // Looked up again, since OnBeginDrag may have removed the node.
        Execute<IDragHandler>(_dragTarget.Get(), [&](IDragHandler& h) { h.OnDrag(_pointer); });
    }
}

void EventSystem::Release(Node* hit)
{
    Node* pressed = _pressTarget.Get();
    Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(_pointer); });
    Node* clickTarget = _clickTarget.Get();
    // A click needs the same nearest click handler at press and release, not the same hit node:
    // pressing a button's label and releasing on its background still clicks. Once a drag has
    // begun the click target is empty, so no click follows.
    if (clickTarget && FindHandler<IPointerClickHandler>(hit) == clickTarget) {
        Execute<IPointerClickHandler>(clickTarget, [&](IPointerClickHandler& h) { h.OnPointerClick(_pointer); });
    }
    if (_pointer.Dragging) {
        Execute<IEndDragHandler>(_dragTarget.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(_pointer); });
    }
    // Cleared only after all the callbacks, so OnPointerUp and OnEndDrag still see Dragging and
    // the other press data.
    _pressing = false;
    _pointer.Dragging = false;
    _pointer.Pressed.Reset();
    _pressTarget.Reset();
    _clickTarget.Reset();
    _dragTarget.Reset();
}

void EventSystem::Scroll(Node* hit)
{
    Execute<IScrollHandler>(FindHandler<IScrollHandler>(hit), [&](IScrollHandler& h) { h.OnScroll(_pointer); });
}

void EventSystem::SetSelected(Node* node)
{
    // A handler that tries to change the selection from inside OnDeselected or OnSelected is
    // ignored, which prevents recursion; selecting the current node again calls nothing.
    if (_selecting || node == _selected.Get()) {
        return;
    }
    _selecting = true;
    Node* previous = _selected.Get();
    // Stored before the callbacks, so both already see the new selection.
    _selected = node;
    Execute<ISelectHandler>(previous, [](ISelectHandler& h) { h.OnDeselected(); });
    Execute<ISelectHandler>(node, [](ISelectHandler& h) { h.OnSelected(); });
    _selecting = false;
    _app.Input().SetTextInputActive(WantsTextInput());
}

void EventSystem::UpdateSelected()
{
    Node* selected = _selected.Get();
    // A node that was deactivated while selected gives up the selection before it would get its
    // update.
    if (selected && !selected->ActiveInHierarchy()) {
        SetSelected(nullptr);
        selected = nullptr;
    }
    Execute<ISelectHandler>(selected, [](ISelectHandler& h) { h.OnUpdateSelected(); });
    // Refreshed on every call, as a handler may change its answer or be disabled without the
    // selection changing.
    _app.Input().SetTextInputActive(WantsTextInput());
}

bool EventSystem::WantsTextInput() const
{
    Node* selected = _selected.Get();
    if (!selected) {
        return false;
    }
    // One active handler asking for text input is enough.
    for (const Component& component : selected->Components()) {
        const auto* handler = dynamic_cast<const ISelectHandler*>(&component);
        if (handler && component.IsActiveAndEnabled() && handler->WantsTextInput()) {
            return true;
        }
    }
    return false;
}

} // namespace Tazmerin::Engine
