// Turns the pointer into events on the tree, once per frame in the input phase. It hit-tests the
// pointer topmost first (the persistent root over the scene root, later siblings over earlier
// ones, children over their parent), honouring inactive nodes, graphics that are no raycast
// target, transparency groups that block no raycasts and clipping masks; then it sends enter and
// exit, down, up, click (press and release on the same handler, with no drag between), drags and
// wheel scrolls, each to the nearest node at or above the hit that handles it. A press also
// selects the nearest selectable under the pointer (a text field takes the keyboard that way).
// Only the primary button presses, clicks and drags; the first touch stands in for the mouse.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/core/weak.h"
#include "engine/ui/pointer_events.h"

namespace Tazmerin::Engine {

class Application;
class Component;
class Node;

class EventSystem {
public:
    explicit EventSystem(Application& app);
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // One frame of pointer and selection processing.
    void Process();

    // The topmost node under `point` whose graphic takes the pointer, or null.
    Node* Raycast(Vector2 point) const;

    // The selected node (one with an ISelectHandler), or null. Selecting another node deselects
    // the previous one first.
    Node* Selected() const { return _selected.Get(); }
    void SetSelected(Node* node);
    // Whether the selected object asks for the platform's text input (a focused text field).
    bool WantsTextInput() const;

    // How far the pointer must move while pressed before a drag begins, in canvas units.
    float DragThreshold() const { return _dragThreshold; }
    void SetDragThreshold(float units) { _dragThreshold = units; }

    const PointerEventData& Pointer() const { return _pointer; }

private:
    struct Sample {
        Vector2 position;
        Vector2 scroll;
        bool pressed = false;
        bool released = false;
        bool held = false;
    };

    Sample ReadPointer() const;
    void UpdateHover(Node* hit);
    void Press(Node* hit);
    void Drag(const Sample& sample);
    void Release(Node* hit);
    void Scroll(Node* hit);
    void UpdateSelected();

    Application& _app;
    PointerEventData _pointer;
    std::vector<Weak<Node>> _hoverChain; // the hovered node first, then its ancestors
    std::vector<Node*> _scratchChain;
    Weak<Node> _pressTarget;
    Weak<Node> _clickTarget;
    Weak<Node> _dragTarget;
    Weak<Node> _selected;
    Vector2 _lastPosition;
    float _dragThreshold = 5.0f;
    bool _pressing = false;
    bool _selecting = false;
};

} // namespace Tazmerin::Engine
