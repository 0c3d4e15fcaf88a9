/*
 * Maintains the node tree, in which each parent owns its children, along with two kinds of derived
 * state. Activity is pushed down at once: a change refreshes the flags of the whole subtree, then
 * requests a sync, then notifies parents. Geometry is lazy: setters only mark the subtree dirty,
 * and the first read recomputes the node after its ancestors. The find methods walk the same tree
 * by name.
 */
#include "engine/core/node.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/lifecycle.h"
#include "engine/services/log.h"

namespace Tazmerin::Engine {

Node::Node(Application& app, Node* parent, std::string name) : _app(&app), _parent(parent), _name(std::move(name))
{
    if (parent) {
        // A child created under an inactive or dying parent starts out in that state, so its
        // components won't wake by mistake.
        _activeInHierarchy = parent->_activeInHierarchy;
        _destroying = parent->_destroying;
    }
}

Node::~Node()
{
    // Children and components go without callbacks: the lifecycle ran before (Lifecycle::DestroySubtree).
    _children.clear();
    _components.clear();
}

std::string Node::Path() const
{
    if (!_parent) {
        return _name;
    }
    return _parent->Path() + "/" + _name;
}

Node& Node::AddChild(std::string name)
{
    _children.push_back(std::unique_ptr<Node>(new Node(*_app, this, std::move(name))));
    // Refers to the node itself, not the vector slot, so it stays good if a callback adds more
    // children.
    Node& child = *_children.back();
    if (!_app->_buildScopes.empty()) {
        _app->RequestSync(child); // keeps a build scope's wake-up order the tree order
    }
    Lifecycle::NotifyChildrenChanged(*this);
    return child;
}

void Node::Attach(std::unique_ptr<Component> component)
{
    // Taken before the move below, which leaves `component` null.
    Component& added = *component;
    added._node = this;
    added._destroying = _destroying; // joins a dying node silently: it never wakes
    _components.push_back(std::move(component));
    if (!_app->_buildScopes.empty()) {
        // While a build scope is open the component isn't woken here; the sync request covers the
        // whole node.
        _app->RequestSync(*this);
        return;
    }
    Lifecycle::SyncComponent(added);
}

bool Node::IsDescendantOf(const Node& ancestor) const
{
    // Starts at the parent, so a node is not its own descendant; `SetParent` tests for that case
    // separately.
    for (const Node* node = _parent; node; node = node->_parent) {
        if (node == &ancestor) {
            return true;
        }
    }
    return false;
}

void Node::SetParent(Node& parent)
{
    if (&parent == _parent) {
        return;
    }
    // Roots are refused because no parent's list holds them, so there is no ownership to hand
    // over. Moving a node under itself or a descendant would make a cycle of owners.
    if (!_parent || &parent == this || parent.IsDescendantOf(*this) || parent._app != _app || _destroying
        || parent._destroying) {
        Log::Error("Cannot move '" + Path() + "' under '" + parent.Path() + "'");
        return;
    }
    Node& oldParent = *_parent;
    auto& siblings = oldParent._children;
    const auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& child) { return child.get() == this; });
    // Holds the node while it is in neither list; erasing a slot that still owned it would destroy
    // it.
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    parent._children.push_back(std::move(self));
    _parent = &parent;
    // Anchors and offsets are kept as they are, so the node may land elsewhere in the world under
    // its new parent.
    MarkGeometryDirty();
    const bool wasActive = _activeInHierarchy;
    RefreshActiveInHierarchy();
    // Only a change in effective activity needs a sync: a node switched off itself stays inactive
    // under any parent.
    if (wasActive != _activeInHierarchy) {
        _app->RequestSync(*this);
    }
    Lifecycle::NotifyChildrenChanged(oldParent);
    Lifecycle::NotifyChildrenChanged(parent);
}

int Node::SiblingIndex() const
{
    if (!_parent) {
        return 0;
    }
    const auto& siblings = _parent->_children;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

void Node::SetSiblingIndex(int index)
{
    if (!_parent) {
        return;
    }
    auto& siblings = _parent->_children;
    const int last = static_cast<int>(siblings.size()) - 1;
    // Out-of-range values go to the nearest end. The list holds at least this node, so `last` is
    // never negative.
    const int target = std::clamp(index, 0, last);
    const int current = SiblingIndex();
    if (target == current) {
        return;
    }
    std::unique_ptr<Node> self = std::move(siblings[current]);
    siblings.erase(siblings.begin() + current);
    // The target is the final position, counted after removal: moving A to 2 in [A, B, C, D]
    // leaves [B, C, D] and then gives [B, C, A, D].
    siblings.insert(siblings.begin() + target, std::move(self));
    Lifecycle::NotifyChildrenChanged(*_parent);
}

void Node::SetActive(bool active)
{
    if (active == _activeSelf) {
        return;
    }
    _activeSelf = active;
    const bool wasActive = _activeInHierarchy;
    RefreshActiveInHierarchy();
    if (wasActive != _activeInHierarchy) {
        _app->RequestSync(*this);
    }
    // The parent hears of it even if effective activity stayed the same, because the child's own
    // flag did change.
    if (_parent) {
        Lifecycle::NotifyChildrenChanged(*_parent);
    }
}

void Node::RefreshActiveInHierarchy()
{
    const bool parentActive = !_parent || _parent->_activeInHierarchy;
    const bool active = parentActive && _activeSelf;
    // Written before the recursion, since each child reads its parent's flag.
    _activeInHierarchy = active;
    for (auto& child : _children) {
        child->RefreshActiveInHierarchy();
    }
}

// Rect transform

void Node::MarkGeometryDirty()
{
    // Relies on a rule: below a dirty node everything is dirty. `UpdateGeometry` keeps it by
    // cleaning ancestors before the node itself.
    if (_geometryDirty) {
        return; // its descendants are dirty already
    }
    _geometryDirty = true;
    for (auto& child : _children) {
        child->MarkGeometryDirty();
    }
}

void Node::SetAnchorMin(Vector2 value) { _anchorMin = value; MarkGeometryDirty(); }
void Node::SetAnchorMax(Vector2 value) { _anchorMax = value; MarkGeometryDirty(); }
void Node::SetAnchors(Vector2 min, Vector2 max)
{
    _anchorMin = min;
    _anchorMax = max;
    MarkGeometryDirty();
}
void Node::SetAnchoredPosition(Vector2 value)
{
    // Writing the same value again leaves the cached geometry of the subtree valid.
    if (value == _anchoredPosition) {
        return;
    }
    _anchoredPosition = value;
    MarkGeometryDirty();
}
void Node::SetSizeDelta(Vector2 value)
{
    if (value == _sizeDelta) {
        return;
    }
    _sizeDelta = value;
    MarkGeometryDirty();
}
void Node::SetPivot(Vector2 value) { _pivot = value; MarkGeometryDirty(); }
void Node::SetLocalScale(Vector3 value)
{
    if (value == _localScale) {
        return;
    }
    _localScale = value;
    MarkGeometryDirty();
}
void Node::SetLocalEulerAngles(Vector3 degrees)
{
    if (degrees == _localEulerAngles) {
        return;
    }
    _localEulerAngles = degrees;
    MarkGeometryDirty();
}

// Fills the parent's rectangle exactly by pinning the anchors to its corners and clearing offset
// and size delta. Pivot, scale and rotation are kept.
void Node::Stretch()
{
    _anchorMin = {0.0f, 0.0f};
    _anchorMax = {1.0f, 1.0f};
    _anchoredPosition = {};
    _sizeDelta = {};
    MarkGeometryDirty();
}

namespace {

struct ParentFrame {
    Vector2 min;  // the parent's rect corner, in its local space
    Vector2 size;
};

} // namespace

void Node::UpdateGeometry() const
{
    if (!_geometryDirty) {
        return;
    }
    ParentFrame parent;
    Affine2 parentToWorld;
    if (_parent) {
        _parent->UpdateGeometry();
        // A node's local origin is its pivot, so a 200x100 parent with pivot (0.5, 0.5) has its
        // corner at (-100, -50).
        parent = {{-_parent->_pivot.x * _parent->_size.x, -_parent->_pivot.y * _parent->_size.y}, _parent->_size};
        parentToWorld = _parent->_localToWorld;
    } else {
        // `parentToWorld` stays the identity here, so world space is canvas space. The canvas size
        // is read only while the root is dirty, so a new size has no effect until it is marked
        // again.
        parent = {{0.0f, 0.0f}, _app->CanvasSize()}; // roots sit on the canvas
    }
    const Vector2 boxMin{parent.min.x + _anchorMin.x * parent.size.x, parent.min.y + _anchorMin.y * parent.size.y};
    const Vector2 boxSize{(_anchorMax.x - _anchorMin.x) * parent.size.x, (_anchorMax.y - _anchorMin.y) * parent.size.y};
    // The anchors span a share of the parent and the delta is added to it: anchors 0.25 to 0.75 of
    // width 200 give 100, and a delta of -20 makes 80. With equal anchors the delta is the size.
    _size = boxSize + _sizeDelta;
    // Placed by the anchor box, not the final size, so changing the size delta grows the node
    // around a fixed pivot.
    const Vector2 pivotPoint{boxMin.x + _pivot.x * boxSize.x + _anchoredPosition.x,
                             boxMin.y + _pivot.y * boxSize.y + _anchoredPosition.y};
    // Turns about the x and y axes are flattened into scale: 60 degrees about y halves the width,
    // and 180 degrees mirrors it.
    const Vector2 scale{_localScale.x * std::cos(_localEulerAngles.y * kDegreesToRadians),
                        _localScale.y * std::cos(_localEulerAngles.x * kDegreesToRadians)};
    const Affine2 local = Affine2::Translation(pivotPoint) * Affine2::Rotation(_localEulerAngles.z * kDegreesToRadians)
                          * Affine2::Scale(scale);
    _localToWorld = parentToWorld * local;
    _geometryDirty = false;
}

Vector2 Node::Size() const
{
    UpdateGeometry();
    return _size;
}

void Node::SetSize(Vector2 size)
{
    const Vector2 current = Size();
    // The delta adds to the size one for one, so this works for any anchors: going from 100 to 150
    // adds 50.
    SetSizeDelta(_sizeDelta + (size - current));
}

Rect Node::LocalRect() const
{
    const Vector2 size = Size();
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

const Affine2& Node::LocalToWorld() const
{
    UpdateGeometry();
    return _localToWorld;
}

Affine2 Node::LocalToParent() const
{
    const Affine2& world = LocalToWorld();
    if (!_parent) {
        return world;
    }
    const Affine2& parentWorld = _parent->LocalToWorld();
    // Under a parent collapsed to zero scale there is no way back from world space, so the
    // identity stands in.
    return parentWorld.IsInvertible() ? parentWorld.Inverse() * world : Affine2::Identity();
}

Vector2 Node::WorldToLocalPoint(Vector2 world) const
{
    const Affine2& toWorld = LocalToWorld();
    // A collapsed node gets the world point back unchanged.
    return toWorld.IsInvertible() ? toWorld.Inverse().Apply(world) : world;
}

std::array<Vector2, 4> Node::WorldCorners() const
{
    const Rect r = LocalRect();
    const Affine2& m = LocalToWorld();
    // Clockwise from the lower left when the node is neither rotated nor mirrored.
    return {m.Apply({r.x, r.y}), m.Apply({r.x, r.y + r.height}), m.Apply({r.x + r.width, r.y + r.height}),
            m.Apply({r.x + r.width, r.y})};
}

Rect Node::WorldRect() const
{
    const auto corners = WorldCorners();
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    // Rotation or mirroring can make any corner the outermost, so all are compared. For a rotated
    // node the result is larger than the node itself.
    for (const Vector2& corner : corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

Vector2 Node::WorldCenter() const
{
    const Rect r = LocalRect();
    return LocalToWorldPoint({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
}

bool Node::ContainsWorldPoint(Vector2 world) const
{
    const Affine2& toWorld = LocalToWorld();
    if (!toWorld.IsInvertible()) {
        return false;
    }
    // Tested in local space, so a rotated node is hit by its true shape and not by its
    // `WorldRect`.
    return LocalRect().Contains(toWorld.Inverse().Apply(world));
}

// Finding

namespace {

std::string_view NextSegment(std::string_view& path)
{
    // Skipping slashes here makes repeated, leading and trailing ones harmless: "/a//b/" yields
    // "a", "b" and then an empty segment, which ends the walk.
    while (!path.empty() && path.front() == '/') {
        path.remove_prefix(1);
    }
    const std::size_t slash = path.find('/');
    std::string_view segment = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash);
    return segment;
}

} // namespace

Node* Node::Find(std::string_view path) const
{
    const Node* node = this;
    // An empty path returns this node itself; `Locate` depends on that when the path has a single
    // name.
    for (std::string_view segment = NextSegment(path); !segment.empty(); segment = NextSegment(path)) {
        const Node* next = nullptr;
        for (const auto& child : node->_children) {
            if (child->_name == segment) {
                // The first child of that name is final: if the rest of the path fails below it, a
                // later sibling with the same name isn't tried.
                next = child.get();
                break;
            }
        }
        if (!next) {
            return nullptr;
        }
        node = next;
    }
    return const_cast<Node*>(node);
}

Node* Node::FindDescendant(std::string_view name) const
{
    for (const auto& child : _children) {
        if (child->_name == name) {
            return child.get();
        }
        // A child's whole subtree is searched before its next sibling, so a deep match can win
        // over a shallower one further on.
        if (Node* found = child->FindDescendant(name)) {
            return found;
        }
    }
    return nullptr;
}

Node* Node::Locate(std::string_view nameOrPath) const
{
    std::string_view rest = nameOrPath;
    const std::string_view first = NextSegment(rest);
    if (first.empty()) {
        return nullptr;
    }
    for (const auto& child : _children) {
        if (child->_name == first) {
            // The first name may match at any depth, and the rest must follow directly below it.
            // If it doesn't, the search goes on inside this child and then through its siblings.
            if (Node* found = child->Find(rest)) {
                return found;
            }
        }
        if (Node* found = child->Locate(nameOrPath)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace Tazmerin::Engine
