// An on/off control: a click flips it (while interactable), its checkmark graphic shows when
// on, and `OnValueChanged` reports each change. In a toggle group at most one toggle is on
// (exactly one unless the group allows switching off): turning one on turns the others off.
#pragma once

#include "engine/core/event.h"
#include "engine/core/weak.h"
#include "engine/ui/selectable.h"

namespace Tazmerin::Engine {

class Graphic;
class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Event<bool> OnValueChanged;

    bool IsOn() const { return _isOn; }
    // Raises OnValueChanged when the value changes (the group's others report theirs too). The
    // only toggle on in a group that allows no switching off stays on.
    void SetIsOn(bool on) { Set(on, true); }
    // The same, reporting nothing (neither for this toggle nor for those the group turns off).
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }

    ToggleGroup* Group() const { return _group.Get(); }
    // Joins a group (leaving the previous one); joining while on turns the group's others off.
    void SetGroup(ToggleGroup* group);

    Graphic* Checkmark() const { return _checkmark.Get(); }
    void SetCheckmark(Graphic* checkmark);

    void OnPointerClick(const PointerEventData& pointer) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ToggleGroup;

    void Set(bool on, bool notify);
    void ShowCheckmark();
    bool InActiveGroup() const;

    bool _isOn = false;
    Weak<ToggleGroup> _group;
    Weak<Graphic> _checkmark;
};

} // namespace Tazmerin::Engine
