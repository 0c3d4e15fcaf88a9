/*
 * Turns pointer positions, tween steps and direct calls into a value held to the range, and shows
 * it by moving the anchors of the fill and handle nodes. Value changes pass through Set, which
 * stores, redraws and then notifies. MoveTo maps a place on the track to a 0..1 fraction and
 * UpdateVisuals maps the fraction back to a place; both use Horizontal and Reversed, so a change
 * to one needs the matching change in the other.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_context.h"

namespace Tazmerin::Engine {

void Slider::SetMinValue(float value)
{
    _min = value;
    Revalue();
}

void Slider::SetMaxValue(float value)
{
    _max = value;
    Revalue();
}

void Slider::SetWholeNumbers(bool whole)
{
    _wholeNumbers = whole;
    Revalue();
}

void Slider::Revalue()
{
    Set(_value, true); // the value may have left the range
    // Set returns early when the value is unchanged, yet a new range still moves it on the track:
    // 5 in 0..10 stands at 0.5, but in 0..20 at 0.25.
    UpdateVisuals();
}

void Slider::SetDirection(SliderDirection direction)
{
    _direction = direction;
    UpdateVisuals();
}

bool Slider::Horizontal() const
{
    return _direction == SliderDirection::LeftToRight || _direction == SliderDirection::RightToLeft;
}

bool Slider::Reversed() const
{
    return _direction == SliderDirection::RightToLeft || _direction == SliderDirection::TopToBottom;
}

float Slider::Clamped(float value) const
{
    // The bounds may be given in either order, while std::clamp requires low <= high.
    const float low = std::min(_min, _max);
    const float high = std::max(_min, _max);
    float clamped = std::clamp(value, low, high);
    if (_wholeNumbers) {
        clamped = std::round(clamped);
    }
    return clamped;
}

void Slider::Set(float value, bool notify)
{
    const float clamped = Clamped(value);
    // An unchanged value raises nothing, so a handler that sets the same value again does not
    // loop.
    if (clamped == _value) {
        return;
    }
    // Stored and drawn before the event, so handlers already see the new state.
    _value = clamped;
    UpdateVisuals();
    if (notify) {
        OnValueChanged.Raise(_value);
    }
}

float Slider::NormalizedValue() const
{
    // An empty range would divide by zero below.
    if (_max == _min) {
        return 0.0f;
    }
    // Also works with swapped bounds: 2.5 between 10 and 0 gives -7.5 / -10 = 0.75.
    return std::clamp((_value - _min) / (_max - _min), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float normalized) { SetValue(Lerp(_min, _max, std::clamp(normalized, 0.0f, 1.0f))); }

void Slider::SetFillRect(Engine::Node* fill)
{
    _fill = fill;
    UpdateVisuals();
}

void Slider::SetHandleRect(Engine::Node* handle)
{
    _handle = handle;
    UpdateVisuals();
}

void Slider::OnEnable()
{
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::UpdateVisuals()
{
    const float shown = NormalizedValue();
    // At 0.25 the fill spans 0..0.25, or 0.75..1 when reversed.
    const float start = Reversed() ? 1.0f - shown : 0.0f;
    const float end = Reversed() ? 1.0f : shown;
    // Takes the vector by value and replaces one axis, so the anchors across the track stay as
    // they were.
    const auto along = [&](Vector2 v, float value) {
        (Horizontal() ? v.x : v.y) = value;
        return v;
    };
    if (Engine::Node* fill = _fill.Get()) {
        Image* image = fill->GetComponent<Image>();
        if (image && image->Type() == ImageType::Filled) {
            image->SetFillAmount(shown);
            // The image shows the value by its fill amount, so its rect must span the whole track
            // or the value would count twice.
            fill->SetAnchors(along(fill->AnchorMin(), 0.0f), along(fill->AnchorMax(), 1.0f));
        } else {
            fill->SetAnchors(along(fill->AnchorMin(), start), along(fill->AnchorMax(), end));
        }
    }
    if (Engine::Node* handle = _handle.Get()) {
        const float place = Reversed() ? 1.0f - shown : shown;
        handle->SetAnchors(along(handle->AnchorMin(), place), along(handle->AnchorMax(), place));
    }
}

void Slider::MoveTo(Vector2 pointer)
{
    // The track is the handle's parent, else the fill's parent, else the slider itself.
    const Engine::Node* track = &GetNode();
    if (const Engine::Node* handle = _handle.Get(); handle && handle->Parent()) {
        track = handle->Parent();
    } else if (const Engine::Node* fill = _fill.Get(); fill && fill->Parent()) {
        track = fill->Parent();
    }
    const Rect rect = track->LocalRect();
    const Vector2 local = track->WorldToLocalPoint(pointer);
    const float length = Horizontal() ? rect.width : rect.height;
    // A track without length has no fraction and would divide by zero.
    if (length <= 0.0f) {
        return;
    }
    float normalized = Horizontal() ? (local.x - rect.x) / length : (local.y - rect.y) / length;
    normalized = std::clamp(normalized, 0.0f, 1.0f);
    // Undoes the flip in UpdateVisuals: a press at 0.25 of a reversed track means 0.75.
    SetNormalizedValue(Reversed() ? 1.0f - normalized : normalized);
}

void Slider::OnPointerDown(const PointerEventData& pointer)
{
    Selectable::OnPointerDown(pointer);
    if (pointer.Button == PointerButton::Left && IsInteractable()) {
        MoveTo(pointer.Position);
    }
}

void Slider::OnDrag(const PointerEventData& pointer)
{
    if (pointer.Button == PointerButton::Left && IsInteractable()) {
        MoveTo(pointer.Position);
    }
}

Tween Slider::DOValue(float value, float duration)
{
    return Tweens(App()).To<float>(
        TweenTarget(static_cast<const Component*>(this), LifeToken()), [this] { return _value; },
        [this](float v) { SetValue(v); }, value, duration);
}

} // namespace Tazmerin::Engine
