// An element of the scene tree: a name, a parent, ordered children it owns, an active flag, a UI
// rect transform and the components it owns. Nodes are created with `AddChild` and destroyed with
// `Application::Destroy` (at the end of the frame); hold a `Weak<Node>` where one may outlive it.
//
// Coordinates. The canvas is `Application::CanvasSize()` units (1280×720) with y up and the
// origin at its bottom-left corner. A node's rect is placed in its parent's rect (the canvas for
// the two roots) like this, all in the parent's local space:
//   anchor box   from parentMin + anchorMin·parentSize to parentMin + anchorMax·parentSize
//   size         anchor box size + sizeDelta            (so with anchorMin == anchorMax, size == sizeDelta)
//   pivot point  anchor box min + pivot·(anchor box size) + anchoredPosition
//   own rect     from −pivot·size to (1 − pivot)·size, around the pivot point
// The local transform is: move to the pivot point, rotate by localEulerAngles.z (degrees,
// counter-clockwise), scale by localScale.xy; a rotation about y (a coin's flip) or x is drawn as
// its orthographic projection, i.e. x shrinks by cos(y) and y by cos(x).
#pragma once

#include <array>
#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/weak.h"

namespace Tazmerin::Engine {

class Application;

// Iterates a vector of owned objects as references.
template <class T>
class OwnedRange {
public:
    using Base = typename std::vector<std::unique_ptr<T>>::const_iterator;
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = T*;
        using reference = T&;
        Iterator() = default;
        explicit Iterator(Base it) : _it(it) {}
        T& operator*() const { return **_it; }
        T* operator->() const { return _it->get(); }
        Iterator& operator++() { ++_it; return *this; }
        Iterator operator++(int) { Iterator copy = *this; ++_it; return copy; }
        bool operator==(const Iterator&) const = default;

    private:
        Base _it;
    };
    explicit OwnedRange(const std::vector<std::unique_ptr<T>>& items) : _items(&items) {}
    Iterator begin() const { return Iterator(_items->begin()); }
    Iterator end() const { return Iterator(_items->end()); }
    std::size_t size() const { return _items->size(); }
    bool empty() const { return _items->empty(); }
    T& operator[](std::size_t i) const { return *(*_items)[i]; }

private:
    const std::vector<std::unique_ptr<T>>* _items;
};

class Node final : public Trackable {
public:
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    Application& App() const { return *_app; }
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    // "Root/Panel/Button": the names from the root down, for messages.
    std::string Path() const;

    // Hierarchy. `Children()` and `Components()` are views of live lists: to add or remove while
    // walking, walk by index.
    Node* Parent() const { return _parent; }
    OwnedRange<Node> Children() const { return OwnedRange<Node>(_children); }
    std::size_t ChildCount() const { return _children.size(); }
    Node& Child(std::size_t index) const { return *_children.at(index); }
    // Creates an (active) child as the last sibling.
    Node& AddChild(std::string name);
    // Moves this node under `parent` as its last child, keeping its local rect values. Refused
    // (logged) for a root, for a move under itself or its own subtree, across applications, and
    // for nodes whose destruction has begun.
    void SetParent(Node& parent);
    bool IsDescendantOf(const Node& ancestor) const;
    int SiblingIndex() const;
    // Clamped to the valid range; negative means first.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(static_cast<int>(_parent ? _parent->_children.size() : 0)); }

    // Activation
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    // True from the moment its destruction began at the end of a frame.
    bool BeingDestroyed() const { return _destroying; }

    // Rect transform
    Vector2 AnchorMin() const { return _anchorMin; }
    Vector2 AnchorMax() const { return _anchorMax; }
    Vector2 AnchoredPosition() const { return _anchoredPosition; }
    Vector2 SizeDelta() const { return _sizeDelta; }
    Vector2 Pivot() const { return _pivot; }
    Vector3 LocalScale() const { return _localScale; }
    Vector3 LocalEulerAngles() const { return _localEulerAngles; }
    void SetAnchorMin(Vector2 value);
    void SetAnchorMax(Vector2 value);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetAnchoredPosition(Vector2 value);
    void SetSizeDelta(Vector2 value);
    void SetPivot(Vector2 value);
    void SetLocalScale(Vector3 value);
    void SetLocalEulerAngles(Vector3 degrees);
    // Stretches over the whole parent rect: anchors (0,0)-(1,1), no offsets.
    void Stretch();

    // The rect's size in local units (before this node's scale).
    Vector2 Size() const;
    // Sets sizeDelta so that `Size()` becomes `size` under the current anchors.
    void SetSize(Vector2 size);
    // The rect in local space: its lower-left corner is −pivot·size.
    Rect LocalRect() const;
    const Affine2& LocalToWorld() const;
    Affine2 LocalToParent() const;
    Vector2 LocalToWorldPoint(Vector2 local) const { return LocalToWorld().Apply(local); }
    // A node scaled to zero has no inverse; then the result is the world point unchanged.
    Vector2 WorldToLocalPoint(Vector2 world) const;
    // Bottom-left, top-left, top-right, bottom-right.
    std::array<Vector2, 4> WorldCorners() const;
    // The axis-aligned bounds of the world corners.
    Rect WorldRect() const;
    Vector2 WorldCenter() const;
    // False for a node scaled to zero in any axis.
    bool ContainsWorldPoint(Vector2 world) const;

    // Finding nodes
    // A path of direct child names below this node: "Panel/Button". Empty segments are skipped.
    Node* Find(std::string_view path) const;
    // The first descendant (depth first, in sibling order) with this name.
    Node* FindDescendant(std::string_view name) const;
    // "Button" or "Panel/Button": the first segment anywhere below this node (depth first), the
    // rest as a path from it; the first match that has the whole path wins.
    Node* Locate(std::string_view nameOrPath) const;

    // Components
    template <class T, class... Args>
    T& AddComponent(Args&&... args)
    {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *component;
        Attach(std::move(component));
        return added;
    }
    template <class T> T* GetComponent() const
    {
        for (const auto& component : _components) {
            if (auto* found = dynamic_cast<T*>(component.get())) {
                return found;
            }
        }
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const
    {
        std::vector<T*> found;
        for (const auto& component : _components) {
            if (auto* typed = dynamic_cast<T*>(component.get())) {
                found.push_back(typed);
            }
        }
        return found;
    }
    // This node first, then its descendants depth first, active or not.
    template <class T> T* GetComponentInChildren() const
    {
        if (T* own = GetComponent<T>()) {
            return own;
        }
        for (const auto& child : _children) {
            if (T* found = child->GetComponentInChildren<T>()) {
                return found;
            }
        }
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren() const
    {
        std::vector<T*> found;
        CollectInChildren(found);
        return found;
    }
    // This node first, then its ancestors.
    template <class T> T* GetComponentInParent() const
    {
        for (const Node* node = this; node; node = node->_parent) {
            if (T* found = node->GetComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }
    OwnedRange<Component> Components() const { return OwnedRange<Component>(_components); }

private:
    friend class Application;
    friend class Lifecycle;

    Node(Application& app, Node* parent, std::string name);
    void Attach(std::unique_ptr<Component> component);
    void RefreshActiveInHierarchy();
    void MarkGeometryDirty();
    void UpdateGeometry() const;
    void NotifyParentChildrenChanged();
    template <class T> void CollectInChildren(std::vector<T*>& found) const
    {
        for (const auto& component : _components) {
            if (auto* typed = dynamic_cast<T*>(component.get())) {
                found.push_back(typed);
            }
        }
        for (const auto& child : _children) {
            child->CollectInChildren(found);
        }
    }

    Application* _app;
    Node* _parent;
    std::string _name;
    std::vector<std::unique_ptr<Node>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroying = false;
    bool _destroyQueued = false;

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _anchoredPosition;
    Vector2 _sizeDelta{100.0f, 100.0f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector3 _localScale = Vector3::One();
    Vector3 _localEulerAngles;

    // Derived from the above and the ancestors; recomputed on demand after a change. Invariant:
    // a dirty node's descendants are dirty too.
    mutable bool _geometryDirty = true;
    mutable Vector2 _size;
    mutable Affine2 _localToWorld;
};

template <class T> T* Component::GetComponent() const { return _node->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren() const { return _node->GetComponentInChildren<T>(); }
template <class T> T* Component::GetComponentInParent() const { return _node->GetComponentInParent<T>(); }

} // namespace Tazmerin::Engine
