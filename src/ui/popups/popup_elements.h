// The pieces popups are built from. Each element is a component on a prepared visual (built by
// a template, see popup_templates.h) holding references to the parts a popup fills in. Element
// templates are registered with the popup manager by their exact type.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/weak.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/text_anchor.h"

namespace Tazmerin::Engine {
class Button;
class Image;
class InputField;
class Node;
class Slider;
class Sprite;
class Text;
class Toggle;
class ToggleGroup;
} // namespace Tazmerin::Engine

class PopupElement : public Tazmerin::Engine::Behaviour {};

// A template of one element type: builds a copy under a parent and returns its element.
struct PopupElementTemplate {
    std::type_index Type;
    std::function<PopupElement&(Tazmerin::Engine::Node& parent)> Build;

    template <class T> static PopupElementTemplate Of(std::function<T&(Tazmerin::Engine::Node& parent)> build)
    {
        return {typeid(T), [build = std::move(build)](Tazmerin::Engine::Node& parent) -> PopupElement& { return build(parent); }};
    }
};

class PopupText : public PopupElement {
public:
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> Text;

    // Literal text: what a popup shows may come from players.
    void Initialize(std::string_view text, Tazmerin::Engine::TextAnchor alignment);
    Tazmerin::Engine::Text* TextComponent() const { return Text.Get(); }
};

class PopupButton : public PopupElement {
public:
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> Text;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Button> Button;

    // Sets the label; a click runs `action` when it is set.
    void Initialize(std::string_view text, std::function<void()> action);
    Tazmerin::Engine::Text* TextComponent() const { return Text.Get(); }

private:
    Tazmerin::Engine::Subscription _click;
};

class PopupButtonWithPrice : public PopupButton {
public:
    // The caller writes the price here.
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> PriceText;
};

class PopupHorizontalLayout : public PopupElement {
public:
    // Children created here are laid out side by side.
    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> Content;
};

class PopupInput : public PopupElement {
public:
    Tazmerin::Engine::Weak<Tazmerin::Engine::InputField> InputField;

    void Initialize(std::string_view defaultText, std::string_view placeHolder);
    // Gives the field the keyboard focus.
    void Activate();
    // The current text (empty when the field is gone).
    std::string Text() const;
};

class PopupSlider : public PopupElement {
public:
    Tazmerin::Engine::Weak<Tazmerin::Engine::Slider> Slider;

    // Sets `value` without reporting it, then calls `onValueChanged` on every later change.
    void Initialize(float value, std::function<void(float)> onValueChanged);

private:
    Tazmerin::Engine::Subscription _changed;
};

// In a row of toggles it asks for room for its box and its label's widest word, so that a row
// sharing its width never breaks a label's word between letters while the row can fit it. It
// prefers the width the row's widest toggle needs: where the row has that for each, its toggles
// stay equal columns.
class PopupToggle : public PopupElement, public Tazmerin::Engine::ILayoutElement {
public:
    Tazmerin::Engine::Weak<Tazmerin::Engine::Toggle> Toggle;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> Text;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Image> Icon;

    // Shows `sprite` in Icon and makes Icon visible.
    void SetIcon(std::shared_ptr<Tazmerin::Engine::Sprite> sprite);

    float MinWidth() const override { return NeededWidth(); }
    float PreferredWidth() const override;

private:
    // The box and the label's widest word; no opinion without a shown label.
    float NeededWidth() const;
};

class PopupToggleGroup : public PopupElement {
public:
    // Toggles created here join the group when the caller assigns it.
    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> Content;

    Tazmerin::Engine::ToggleGroup* ToggleGroup() const;
};
