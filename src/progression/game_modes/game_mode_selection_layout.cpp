/*
 * Builds the game mode selection: a dimmed backdrop, a panel with a heading and close button, and
 * a row for the mode cards. BuildPanel creates the frame and binds the view to the card template,
 * the row and the close button; BuildCard makes a single card with empty name and detail texts,
 * whose parts are handed to its GameModeView. Sizes flow upwards: a card states its preferred
 * size, the row and column add up their children, and the fitter sizes the panel to the result.
 * The small helpers at the top create and place the flat images and labels used by both.
 */
#include "progression/game_modes/game_mode_selection_layout.h"

#include <string>

#include "engine/core/node.h"
#include "engine/ui/button.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/text.h"
#include "session/localization/language.h"
#include "ui/theme.h"

namespace Engine = Tazmerin::Engine;
using Engine::Node;
using Engine::Vector2;

namespace {

// The fixed sizes the card is laid out from. The detail text gets whatever height the others
// leave, so enlarging the picture, name or button shrinks it.
constexpr Vector2 kCardSize{320.0f, 480.0f};
constexpr float kCardMargin = 20.0f;
constexpr float kPictureSize = 150.0f;
constexpr float kNameHeight = 40.0f;
constexpr float kButtonHeight = 56.0f;
constexpr float kBorder = 2.0f;
constexpr float kHeaderHeight = 56.0f;
constexpr Vector2 kCloseSize{150.0f, 48.0f};
constexpr Vector2 kBadgeSize{96.0f, 34.0f};

// Places `node` across its parent's width (less `margin` on each side), `top` below the parent's
// top edge and `height` tall.
void PlaceAcrossTop(Node& node, float margin, float top, float height)
{
    node.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    node.SetPivot({0.5f, 1.0f});
    // With the anchors at both side edges, the width here is relative to the parent's: a margin of
    // 20 gives -40, so a node in a 320 wide card is 280 wide. The height is absolute, as both
    // anchors lie on the top edge.
    node.SetSizeDelta({-2.0f * margin, height});
    node.SetAnchoredPosition({0.0f, -top});
}

// Adds a plain coloured image that takes no clicks, so decoration does not block the controls or
// the backdrop beneath it.
Engine::Image& AddFlat(Node& parent, std::string name, Engine::Color colour)
{
    auto& image = parent.AddChild(std::move(name)).AddComponent<Engine::Image>();
    image.SetColor(colour);
    image.SetRaycastTarget(false);
    return image;
}

// The label is created with no size of its own, so the caller has to stretch or place its node
// afterwards.
Engine::Text& AddText(Node& parent, std::string name, std::string_view text, int size, Engine::Color colour, Engine::TextAnchor alignment)
{
    Engine::Text& label = Engine::DefaultControls::CreateText(parent, std::move(name), text, {0.0f, 0.0f}, Theme::Controls());
    label.SetFontSize(size);
    label.SetColor(colour);
    label.SetAlignment(alignment);
    label.SetRaycastTarget(false);
    return label;
}

// A thin outline: the node's own image in the outline colour, a face just inside it.
void AddOutlinedFace(Node& node, Engine::Color face)
{
    node.AddComponent<Engine::Image>().SetColor(Theme::Outline);
    Engine::Image& inside = AddFlat(node, "Face", face);
    inside.GetNode().Stretch();
    // Shrinks the stretched face by the border on both sides: in a 320 by 480 card it is 316 by
    // 476, which leaves 2 of the outline showing all round. The face is the first child here, so
    // content added to the node later is drawn over it.
    inside.GetNode().SetSizeDelta({-2.0f * kBorder, -2.0f * kBorder});
}

// The "new" badge pinned over the card's top-right corner.
Node& BuildBadge(Node& card)
{
    Engine::Image& badge = AddFlat(card, "NewObject", Theme::Accent);
    Node& node = badge.GetNode();
    node.SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
    node.SetPivot({1.0f, 1.0f});
    node.SetSizeDelta(kBadgeSize);
    // Pivot and anchors are both the top-right corner, so negative offsets move the badge inwards,
    // left and down.
    node.SetAnchoredPosition({-Theme::SpaceSmall, -Theme::SpaceSmall});
    Engine::Text& label = AddText(node, "Label", Language::Get("GAMETYPE_NEW"), Theme::SmallSize, Theme::OnAccent, Engine::TextAnchor::MiddleCenter);
    label.GetNode().Stretch();
    return node;
}

// Builds one card from the top down, with the select button pinned to the bottom edge, and fills
// in the GameModeView's references once the parts exist.
GameModeView& BuildCard(Node& parent)
{
    Node& node = parent.AddChild("GameModeView");
    node.SetSizeDelta(kCardSize);
    AddOutlinedFace(node, Theme::Background);
    auto& size = node.AddComponent<Engine::LayoutElement>();
    // The row that holds the cards controls its children's sizes, so it goes by this preferred
    // size rather than the size delta set above. Both come from kCardSize and have to agree, since
    // the detail height below is worked out from it.
    size.SetPreferredSize(kCardSize.x, kCardSize.y);
    auto& card = node.AddComponent<GameModeView>();

    auto& picture = node.AddChild("ModeImage").AddComponent<Engine::Image>();
    picture.GetNode().SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    picture.GetNode().SetPivot({0.5f, 1.0f});
    picture.GetNode().SetSizeDelta({kPictureSize, kPictureSize});
    picture.GetNode().SetAnchoredPosition({0.0f, -kCardMargin});
    // Pictures that are not square are fitted into the 150 square without being distorted.
    picture.SetPreserveAspect(true);
    picture.SetRaycastTarget(false);

    // Running distance from the card's top edge to the next part. The picture ends at 170, the
    // name follows after a small space, and the detail text after another. Of the card's 480, that
    // text keeps 194 less two small spaces and one medium one.
    float top = kCardMargin + kPictureSize + Theme::SpaceSmall;
    Engine::Text& name = AddText(node, "NameText", "", Theme::SubheadingSize, Theme::Accent, Engine::TextAnchor::MiddleCenter);
    PlaceAcrossTop(name.GetNode(), kCardMargin, top, kNameHeight);
    top += kNameHeight + Theme::SpaceSmall;

    // Wraps inside the card, between the name and the select button.
    const float detailHeight = kCardSize.y - top - kCardMargin - kButtonHeight - Theme::SpaceMedium;
    Engine::Text& detail = AddText(node, "DetailText", "", Theme::BodySize, Theme::TextMuted, Engine::TextAnchor::UpperCenter);
    PlaceAcrossTop(detail.GetNode(), kCardMargin, top, detailHeight);
    detail.SetHorizontalOverflow(Engine::HorizontalWrapMode::Wrap);

    Engine::Button& select = Engine::DefaultControls::CreateButton(node, "SelectModeButton", Language::Get("GAMETYPE_PLAY"), {0.0f, 0.0f}, Theme::PrimaryControls());
    Node& button = select.GetNode();
    button.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    button.SetPivot({0.5f, 0.0f});
    // Same rule as in PlaceAcrossTop, but along the bottom edge: 280 wide in a 320 card, and
    // raised by the margin.
    button.SetSizeDelta({-2.0f * kCardMargin, kButtonHeight});
    button.SetAnchoredPosition({0.0f, kCardMargin});

    card.NameText = name;
    card.DetailText = detail;
    card.ModeImage = picture;
    card.SelectModeButton = select;
    // Built last, so that the badge is drawn over the picture and texts. The view gets the whole
    // badge node, label included.
    card.NewObject = BuildBadge(node);
    return card;
}

// The heading centred across the panel, the close button at its right end; returns the button.
Engine::Button& BuildHeader(Node& panel)
{
    Node& header = panel.AddChild("Header");
    auto& size = header.AddComponent<Engine::LayoutElement>();
    // The column sets its children's heights, and the header has no layout group to derive one
    // from its title and button; without this element it would have no height to report.
    size.SetMinHeight(kHeaderHeight);
    size.SetPreferredHeight(kHeaderHeight);

    Engine::Text& title = AddText(header, "Title", Language::Get("GAMETYPE_CHOOSE"), Theme::HeadingSize, Theme::Text, Engine::TextAnchor::MiddleCenter);
    title.GetNode().Stretch();
    // Clear of the close button on either side, so that the heading stays centred.
    title.GetNode().SetSizeDelta({-2.0f * (kCloseSize.x + Theme::SpaceMedium), 0.0f});

    // A quiet button on a raised ground, so that the cards' select buttons stay the accent.
    Engine::ControlStyle quiet = Theme::Controls();
    quiet.Accent = Theme::Raised;
    Engine::Button& close = Engine::DefaultControls::CreateButton(header, "CloseButton", Language::Get("COMMON_CLOSE"), kCloseSize, quiet);
    close.GetNode().SetAnchors({1.0f, 0.5f}, {1.0f, 0.5f});
    close.GetNode().SetPivot({1.0f, 0.5f});
    close.GetNode().SetAnchoredPosition({0.0f, 0.0f});
    return close;
}

GameModeSelectionView& BuildPanel(Node& parent)
{
    Node& root = parent.AddChild("GameModeSelectionView");
    root.Stretch();
    // The backdrop dims the menu and catches the clicks meant for it.
    root.AddComponent<Engine::Image>().SetColor(Theme::Scrim);
    auto& view = root.AddComponent<GameModeSelectionView>();

    Node& panel = root.AddChild("Panel");
    panel.AddComponent<Engine::Image>().SetColor(Theme::Surface);
    auto& column = panel.AddComponent<Engine::VerticalLayoutGroup>();
    column.SetPadding({Theme::SpaceXLarge, Theme::SpaceXLarge, Theme::SpaceLarge, Theme::SpaceXLarge});
    column.SetSpacing(Theme::SpaceLarge);
    column.SetChildControlSize(true, true);
    // Children are widened to the full column, which lets the header span the panel, but are not
    // stretched in height.
    column.SetChildForceExpand(true, false);
    // As wide and tall as the cards need, however many the catalogue holds.
    auto& fitter = panel.AddComponent<Engine::ContentSizeFitter>();
    fitter.SetHorizontalFit(Engine::FitMode::PreferredSize);
    fitter.SetVerticalFit(Engine::FitMode::PreferredSize);

    Node& strip = AddFlat(panel, "Accent", Theme::Accent).GetNode();
    // Keeps the strip out of the column, which would otherwise treat it as the first row and add
    // spacing after it. It is placed by hand on the panel's top edge instead.
    strip.AddComponent<Engine::LayoutElement>().SetIgnoreLayout(true);
    PlaceAcrossTop(strip, 0.0f, 0.0f, 6.0f);

    // The column stacks its children in the order they are added, so the header has to be built
    // before the row of cards.
    Engine::Button& close = BuildHeader(panel);

    Node& content = panel.AddChild("ViewContent");
    auto& row = content.AddComponent<Engine::HorizontalLayoutGroup>();
    row.SetSpacing(Theme::SpaceLarge);
    // Lets the row apply each card's preferred size and report the total to the column, and
    // through it to the panel's fitter.
    row.SetChildControlSize(true, true);
    row.SetChildAlignment(Engine::TextAnchor::MiddleCenter);
    // Comes last because it needs the row and the close button. The view receives a template
    // rather than finished cards, as no card is built here. Designated initialisers have to follow
    // the order in which the struct declares its members.
    view.Bind({.GameViewTemplate = GameModeSelectionLayout::Card(), .ViewContent = content, .CloseButton = close});
    return view;
}

} // namespace

namespace GameModeSelectionLayout {

Engine::Template<GameModeSelectionView> Panel() { return Engine::Template<GameModeSelectionView>(BuildPanel); }

Engine::Template<GameModeView> Card() { return Engine::Template<GameModeView>(BuildCard); }

} // namespace GameModeSelectionLayout
