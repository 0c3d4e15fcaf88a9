/*
 * The group holds weak references to its enabled toggles and works on snapshots of those still
 * alive, in list order. Toggles report to it when they turn on, and it answers by calling Set on
 * the rest; that call comes back to ActiveToggles to check whether switching off is allowed.
 */
#include "engine/ui/toggle_group.h"

#include <algorithm>

#include "engine/ui/toggle.h"

namespace Tazmerin::Engine {

std::vector<Toggle*> ToggleGroup::Toggles() const
{
    std::vector<Toggle*> toggles;
    for (const Weak<Toggle>& weak : _toggles) {
        if (Toggle* toggle = weak.Get()) {
            toggles.push_back(toggle);
        }
    }
    return toggles;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const
{
    std::vector<Toggle*> active = Toggles();
    std::erase_if(active, [](Toggle* toggle) { return !toggle->IsOn(); });
    return active;
}

Toggle* ToggleGroup::FirstActiveToggle() const
{
    const std::vector<Toggle*> active = ActiveToggles();
    return active.empty() ? nullptr : active.front();
}

bool ToggleGroup::AnyTogglesOn() const { return FirstActiveToggle() != nullptr; }

void ToggleGroup::SetAllTogglesOff(bool notify)
{
    // Set refuses to turn off the last toggle on, so the rule is lifted for the loop and then put
    // back; listeners that run meanwhile see AllowSwitchOff as true.
    const bool allowed = _allowSwitchOff;
    _allowSwitchOff = true;
    for (Toggle* toggle : Toggles()) {
        toggle->Set(false, notify);
    }
    _allowSwitchOff = allowed;
}

void ToggleGroup::EnsureValidState()
{
    const std::vector<Toggle*> toggles = Toggles();
    if (!_allowSwitchOff && !toggles.empty() && !AnyTogglesOn()) {
        toggles.front()->SetIsOn(true);
    }
    // Read again because the step above may have turned one on; with B and C on, index 0 is B and
    // only C goes off.
    const std::vector<Toggle*> active = ActiveToggles();
    for (std::size_t i = 1; i < active.size(); ++i) {
        active[i]->SetIsOn(false);
    }
}

void ToggleGroup::RegisterToggle(Toggle& toggle)
{
    // Dead references are dropped here, and a second registration adds nothing, so a toggle keeps
    // its place.
    std::erase_if(_toggles, [](const Weak<Toggle>& weak) { return !weak; });
    const bool known = std::any_of(_toggles.begin(), _toggles.end(), [&](const Weak<Toggle>& weak) {
        return weak.Get() == &toggle;
    });
    if (!known) {
        _toggles.emplace_back(toggle);
    }
}

void ToggleGroup::UnregisterToggle(Toggle& toggle)
{
    std::erase_if(_toggles, [&](const Weak<Toggle>& weak) { return !weak || weak.Get() == &toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify)
{
    for (Toggle* other : Toggles()) {
        if (other != &toggle) {
            other->Set(false, notify); // allowed: `toggle` is on
        }
    }
}

} // namespace Tazmerin::Engine
