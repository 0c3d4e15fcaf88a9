// Makes its toggles exclusive: at most one is on, and, unless switching off is allowed, one
// always is once the group is active (the first, if none was turned on).
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/weak.h"

namespace Tazmerin::Engine {

class Toggle;

class ToggleGroup final : public Behaviour {
public:
    bool AllowSwitchOff() const { return _allowSwitchOff; }
    void SetAllowSwitchOff(bool allow) { _allowSwitchOff = allow; }

    // The group's toggles in the order they joined.
    std::vector<Toggle*> Toggles() const;
    // Those that are on, in that order.
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* FirstActiveToggle() const;
    bool AnyTogglesOn() const;

    // Turns every toggle off, even where switching off is not allowed.
    void SetAllTogglesOff(bool notify = true);
    // With switching off not allowed and none on, turns the first on; with several on, keeps
    // only the first.
    void EnsureValidState();

    // Called by toggles.
    void RegisterToggle(Toggle& toggle);
    void UnregisterToggle(Toggle& toggle);
    void NotifyToggleOn(Toggle& toggle, bool notify);

protected:
    void OnEnable() override { EnsureValidState(); }
    void Start() override { EnsureValidState(); }

private:
    std::vector<Weak<Toggle>> _toggles;
    bool _allowSwitchOff = false;
};

} // namespace Tazmerin::Engine
