/*
 * Every change of value goes through Set, which checks the group's rule, stores the value, lets
 * the group turn the others off, then redraws the checkmark and raises the event. A toggle is in
 * its group's list only while enabled: OnEnable registers it, OnDisable removes it, and SetGroup
 * registers at once only if it is already enabled.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

#include "engine/ui/graphic.h"
#include "engine/ui/toggle_group.h"

namespace Tazmerin::Engine {

bool Toggle::InActiveGroup() const
{
    const ToggleGroup* group = _group.Get();
    return group && group->IsActiveAndEnabled() && IsActiveAndEnabled();
}

void Toggle::Set(bool on, bool notify)
{
    if (on == _isOn) {
        return;
    }
    ToggleGroup* group = _group.Get();
    // Switching off is refused when no other listed toggle is on; with A and B both on, A may go
    // off because B remains.
    if (!on && InActiveGroup() && !group->AllowSwitchOff()) {
        const auto active = group->ActiveToggles();
        const bool othersOn = std::any_of(active.begin(), active.end(), [&](Toggle* t) { return t != this; });
        if (!othersOn) {
            return; // the group keeps one on
        }
    }
    // Stored before the group is told: the others' own Set(false) looks for another toggle that is
    // on and finds this one.
    _isOn = on;
    if (_isOn && InActiveGroup()) {
        group->NotifyToggleOn(*this, notify);
    }
    ShowCheckmark();
    if (notify) {
        OnValueChanged.Raise(_isOn);
    }
}

void Toggle::SetGroup(ToggleGroup* group)
{
    if (ToggleGroup* old = _group.Get(); old && old != group) {
        old->UnregisterToggle(*this);
    }
    _group = group;
    if (group && IsActiveAndEnabled()) {
        group->RegisterToggle(*this);
        if (_isOn) {
            group->NotifyToggleOn(*this, true);
        }
    }
}

void Toggle::SetCheckmark(Graphic* checkmark)
{
    _checkmark = checkmark;
    ShowCheckmark();
}

void Toggle::ShowCheckmark()
{
    if (Graphic* checkmark = _checkmark.Get()) {
        checkmark->SetTint(Color::White().WithAlpha(_isOn ? 1.0f : 0.0f));
    }
}

void Toggle::OnPointerClick(const PointerEventData& pointer)
{
    if (pointer.Button == PointerButton::Left && IsInteractable()) {
        SetIsOn(!_isOn);
    }
}

void Toggle::OnEnable()
{
    Selectable::OnEnable();
    if (ToggleGroup* group = _group.Get()) {
        group->RegisterToggle(*this);
        if (_isOn) {
            group->NotifyToggleOn(*this, true);
        }
    }
    ShowCheckmark();
}

void Toggle::OnDisable()
{
    if (ToggleGroup* group = _group.Get()) {
        group->UnregisterToggle(*this);
    }
    Selectable::OnDisable();
}

} // namespace Tazmerin::Engine
