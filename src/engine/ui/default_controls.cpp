/*
 * Assembles each standard control as a small node tree. Every Create function makes a root of the
 * requested size, adds the components that draw and handle input, hangs child nodes for the parts
 * below it, and finally hands those parts to the control component. Insets and part sizes come
 * from the style's padding or the control's height, so they follow the size given at creation. The
 * returned reference is the component a caller configures further.
 */
#include "engine/ui/default_controls.h"

#include "engine/core/node.h"
#include "engine/ui/button.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"

namespace Tazmerin::Engine::DefaultControls {
namespace {

Node& AddSized(Node& parent, std::string name, Vector2 size)
{
    Node& node = parent.AddChild(std::move(name));
    node.SetSizeDelta(size);
    return node;
}

// Stretched over the parent, inset by `left`, `bottom`, `right`, `top`.
Node& AddStretched(Node& parent, std::string name, float left = 0, float bottom = 0, float right = 0, float top = 0)
{
    // Anchors on opposite corners tie the size to the parent, so the size delta is what gets added
    // to the parent's size, and is negative for an inset.
    Node& node = parent.AddChild(std::move(name));
    node.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    node.SetSizeDelta({-(left + right), -(bottom + top)});
    // Uneven insets shift the centre by half their difference. With left 42 and right 0 in a
    // parent 200 wide, the width is 158 and the centre moves 21 to the right, covering 42 to 200.
    node.SetAnchoredPosition({(left - right) * 0.5f, (bottom - top) * 0.5f});
    return node;
}

Text& AddLabel(Node& node, std::string_view text, const ControlStyle& style, TextAnchor alignment)
{
    Text& label = node.AddComponent<Text>();
    label.SetFontSize(style.FontSize);
    label.SetColor(style.Text);
    label.SetAlignment(alignment);
    label.SetText(text);
    // A label is never the pointer's hit itself; the graphic behind it is.
    label.SetRaycastTarget(false);
    return label;
}

} // namespace

// Unlike AddLabel, this leaves the alignment and the raycast setting at the Text component's
// defaults.
Text& CreateText(Node& parent, std::string name, std::string_view text, Vector2 size, const ControlStyle& style,
                 bool rich)
{
    Node& node = AddSized(parent, std::move(name), size);
    Text& label = node.AddComponent<Text>();
    label.SetRichText(rich);
    label.SetFontSize(style.FontSize);
    label.SetColor(style.Text);
    label.SetText(text);
    return label;
}

Button& CreateButton(Node& parent, std::string name, std::string_view label, Vector2 size, const ControlStyle& style)
{
    Node& node = AddSized(parent, std::move(name), size);
    // This image is both the button's face and what the pointer hits, as the label opts out of
    // raycasts.
    node.AddComponent<Image>().SetColor(style.Accent);
    Button& button = node.AddComponent<Button>();
    AddLabel(AddStretched(node, "Label", style.Padding, 0, style.Padding, 0), label, style, TextAnchor::MiddleCenter);
    return button;
}

InputField& CreateInputField(Node& parent, std::string name, std::string_view placeholder, Vector2 size,
                             const ControlStyle& style)
{
    Node& node = AddSized(parent, std::move(name), size);
    node.AddComponent<Image>().SetColor(style.Background);
    InputField& field = node.AddComponent<InputField>();
    Node& area = AddStretched(node, "Text Area", style.Padding, 0, style.Padding, 0);
    // The mask clips both texts to the padded area, so a long entry does not run over the field's
    // edge.
    area.AddComponent<Mask>();
    Text& hint = AddLabel(AddStretched(area, "Placeholder"), placeholder, style, TextAnchor::MiddleLeft);
    // Replaces the normal text colour that AddLabel has just set.
    hint.SetColor(style.Placeholder);
    // Added after the placeholder, so it draws over it.
    Text& text = AddLabel(AddStretched(area, "Text"), "", style, TextAnchor::MiddleLeft);
    field.SetTextComponent(&text);
    field.SetPlaceholder(&hint);
    return field;
}

Toggle& CreateToggle(Node& parent, std::string name, std::string_view label, Vector2 size, ToggleGroup* group,
                     const ControlStyle& style)
{
    Node& node = AddSized(parent, std::move(name), size);
    // The whole row takes the pointer: an invisible graphic under the box and the label.
    node.AddComponent<Image>().SetColor(Color::Clear());
    Toggle& toggle = node.AddComponent<Toggle>();
    // The box is a square as tall as the row.
    const float box = size.y;
    Node& background = node.AddChild("Background");
    background.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    // Anchor and pivot both sit at the middle of the left edge, so the box lies flush with the
    // row's left side whatever the row's width.
    background.SetPivot({0.0f, 0.5f});
    background.SetSizeDelta({box, box});
    Image& backgroundImage = background.AddComponent<Image>();
    backgroundImage.SetColor(style.Background);
    // A fifth of the box on each side: a box of 30 gets insets of 6 and a checkmark of 18.
    Node& check = AddStretched(background, "Checkmark", box * 0.2f, box * 0.2f, box * 0.2f, box * 0.2f);
    Image& checkmark = check.AddComponent<Image>();
    checkmark.SetColor(style.Accent);
    checkmark.SetRaycastTarget(false);
    // Starts after the box plus one padding: at 42 for a box of 30 and a padding of 12.
    AddLabel(AddStretched(node, "Label", box + style.Padding), label, style, TextAnchor::MiddleLeft);
    // The box is the target graphic, since the row's own image is fully transparent.
    toggle.SetTargetGraphic(&backgroundImage);
    toggle.SetCheckmark(&checkmark);
    toggle.SetGroup(group);
    return toggle;
}

Slider& CreateSlider(Node& parent, std::string name, Vector2 size, const ControlStyle& style)
{
    Node& node = AddSized(parent, std::move(name), size);
    node.AddComponent<Image>().SetColor(style.Background);
    Slider& slider = node.AddComponent<Slider>();
    Node& fillArea = AddStretched(node, "Fill Area");
    Node& fill = AddStretched(fillArea, "Fill");
    Image& fillImage = fill.AddComponent<Image>();
    fillImage.SetColor(style.Accent);
    fillImage.SetRaycastTarget(false);
    // The handle is taller than the track: a height of 20 gives a knob of 28, standing out by 4
    // above and below.
    const float knob = size.y * 1.4f;
    // Half a knob is taken off each end, so a handle centred on either end of this area stays
    // within the track's width.
    Node& slideArea = AddStretched(node, "Handle Slide Area", knob * 0.5f, 0, knob * 0.5f, 0);
    Node& handle = slideArea.AddChild("Handle");
    handle.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    handle.SetSizeDelta({knob, knob});
    handle.AddComponent<Image>().SetColor(style.Text);
    slider.SetFillRect(&fill);
    slider.SetHandleRect(&handle);
    // The target graphic is the handle's image, not the track's.
    slider.SetTargetGraphic(handle.GetComponent<Image>());
    return slider;
}

ScrollRect& CreateScrollView(Node& parent, std::string name, Vector2 size, float spacing, const ControlStyle& style)
{
    Node& node = AddSized(parent, std::move(name), size);
    node.AddComponent<Image>().SetColor(style.Background);
    // The mask sits on the root, so the root itself is the viewport and Content is clipped to it.
    node.AddComponent<Mask>();
    ScrollRect& scroll = node.AddComponent<ScrollRect>();
    Node& content = node.AddChild("Content");
    content.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    // With the pivot on the top edge, added height extends downwards and the first row stays at
    // the top.
    content.SetPivot({0.5f, 1.0f});
    // No extra width means as wide as the viewport; the zero height only lasts until the fitter
    // sets it.
    content.SetSizeDelta({0.0f, 0.0f});
    auto& list = content.AddComponent<VerticalLayoutGroup>();
    list.SetSpacing(spacing);
    list.SetPadding({style.Padding, style.Padding, style.Padding, style.Padding});
    list.SetChildControlSize(true, true);
    // Rows take up spare width but not spare height, so the content's height comes from the rows.
    list.SetChildForceExpand(true, false);
    content.AddComponent<ContentSizeFitter>().SetVerticalFit(FitMode::PreferredSize);
    scroll.SetContent(&content);
    return scroll;
}

} // namespace Tazmerin::Engine::DefaultControls
