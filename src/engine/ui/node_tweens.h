// Tween shortcuts on nodes, each one sentence on the application's tween manager:
//     DOAnchorPos(panel, {0, 30}, 0.2f).SetEase(Ease::OutBounce);
//     DORotate(light, {0, 0, 360}, 3.6f, RotateMode::LocalAxisAdd).SetEase(Ease::Linear)
//         .SetLoops(-1, LoopType::Incremental); // 100 degrees a second, for ever
// Their target is the node: `DOKill(node)` stops them, and destroying the node kills them.
// Shortcuts on components are members (CanvasGroup::DOFade, Graphic::DOColor and DOFade,
// Image::DOFillAmount, Slider::DOValue).
#pragma once

#include <cstdint>

#include "engine/core/math.h"
#include "engine/tween/tween.h"

namespace Tazmerin::Engine {

class Component;
class Node;

enum class RotateMode : std::uint8_t {
    Fast,          // to the given angles the shorter way round
    FastBeyond360, // through every degree between the current and the given angles
    LocalAxisAdd,  // by the given angles, added to the current ones
};

Tween DOAnchorPos(Node& node, Vector2 position, float duration);
Tween DOAnchorPosX(Node& node, float x, float duration);
Tween DOAnchorPosY(Node& node, float y, float duration);
// To a point on the canvas: the node's pivot ends there, whatever its parents.
Tween DOMove(Node& node, Vector2 canvasPosition, float duration);
Tween DOSizeDelta(Node& node, Vector2 sizeDelta, float duration);
Tween DOScale(Node& node, float scale, float duration);
Tween DOScale(Node& node, Vector3 scale, float duration);
Tween DOScaleX(Node& node, float x, float duration);
Tween DOScaleY(Node& node, float y, float duration);
// Euler angles in degrees: z turns in the canvas plane, y flips like a coin.
Tween DORotate(Node& node, Vector3 angles, float duration, RotateMode mode = RotateMode::Fast);

// Shakes around the value at the shake's start, and end there.
Tween DOShakeScale(Node& node, float duration, Vector3 strength, float vibrato = 10.0f, float randomness = 90.0f,
                   bool fadeOut = true);
Tween DOShakeScale(Node& node, float duration, float strength = 1.0f, float vibrato = 10.0f,
                   float randomness = 90.0f, bool fadeOut = true);
Tween DOShakeAnchorPos(Node& node, float duration, Vector2 strength, float vibrato = 10.0f,
                       float randomness = 90.0f, bool fadeOut = true);
Tween DOShakeAnchorPos(Node& node, float duration, float strength = 100.0f, float vibrato = 10.0f,
                       float randomness = 90.0f, bool fadeOut = true);

// An empty sequence that dies with the node.
Sequence DOSequence(Node& node);

// Stops the tweens of a node, or of a component (its shortcuts' target); with `complete`
// each first jumps to its end. Returns how many there were.
int DOKill(Node& node, bool complete = false);
int DOKill(Component& component, bool complete = false);

// Where the node's pivot is on the canvas, and moving it there (its anchored position changes).
Vector2 WorldPosition(const Node& node);
void SetWorldPosition(Node& node, Vector2 canvasPosition);
// Moves a node under another parent, keeping where it is on the canvas.
void SetParentKeepingPosition(Node& node, Node& parent);

} // namespace Tazmerin::Engine
