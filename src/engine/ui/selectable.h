// The base of the controls a user works (buttons, toggles, sliders, text fields): whether it is
// interactable (off also when a transparency group above says so, or when disabled), whether the
// pointer is over it or pressing it, and a colour transition on its target graphic for the
// states normal, highlighted, pressed and disabled. The tint fades over a short real-time
// duration and multiplies the graphic's own colour, which stays the screen's to set.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/weak.h"
#include "engine/ui/pointer_events.h"

namespace Tazmerin::Engine {

class Graphic;

struct ColorBlock {
    Color Normal{1.0f, 1.0f, 1.0f, 1.0f};
    Color Highlighted{0.96f, 0.96f, 0.96f, 1.0f};
    Color Pressed{0.78f, 0.78f, 0.78f, 1.0f};
    Color Disabled{0.78f, 0.78f, 0.78f, 0.5f};
    float FadeDuration = 0.1f;
};

enum class SelectionState : std::uint8_t { Normal, Highlighted, Pressed, Disabled };

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler {
public:
    // The control's own flag.
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    // The flag, the enabled state and every transparency group above.
    bool IsInteractable() const;

    // The graphic the transition tints; the node's own graphic unless set.
    Graphic* TargetGraphic() const { return _target.Get(); }
    void SetTargetGraphic(Graphic* graphic);
    const ColorBlock& Colors() const { return _colors; }
    void SetColors(const ColorBlock& colors);

    SelectionState State() const;
    bool IsPointerInside() const { return _pointerInside; }
    bool IsPointerDown() const { return _pointerDown; }

    // Makes this the selected object of the event system.
    void Select();

    void OnPointerDown(const PointerEventData& pointer) override;
    void OnPointerUp(const PointerEventData& pointer) override;
    void OnPointerEnter(const PointerEventData& pointer) override;
    void OnPointerExit(const PointerEventData& pointer) override;
    void OnSelected() override {}
    void OnDeselected() override {}

protected:
    // Kinds that override these call them too.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Color TintFor(SelectionState state) const;
    void Transition(bool instant);
    void AdvanceFade(float seconds);

    ColorBlock _colors;
    Weak<Graphic> _target;
    bool _targetChosen = false;
    bool _interactable = true;
    bool _pointerInside = false;
    bool _pointerDown = false;
    SelectionState _shown = SelectionState::Normal;
    Color _fadeFrom;
    Color _fadeTo;
    float _fadeElapsed = 0.0f;
};

} // namespace Tazmerin::Engine
