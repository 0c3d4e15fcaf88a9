/*
 * Fills prepared visuals with a popup's texts and connects their controls to its callbacks. The
 * parts are weak references, so each method fetches its part and does nothing, or returns an empty
 * or neutral value, when it is gone. Event subscriptions are kept in the element that made them.
 * The toggle also reports widths to the layout, measured over its whole row.
 */
#include "ui/popups/popup_elements.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"

void PopupText::Initialize(std::string_view text, Tazmerin::Engine::TextAnchor alignment)
{
    if (Tazmerin::Engine::Text* label = Text.Get()) {
        // Turned off before the text is set, so that markup typed by a player appears as plain
        // characters.
        label->SetRichText(false);
        label->SetText(text);
        label->SetAlignment(alignment);
    }
}

void PopupButton::Initialize(std::string_view text, std::function<void()> action)
{
    if (Tazmerin::Engine::Text* label = Text.Get()) {
        label->SetText(text);
    }
    if (Tazmerin::Engine::Button* button = Button.Get()) {
        _click = button->OnClick.Subscribe([action = std::move(action)] {
            // The subscription is made even for an empty action, so the test belongs here: calling
            // an empty std::function would throw.
            if (action) {
                action();
            }
        });
    }
}

void PopupInput::Initialize(std::string_view defaultText, std::string_view placeHolder)
{
    Tazmerin::Engine::InputField* field = InputField.Get();
    if (field == nullptr) {
        return;
    }
    field->SetTextWithoutNotify(defaultText);
    // The placeholder can be some other kind of graphic; then the cast gives null and the hint is
    // left out.
    if (auto* placeholder = dynamic_cast<Tazmerin::Engine::Text*>(field->Placeholder())) {
        placeholder->SetText(placeHolder);
    }
}

void PopupInput::Activate()
{
    if (Tazmerin::Engine::InputField* field = InputField.Get()) {
        field->ActivateInputField();
    }
}

std::string PopupInput::Text() const
{
    const Tazmerin::Engine::InputField* field = InputField.Get();
    return field != nullptr ? field->GetText() : std::string();
}

void PopupSlider::Initialize(float value, std::function<void(float)> onValueChanged)
{
    Tazmerin::Engine::Slider* slider = Slider.Get();
    if (slider == nullptr) {
        return;
    }
    // Set silently and before subscribing, so the caller never hears of its own starting value as
    // a change.
    slider->SetValueWithoutNotify(value);
    _changed = slider->OnValueChanged.Subscribe([onValueChanged = std::move(onValueChanged)](float changed) {
        if (onValueChanged) {
            onValueChanged(changed);
        }
    });
}

void PopupToggle::SetIcon(std::shared_ptr<Tazmerin::Engine::Sprite> sprite)
{
    if (Tazmerin::Engine::Image* icon = Icon.Get()) {
        icon->SetSprite(std::move(sprite));
        // Assigning a sprite alone would not show an icon whose node is inactive.
        icon->GetNode().SetActive(true);
    }
}

// For a toggle 200 wide with a label 160 wide, the inset is 40; a widest word of 90 then gives
// 130. A missing or inactive label gives -1, which leaves the width to others.
float PopupToggle::NeededWidth() const
{
    const Tazmerin::Engine::Text* label = Text.Get();
    if (label == nullptr || !label->GetNode().ActiveSelf()) {
        return -1.0f;
    }
    // The label stretches with the toggle, inset by the box on its left: that inset stays.
    const float inset = GetNode().Size().x - label->GetNode().Size().x;
    return inset + label->WidestWordWidth();
}

// Each toggle in a row gives the same answer, the largest need among the active ones: needs of
// 130, 170 and -1 make all three prefer 170. It stays -1 if no toggle there has a shown label.
float PopupToggle::PreferredWidth() const
{
    const Tazmerin::Engine::Node* row = GetNode().Parent();
    if (row == nullptr) {
        return NeededWidth();
    }
    float widest = -1.0f;
    for (std::size_t i = 0; i < row->ChildCount(); ++i) {
        const Tazmerin::Engine::Node& sibling = row->Child(i);
        const PopupToggle* toggle = sibling.ActiveSelf() ? sibling.GetComponent<PopupToggle>() : nullptr;
        if (toggle != nullptr) {
            widest = std::max(widest, toggle->NeededWidth());
        }
    }
    return widest;
}

Tazmerin::Engine::ToggleGroup* PopupToggleGroup::ToggleGroup() const { return GetComponent<Tazmerin::Engine::ToggleGroup>(); }
