/*
 * Raises OnClick for left-button clicks, and only while the control is interactable.
 */
#include "engine/ui/button.h"

namespace Tazmerin::Engine {

void Button::OnPointerClick(const PointerEventData& pointer)
{
    if (pointer.Button == PointerButton::Left && IsInteractable()) {
        OnClick.Raise();
    }
}

} // namespace Tazmerin::Engine
