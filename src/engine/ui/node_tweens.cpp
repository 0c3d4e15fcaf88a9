/*
 * Turns node properties into tweens by handing the application's tween manager a getter, a setter
 * and an end value. The helpers at the top build that pair for a whole property or for one
 * component of it, and the public functions choose the property. Tweens and sequences made here
 * have the node as target, and its address is the key by which they are later completed or killed.
 * Moves in canvas space go through the position helpers at the end, which convert by way of the
 * parent.
 */
#include "engine/ui/node_tweens.h"

#include "engine/core/node.h"
#include "engine/ui/ui_context.h"

namespace Tazmerin::Engine {
namespace {

// The getters and setters capture the node by reference, so they may run only while it lives; its
// life token goes along with the address.
TweenTarget TargetOf(Node& node) { return TweenTarget(&node, node.LifeToken()); }
TweenManager& ManagerOf(Node& node) { return Tweens(node.App()); }

template <class T, class Get, class Set>
Tween NodeTween(Node& node, Get get, Set set, T end, float duration)
{
    return ManagerOf(node).To<T>(TargetOf(node), [&node, get] { return get(node); },
                                 [&node, set](T value) { set(node, value); }, end, duration);
}

// One component of a vector property (the anchored position, the scale), the others left as
// they are.
template <class V>
Tween AxisTween(Node& node, V (Node::*get)() const, void (Node::*set)(V), float V::*axis, float value,
                float duration)
{
    return NodeTween<float>(
        node, [get, axis](Node& n) { return (n.*get)().*axis; },
        [get, set, axis](Node& n, float v) {
            // The property is read afresh at each step and only one component replaced. That lets
            // an x and a y tween run on the same node without undoing each other.
            V whole = (n.*get)();
            whole.*axis = v;
            (n.*set)(whole);
        },
        value, duration);
}

ShakeSettings Shake(float duration, Vector3 strength, float vibrato, float randomness, bool fadeOut)
{
    ShakeSettings settings;
    settings.duration = duration;
    settings.strength = strength;
    settings.vibrato = vibrato;
    settings.randomness = randomness;
    settings.fadeOut = fadeOut;
    return settings;
}

} // namespace

Tween DOAnchorPos(Node& node, Vector2 position, float duration)
{
    return NodeTween<Vector2>(
        node, [](Node& n) { return n.AnchoredPosition(); }, [](Node& n, Vector2 v) { n.SetAnchoredPosition(v); },
        position, duration);
}

Tween DOAnchorPosX(Node& node, float x, float duration) {
    return AxisTween<Vector2>(node, &Node::AnchoredPosition, &Node::SetAnchoredPosition, &Vector2::x, x, duration);
}
Tween DOAnchorPosY(Node& node, float y, float duration) {
    return AxisTween<Vector2>(node, &Node::AnchoredPosition, &Node::SetAnchoredPosition, &Vector2::y, y, duration);
}

// The setter converts through the parent at each step, so the path stays in canvas coordinates
// even if the parent moves meanwhile.
Tween DOMove(Node& node, Vector2 canvasPosition, float duration)
{
    return NodeTween<Vector2>(
        node, [](Node& n) { return WorldPosition(n); }, [](Node& n, Vector2 v) { SetWorldPosition(n, v); },
        canvasPosition, duration);
}

Tween DOSizeDelta(Node& node, Vector2 sizeDelta, float duration)
{
    return NodeTween<Vector2>(
        node, [](Node& n) { return n.SizeDelta(); }, [](Node& n, Vector2 v) { n.SetSizeDelta(v); }, sizeDelta,
        duration);
}

Tween DOScale(Node& node, float scale, float duration)
{
    return DOScale(node, Vector3{scale, scale, scale}, duration);
}

Tween DOScale(Node& node, Vector3 scale, float duration)
{
    return NodeTween<Vector3>(
        node, [](Node& n) { return n.LocalScale(); }, [](Node& n, Vector3 v) { n.SetLocalScale(v); }, scale,
        duration);
}

Tween DOScaleX(Node& node, float x, float duration) {
    return AxisTween<Vector3>(node, &Node::LocalScale, &Node::SetLocalScale, &Vector3::x, x, duration);
}
Tween DOScaleY(Node& node, float y, float duration) {
    return AxisTween<Vector3>(node, &Node::LocalScale, &Node::SetLocalScale, &Vector3::y, y, duration);
}

Tween DORotate(Node& node, Vector3 angles, float duration, RotateMode mode)
{
    Tween tween = NodeTween<Vector3>(
        node, [](Node& n) { return n.LocalEulerAngles(); }, [](Node& n, Vector3 v) { n.SetLocalEulerAngles(v); },
        angles, duration);
    // From 350 to 10 degrees, Fast turns 20 forward instead of 340 back. LocalAxisAdd treats the
    // angles as an offset, so 90 from a start of 30 ends at 120. Other modes run to the angles as
    // given.
    if (mode == RotateMode::Fast) {
        tween.SetShortestRotation();
    } else if (mode == RotateMode::LocalAxisAdd) {
        tween.SetRelative();
    }
    return tween;
}

Tween DOShakeScale(Node& node, float duration, Vector3 strength, float vibrato, float randomness, bool fadeOut)
{
    return ManagerOf(node).Shake<Vector3>(
        TargetOf(node), [&node] { return node.LocalScale(); }, [&node](Vector3 v) { node.SetLocalScale(v); },
        Shake(duration, strength, vibrato, randomness, fadeOut));
}

Tween DOShakeScale(Node& node, float duration, float strength, float vibrato, float randomness, bool fadeOut)
{
    return DOShakeScale(node, duration, Vector3{strength, strength, strength}, vibrato, randomness, fadeOut);
}

Tween DOShakeAnchorPos(Node& node, float duration, Vector2 strength, float vibrato, float randomness, bool fadeOut)
{
    // The settings take a three-part strength; z stays 0 because an anchored position has only x
    // and y.
    return ManagerOf(node).Shake<Vector2>(
        TargetOf(node), [&node] { return node.AnchoredPosition(); },
        [&node](Vector2 v) { node.SetAnchoredPosition(v); },
        Shake(duration, {strength.x, strength.y, 0.0f}, vibrato, randomness, fadeOut));
}

Tween DOShakeAnchorPos(Node& node, float duration, float strength, float vibrato, float randomness, bool fadeOut)
{
    return DOShakeAnchorPos(node, duration, Vector2{strength, strength}, vibrato, randomness, fadeOut);
}

// The sequence has the node as its target, so DOKill on the node reaches it like a single tween.
Sequence DOSequence(Node& node) { return ManagerOf(node).CreateSequence(TargetOf(node)); }

// Matches by the node's address. Tweens that have one of its components as target carry another
// key and need the overload below.
int DOKill(Node& node, bool complete)
{
    return complete ? ManagerOf(node).Complete(&node) : ManagerOf(node).Kill(&node);
}

int DOKill(Component& component, bool complete)
{
    TweenManager& manager = Tweens(component.App());
    // The key is the address of the Component base. In a class with several bases another base can
    // lie at a different address, so a tween meant to be found here must use this same pointer as
    // its target.
    const void* key = static_cast<const Component*>(&component);
    return complete ? manager.Complete(key) : manager.Kill(key);
}

Vector2 WorldPosition(const Node& node) { return node.LocalToWorldPoint({0.0f, 0.0f}); }

void SetWorldPosition(Node& node, Vector2 canvasPosition)
{
    const Node* parent = node.Parent();
    // Without a parent there is no space to convert into, so the node stays where it is.
    if (!parent) {
        return;
    }
    // Adds the difference in the parent's space, so the anchors need not be known: wanted 50,
    // current 30 and an anchored x of -5 give 15.
    const Vector2 wanted = parent->WorldToLocalPoint(canvasPosition);
    const Vector2 current = parent->WorldToLocalPoint(WorldPosition(node));
    node.SetAnchoredPosition(node.AnchoredPosition() + (wanted - current));
}

void SetParentKeepingPosition(Node& node, Node& parent)
{
    // Read before the parent changes, because afterwards the node's transform already runs through
    // the new one. Only the position is restored; scale and rotation then follow the new parent.
    const Vector2 position = WorldPosition(node);
    node.SetParent(parent);
    SetWorldPosition(node, position);
}

} // namespace Tazmerin::Engine
