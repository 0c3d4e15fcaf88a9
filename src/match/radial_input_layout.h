// The look of the letter wheel, apart from its behaviour: a full-screen overlay that lets the
// pointer through everywhere but the wheel. A round face with the purple border, the turn's
// letters on a circle over it, the lines between chosen letters, the word above with one dot
// per chosen letter, and the shuffle button, reward text and emerald in the middle.
// Node names, for tests and scripts: "RadialInput" (the root), "RadialGroup", "RadialBorder",
// "RadialPlate", "RadialBackground", "RadialLines" (one "UILineRenderer" per line),
// "RadialLetters" (one "RadialLetter <letter>" per letter, "RadialLetter <letter> <n>" for the
// n-th of the same letter, each with "Background" and "Text"),
// "RadialOutput", "RadialFill" (dots "Fill <i>"), "RefreshButton", "InfoText", "DiamondIcon".
#pragma once

#include "engine/core/math.h"
#include "engine/core/template.h"
#include "match/radial_input_controller.h"

namespace RadialInputLayout {

// Where the wheel's middle sits on the screen when none is given: right of the seats' ring.
inline constexpr Tazmerin::Engine::Vector2 kDefaultCentre{1060.0f, 300.0f};

// The wheel, built full-screen under its parent with its middle at `centre` (canvas units).
Tazmerin::Engine::Template<RadialInputController> Wheel(Tazmerin::Engine::Vector2 centre = kDefaultCentre);
// One letter, as the wheel's LetterViewTemplate builds it.
Tazmerin::Engine::Template<RadialLetterView> Letter();
// One line, as the wheel's UILineRendererTemplate builds it: it covers the wheel's canvas with
// its origin in the middle, so that its points are wheel coordinates.
Tazmerin::Engine::Template<UILineRenderer> Line();

} // namespace RadialInputLayout
