/*
 * Builds the nodes and components of the standard popup look, with one function for the container
 * and one for each element type. Each element builder hangs its control under the parent it is
 * given, styles it from the theme, adds the popup component and hands that component the parts it
 * will drive, such as its label or button. Texts are left empty here, to be filled in when a popup
 * initialises the element. Standard gathers the builders into the set a popup manager works from,
 * and other code reaches them through that set.
 */
#include "ui/popups/popup_templates.h"

#include "engine/core/node.h"
#include "engine/services/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "ui/theme.h"

namespace Engine = Tazmerin::Engine;

namespace {

constexpr float kPanelWidth = 600.0f;
constexpr float kRowHeight = 56.0f;

// Asks the parent's layout group for a fixed height by making the minimum and the preferred height
// equal. Each call adds another layout element, so call it once for a node.
void AskHeight(Engine::Node& node, float height)
{
    auto& element = node.AddComponent<Engine::LayoutElement>();
    element.SetMinHeight(height);
    element.SetPreferredHeight(height);
}

// A full-screen scrim with the transparency group, and the panel centred on it.
PopupContainer& BuildContainer(Engine::Node& parent)
{
    Engine::Node& node = parent.AddChild("PopupContainer");
    node.Stretch();
    // The container itself is the scrim: drawn behind the panel, it catches clicks meant for
    // what lies below.
    node.AddComponent<Engine::Image>().SetColor(Theme::Scrim);
    auto& container = node.AddComponent<PopupContainer>();
    auto& group = node.AddComponent<Engine::CanvasGroup>();
    // The container starts invisible and stays so until the group's alpha is raised, which is the
    // fade-in's work.
    group.SetAlpha(0.0f);
    container.CanvasGroup = group;

    Engine::Node& panel = node.AddChild("Panel");
    // Only the width of 600 lasts: the size fitter below replaces the height of 200 with what the
    // padding and the content need.
    panel.SetSizeDelta({kPanelWidth, 200.0f});
    panel.AddComponent<Engine::Image>().SetColor(Theme::Surface);
    panel.AddComponent<Engine::LayoutElement>().SetIgnoreLayout(true);
    auto& panelLayout = panel.AddComponent<Engine::VerticalLayoutGroup>();
    panelLayout.SetPadding({Theme::SpaceLarge, Theme::SpaceLarge, Theme::SpaceLarge, Theme::SpaceLarge});
    panelLayout.SetChildControlSize(true, true);
    // Children are stretched to the full width but keep their own height, so spare height is not
    // shared out among them.
    panelLayout.SetChildForceExpand(true, false);
    panel.AddComponent<Engine::ContentSizeFitter>().SetVerticalFit(Engine::FitMode::PreferredSize);

    // The accent strip along the panel's top edge.
    Engine::Node& strip = panel.AddChild("Accent");
    // Takes the strip out of the panel's vertical layout. Otherwise it would be stacked as a row
    // above the content and pushed in by the padding.
    strip.AddComponent<Engine::LayoutElement>().SetIgnoreLayout(true);
    // The anchors span the top edge and the pivot lies on it, so a size delta of 0 by 6 means as
    // wide as the panel and 6 high, hanging down from the edge.
    strip.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    strip.SetPivot({0.5f, 1.0f});
    strip.SetSizeDelta({0.0f, 6.0f});
    strip.AddComponent<Engine::Image>().SetColor(Theme::Accent);

    // Popups put their elements in this inner node, not in the panel. With a padding of 24 on both
    // sides it is 600 - 48 = 552 wide.
    Engine::Node& content = panel.AddChild("Content");
    auto& contentLayout = content.AddComponent<Engine::VerticalLayoutGroup>();
    contentLayout.SetSpacing(Theme::SpaceMedium);
    contentLayout.SetChildControlSize(true, true);
    contentLayout.SetChildForceExpand(true, false);
    container.Content = content;

    return container;
}

// The one element builder that asks for no fixed height, which leaves the row's height to the
// label and the layout.
PopupText& BuildText(Engine::Node& parent)
{
    Engine::Text& label = Engine::DefaultControls::CreateText(parent, "PopupText", "", {kPanelWidth, 40.0f}, Theme::Controls());
    label.SetRaycastTarget(false);
    auto& element = label.GetNode().AddComponent<PopupText>();
    element.Text = label;
    return element;
}

// Recolours a default button and gives it the common row height. The button's node must carry an
// Image, while a missing label is simply left alone.
void StyleButton(Engine::Button& button, Engine::Color background, Engine::Color text)
{
    Engine::Node& node = button.GetNode();
    node.GetComponent<Engine::Image>()->SetColor(background);
    if (Engine::Node* label = node.Find("Label")) {
        label->GetComponent<Engine::Text>()->SetColor(text);
    }
    AskHeight(node, kRowHeight);
}

PopupButton& BuildButton(Engine::Node& parent)
{
    Engine::Button& button = Engine::DefaultControls::CreateButton(parent, "PopupButton", "", {200.0f, kRowHeight}, Theme::Controls());
    // A default button is filled with the style's accent, so the quieter raised ground has to be
    // set afterwards.
    StyleButton(button, Theme::Raised, Theme::Text);
    auto& element = button.GetNode().AddComponent<PopupButton>();
    element.Text = button.GetNode().Find("Label")->GetComponent<Engine::Text>();
    element.Button = button;
    return element;
}

// Side of the square icon, and also the room the price text leaves free for it.
constexpr float kPriceIconSize = 24.0f;

// The label on the left, the price with the emerald icon on the right on a darker chip.
PopupButtonWithPrice& BuildButtonWithPrice(Engine::Node& parent)
{
    Engine::Button& button = Engine::DefaultControls::CreateButton(parent, "PopupButtonWithPrice", "", {200.0f, kRowHeight}, Theme::PrimaryControls());
    StyleButton(button, Theme::Accent, Theme::OnAccent);
    Engine::Node& node = button.GetNode();
    Engine::Node& label = *node.Find("Label");
    // The label gets the left 60% of the button and the price chip the right 40%. On a button 200
    // wide the label is 120 - 16 = 104 wide and moved 8 to the right, and the chip is 80 - 16 = 64
    // wide and moved 4 to the left.
    label.SetAnchors({0.0f, 0.0f}, {0.6f, 1.0f});
    label.SetSizeDelta({-Theme::SpaceMedium, 0.0f});
    label.SetAnchoredPosition({Theme::SpaceSmall, 0.0f});

    Engine::Node& chip = node.AddChild("Price");
    chip.SetAnchors({0.6f, 0.0f}, {1.0f, 1.0f});
    chip.SetSizeDelta({-Theme::SpaceMedium, -Theme::SpaceMedium});
    chip.SetAnchoredPosition({-Theme::SpaceXSmall, 0.0f});
    auto& chipImage = chip.AddComponent<Engine::Image>();
    chipImage.SetColor(Theme::OnAccent.WithAlpha(0.85f));
    // The chip, the icon and the price are no click targets, so a press on the price still lands
    // on the button.
    chipImage.SetRaycastTarget(false);
    // Prices are in emeralds: the icon beside the number says so.
    Engine::Node& icon = chip.AddChild("EmeraldIcon");
    // Anchor and pivot are both at the middle of the left edge, so the icon covers 4 to 28 from
    // the chip's left side.
    icon.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    icon.SetPivot({0.0f, 0.5f});
    icon.SetSizeDelta({kPriceIconSize, kPriceIconSize});
    icon.SetAnchoredPosition({Theme::SpaceXSmall, 0.0f});
    auto& iconImage = icon.AddComponent<Engine::Image>();
    iconImage.SetSprite(Engine::Resources().LoadSprite("icons/emerald"));
    iconImage.SetPreserveAspect(true);
    iconImage.SetRaycastTarget(false);
    Engine::Text& price = Engine::DefaultControls::CreateText(chip, "PriceText", "", {0.0f, 0.0f}, Theme::Controls());
    price.GetNode().Stretch();
    // Narrowing the text by 24 + 4 = 28 and moving it right by half of that, 14, frees the icon's
    // room on the left and keeps the right edge in place, so the price is centred in what remains.
    price.GetNode().SetSizeDelta({-(kPriceIconSize + Theme::SpaceXSmall), 0.0f});
    price.GetNode().SetAnchoredPosition({(kPriceIconSize + Theme::SpaceXSmall) * 0.5f, 0.0f});
    price.SetColor(Theme::Accent);
    price.SetAlignment(Engine::TextAnchor::MiddleCenter);
    price.SetRaycastTarget(false);

    auto& element = node.AddComponent<PopupButtonWithPrice>();
    element.Text = label.GetComponent<Engine::Text>();
    element.Button = button;
    element.PriceText = price;
    return element;
}

PopupHorizontalLayout& BuildHorizontalLayout(Engine::Node& parent)
{
    // The row is its own content node: buttons added to Content are laid out directly by this
    // group. In a panel with 552 of inner width, two of them share 552 - 16 = 536.
    Engine::Node& node = parent.AddChild("PopupHorizontalLayout");
    auto& layout = node.AddComponent<Engine::HorizontalLayoutGroup>();
    layout.SetSpacing(Theme::SpaceMedium);
    layout.SetChildControlSize(true, true);
    layout.SetChildForceExpand(true, true);
    AskHeight(node, kRowHeight);
    auto& element = node.AddComponent<PopupHorizontalLayout>();
    element.Content = node;
    return element;
}

PopupInput& BuildInput(Engine::Node& parent)
{
    Engine::InputField& field = Engine::DefaultControls::CreateInputField(parent, "PopupInput", "", {kPanelWidth, kRowHeight}, Theme::Controls());
    // The field takes the darker screen ground so that it stands out from the panel's surface.
    field.GetNode().GetComponent<Engine::Image>()->SetColor(Theme::Background);
    AskHeight(field.GetNode(), kRowHeight);
    auto& element = field.GetNode().AddComponent<PopupInput>();
    element.InputField = field;
    return element;
}

PopupSlider& BuildSlider(Engine::Node& parent)
{
    Engine::Slider& slider = Engine::DefaultControls::CreateSlider(parent, "PopupSlider", {kPanelWidth, 28.0f}, Theme::Controls());
    AskHeight(slider.GetNode(), 28.0f);
    auto& element = slider.GetNode().AddComponent<PopupSlider>();
    element.Slider = slider;
    return element;
}

PopupToggle& BuildToggle(Engine::Node& parent)
{
    Engine::Toggle& toggle = Engine::DefaultControls::CreateToggle(parent, "PopupToggle", "", {260.0f, 48.0f}, nullptr, Theme::Controls());
    Engine::Node& node = toggle.GetNode();
    AskHeight(node, 48.0f);
    Engine::Node& icon = node.AddChild("Icon");
    icon.SetAnchors({1.0f, 0.5f}, {1.0f, 0.5f});
    icon.SetPivot({1.0f, 0.5f});
    icon.SetSizeDelta({56.0f, 40.0f});
    auto& iconImage = icon.AddComponent<Engine::Image>();
    iconImage.SetPreserveAspect(true);
    iconImage.SetRaycastTarget(false);
    // The icon has no sprite yet, so it stays hidden; whoever sets one must activate the node as
    // well.
    icon.SetActive(false);
    auto& element = node.AddComponent<PopupToggle>();
    element.Toggle = toggle;
    if (Engine::Node* label = node.Find("Label")) {
        element.Text = label->GetComponent<Engine::Text>();
    }
    element.Icon = iconImage;
    return element;
}

PopupToggleGroup& BuildToggleGroup(Engine::Node& parent)
{
    Engine::Node& node = parent.AddChild("PopupToggleGroup");
    // The group sits on the node that is also Content, so toggles added there are its direct
    // children.
    node.AddComponent<Engine::ToggleGroup>();
    auto& layout = node.AddComponent<Engine::HorizontalLayoutGroup>();
    layout.SetSpacing(Theme::SpaceMedium);
    layout.SetChildControlSize(true, true);
    layout.SetChildForceExpand(true, true);
    AskHeight(node, 48.0f);
    auto& element = node.AddComponent<PopupToggleGroup>();
    element.Content = node;
    return element;
}

} // namespace

// Returns a new set by value, so a scene may change its copy without touching another's. Elements
// are looked up by exact type: a new element type needs its own entry here, even if it resembles
// or derives from a listed one.
PopupTemplates PopupTemplates::Standard()
{
    PopupTemplates templates;
    templates.Container = Engine::Template<PopupContainer>(BuildContainer);
    templates.Elements = {
        PopupElementTemplate::Of<PopupText>(BuildText),
        PopupElementTemplate::Of<PopupButton>(BuildButton),
        PopupElementTemplate::Of<PopupButtonWithPrice>(BuildButtonWithPrice),
        PopupElementTemplate::Of<PopupHorizontalLayout>(BuildHorizontalLayout),
        PopupElementTemplate::Of<PopupInput>(BuildInput),
        PopupElementTemplate::Of<PopupSlider>(BuildSlider),
        PopupElementTemplate::Of<PopupToggle>(BuildToggle),
        PopupElementTemplate::Of<PopupToggleGroup>(BuildToggleGroup),
    };
    return templates;
}
