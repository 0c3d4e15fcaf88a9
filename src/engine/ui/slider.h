// A value between a minimum and a maximum (optionally whole numbers), shown by a fill rect that
// grows from one side and a handle at the value's place, set by pressing or dragging on the
// slider while interactable. `OnValueChanged` reports each change; the silent setter reports
// nothing. A fill rect holding a filled image is shown by its fill amount instead of its size.
#pragma once

#include <cstdint>

#include "engine/core/event.h"
#include "engine/core/weak.h"
#include "engine/tween/tween.h"
#include "engine/ui/selectable.h"

namespace Tazmerin::Engine {

enum class SliderDirection : std::uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IDragHandler {
public:
    Event<float> OnValueChanged;

    float MinValue() const { return _min; }
    float MaxValue() const { return _max; }
    void SetMinValue(float value);
    void SetMaxValue(float value);
    bool WholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool whole);
    SliderDirection Direction() const { return _direction; }
    void SetDirection(SliderDirection direction);

    float Value() const { return _value; }
    // Clamped to the range (and rounded for whole numbers); raises OnValueChanged on a change.
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    // 0 at the minimum, 1 at the maximum.
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);

    Engine::Node* FillRect() const { return _fill.Get(); }
    void SetFillRect(Engine::Node* fill);
    Engine::Node* HandleRect() const { return _handle.Get(); }
    void SetHandleRect(Engine::Node* handle);

    // A tween of the value, reporting each step like SetValue.
    Tween DOValue(float value, float duration);

    void OnPointerDown(const PointerEventData& pointer) override;
    void OnDrag(const PointerEventData& pointer) override;

protected:
    void OnEnable() override;

private:
    void Set(float value, bool notify);
    void Revalue();
    float Clamped(float value) const;
    void UpdateVisuals();
    void MoveTo(Vector2 pointer);
    bool Horizontal() const;
    bool Reversed() const;

    float _min = 0.0f;
    float _max = 1.0f;
    float _value = 0.0f;
    bool _wholeNumbers = false;
    SliderDirection _direction = SliderDirection::LeftToRight;
    Weak<Engine::Node> _fill;
    Weak<Engine::Node> _handle;
};

} // namespace Tazmerin::Engine
