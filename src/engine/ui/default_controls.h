// Ready-made node trees for the standard controls, so a screen builder writes one line per
// control and then places and styles it: a button with a label, a text field with its label and
// placeholder, a toggle with its box, checkmark and label, a slider with track, fill and handle,
// and a vertical scroll view with a masked viewport and a content list that grows with its rows.
// Each is created under `parent`, centred on it at the given size; the look comes from a style.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace Tazmerin::Engine {

class Button;
class InputField;
class Node;
class ScrollRect;
class Slider;
class Text;
class Toggle;
class ToggleGroup;

struct ControlStyle {
    Color Background = Color::FromHex(0x3A2A5C);
    Color Text = Color::FromHex(0xF2EEFF);
    Color Placeholder = Color::FromHex(0xF2EEFF).WithAlpha(0.45f);
    Color Accent = Color::FromHex(0x9B5CFF);
    int FontSize = 24;
    float Padding = 12.0f;
};

namespace DefaultControls {

// "Name" with an Image and a Button, and a child "Label" (centred text).
Button& CreateButton(Node& parent, std::string name, std::string_view label, Vector2 size,
                     const ControlStyle& style = {});
// "Name" with an Image and an InputField, children "Text Area" (masked) > "Placeholder", "Text".
InputField& CreateInputField(Node& parent, std::string name, std::string_view placeholder, Vector2 size,
                             const ControlStyle& style = {});
// "Name" with a Toggle, children "Background" > "Checkmark", and "Label"; joins `group` if given.
Toggle& CreateToggle(Node& parent, std::string name, std::string_view label, Vector2 size,
                     ToggleGroup* group = nullptr, const ControlStyle& style = {});
// "Name" with an Image (the track) and a Slider, children "Fill Area" > "Fill", "Handle Slide
// Area" > "Handle".
Slider& CreateSlider(Node& parent, std::string name, Vector2 size, const ControlStyle& style = {});
// "Name" with an Image, a Mask and a ScrollRect; child "Content" (top-anchored, a vertical
// layout that stretches its rows across and a fitter that makes it as tall as they are).
ScrollRect& CreateScrollView(Node& parent, std::string name, Vector2 size, float spacing = 0.0f,
                             const ControlStyle& style = {});
// A label: "Name" with a Text, literal unless `rich`.
Text& CreateText(Node& parent, std::string name, std::string_view text, Vector2 size, const ControlStyle& style = {},
                 bool rich = false);

} // namespace DefaultControls
} // namespace Tazmerin::Engine
