// A control that raises `OnClick` when pressed and released over it with the primary button,
// while interactable.
#pragma once

#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace Tazmerin::Engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> OnClick;

    void OnPointerClick(const PointerEventData& pointer) override;
};

} // namespace Tazmerin::Engine
