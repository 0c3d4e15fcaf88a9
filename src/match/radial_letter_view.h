// One letter on the wheel: its character, the position it was given when the turn's letters
// were shuffled (which names it for the whole turn), and its text and background in the plain
// or the chosen colours. A press or an entering pointer goes to the current wheel while the
// wheel lets the player spell.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/weak.h"
#include "engine/ui/pointer_events.h"

namespace Tazmerin::Engine {
class Graphic;
class Text;
} // namespace Tazmerin::Engine

class RadialLetterView final : public Tazmerin::Engine::Behaviour,
                               public Tazmerin::Engine::IPointerDownHandler,
                               public Tazmerin::Engine::IPointerEnterHandler,
                               public Tazmerin::Engine::IPointerExitHandler {
public:
    // One character, UTF-8.
    std::string Letter;
    int Index = 0;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> Text;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Graphic> Background;
    // The chosen colours are the two enter colours, the plain ones the two exit colours.
    Tazmerin::Engine::Color BackgroundPointerEnterColor;
    Tazmerin::Engine::Color BackgroundPointerExitColor;
    Tazmerin::Engine::Color TextPointerEnterColor;
    Tazmerin::Engine::Color TextPointerExitColor;

    void ShowChosen();
    void ShowPlain();
    // Stops the background's animations, puts its scale back to 1 and shakes it.
    void ShakeBackground(float strength);

    void OnPointerDown(const Tazmerin::Engine::PointerEventData& pointer) override;
    void OnPointerEnter(const Tazmerin::Engine::PointerEventData& pointer) override;
    void OnPointerExit(const Tazmerin::Engine::PointerEventData& pointer) override;

protected:
    void Start() override;
};
