/*
 * Derives a control's state from its flags and the pointer, and fades the target graphic's tint to
 * match. Pointer events and setters change the flags and then call Transition, which records the
 * shown state and sets up the fade; Update advances it in unscaled time. Update also compares the
 * current state with the shown one, which catches changes that arrive without a call.
 */
#include "engine/ui/selectable.h"

#include "engine/core/application.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_context.h"

namespace Tazmerin::Engine {

void Selectable::SetInteractable(bool interactable)
{
    if (interactable == _interactable) {
        return;
    }
    _interactable = interactable;
    // Forgets a held press, so the control does not come back as pressed when it is made
    // interactable again.
    if (!interactable) {
        _pointerDown = false;
    }
    Transition(false);
}

bool Selectable::IsInteractable() const
{
    return _interactable && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(GetNode());
}

void Selectable::SetTargetGraphic(Graphic* graphic)
{
    // White is neutral when multiplied, so the graphic let go of shows its own colour again.
    if (Graphic* old = _target.Get(); old && old != graphic) {
        old->SetTint(Color::White());
    }
    _target = graphic;
    // Set even for a null graphic: Awake then leaves the choice alone instead of looking one up on
    // the node.
    _targetChosen = true;
    Transition(true);
}

void Selectable::SetColors(const ColorBlock& colors)
{
    _colors = colors;
    Transition(true);
}

SelectionState Selectable::State() const
{
    // Disabled wins over any pointer state. Leaving with the button held shows Normal, but the
    // press is remembered, so coming back shows Pressed again.
    if (!IsInteractable()) {
        return SelectionState::Disabled;
    }
    if (_pointerDown && _pointerInside) {
        return SelectionState::Pressed;
    }
    return _pointerInside ? SelectionState::Highlighted : SelectionState::Normal;
}

void Selectable::Select() { UiContext::Of(App()).Events().SetSelected(&GetNode()); }

void Selectable::OnPointerDown(const PointerEventData& pointer)
{
    if (pointer.Button != PointerButton::Left || !IsInteractable()) {
        return;
    }
    _pointerDown = true;
    Transition(false);
}

void Selectable::OnPointerUp(const PointerEventData&)
{
    _pointerDown = false;
    Transition(false);
}

void Selectable::OnPointerEnter(const PointerEventData&)
{
    _pointerInside = true;
    Transition(false);
}

void Selectable::OnPointerExit(const PointerEventData&)
{
    _pointerInside = false;
    Transition(false);
}

void Selectable::Awake()
{
    UiContext::Of(App());
    if (!_targetChosen) {
        _target = GetComponent<Graphic>();
    }
}

void Selectable::OnEnable() { Transition(true); }

// Sets the normal tint directly, since Transition would go through State, which counts a component
// that is not enabled as Disabled. Clearing the pointer flags keeps an old hover or press from
// showing at the next enable.
void Selectable::OnDisable()
{
    _pointerInside = false;
    _pointerDown = false;
    if (Graphic* target = _target.Get()) {
        target->SetTint(_colors.Normal);
    }
    _shown = SelectionState::Normal;
}

void Selectable::Update()
{
    // A group above may have changed what the control may do; nothing announces that.
    if (State() != _shown) {
        Transition(false);
    }
    AdvanceFade(App().Time().UnscaledDeltaTime());
}

Color Selectable::TintFor(SelectionState state) const
{
    switch (state) {
    case SelectionState::Highlighted: return _colors.Highlighted;
    case SelectionState::Pressed: return _colors.Pressed;
    case SelectionState::Disabled: return _colors.Disabled;
    case SelectionState::Normal: break;
    }
    return _colors.Normal;
}

void Selectable::Transition(bool instant)
{
    _shown = State();
    Graphic* target = _target.Get();
    if (!target) {
        return;
    }
    // Starts from the tint on screen, so an interrupted fade does not jump: turning back halfway
    // from 1 to 0.78 starts at 0.89.
    _fadeFrom = target->Tint();
    _fadeTo = TintFor(_shown);
    _fadeElapsed = 0.0f;
    if (instant || _colors.FadeDuration <= 0.0f) {
        // Marks the fade as finished, so AdvanceFade leaves the tint alone.
        _fadeElapsed = _colors.FadeDuration;
        target->SetTint(_fadeTo);
    }
}

void Selectable::AdvanceFade(float seconds)
{
    Graphic* target = _target.Get();
    if (!target || _fadeElapsed >= _colors.FadeDuration) {
        return;
    }
    _fadeElapsed += seconds;
    const float t = _colors.FadeDuration > 0.0f ? _fadeElapsed / _colors.FadeDuration : 1.0f;
    // A frame may overshoot the end, such as 0.12 seconds of a 0.1 second fade; the exact target
    // is set then instead of a value beyond it.
    target->SetTint(t >= 1.0f ? _fadeTo : Lerp(_fadeFrom, _fadeTo, t));
}

} // namespace Tazmerin::Engine
