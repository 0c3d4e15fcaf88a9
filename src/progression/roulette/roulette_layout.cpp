/*
 * Builds the node tree of the avatar shop and hands its controls to a RouletteBehaviour, which
 * runs the shop from then on. BuildPanel lays out the card once and binds it; box views and avatar
 * images are passed as templates instead, for the behaviour to fill the two rows with later. The
 * two Panel templates differ only in where the boxes come from. Rectangles are x, y, width and
 * height with y growing upwards, so the box row at 330 stands above the avatars at 140.
 */
#include "progression/roulette/roulette_layout.h"

#include <string>

#include "engine/core/node.h"
#include "engine/services/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/text.h"
#include "progression/panel_parts.h"
#include "session/localization/language.h"
#include "ui/scene_parts.h"
#include "ui/theme.h"

namespace Engine = Tazmerin::Engine;
using Engine::Node;
using Tazmerin::AddBox;
using Tazmerin::AddLabel;
using Tazmerin::AddPanel;

namespace {

constexpr float kBoxSize = 180.0f;
constexpr float kSelectionBorder = 6.0f;
constexpr float kIconSize = 112.0f;
constexpr float kAvatarSize = 84.0f;
constexpr Engine::Color kClear{0.0f, 0.0f, 0.0f, 0.0f};

// Builds one box and fills in the view's references to its parts. The price text is left empty
// here, and the icon gets no picture, since the builder does not know which box it is for.
WheelOfFortuneBoxView& BuildBoxView(Node& parent, const std::shared_ptr<Engine::Sprite>& emerald)
{
    Node& node = parent.AddChild("WheelOfFortuneBoxView");
    node.SetSizeDelta({kBoxSize, kBoxSize});
    node.AddComponent<Engine::LayoutElement>().SetPreferredSize(kBoxSize, kBoxSize);
    // Takes the clicks for the whole box; drawn clear, so that the marker shows behind the face.
    node.AddComponent<Engine::Image>().SetColor(kClear);
    auto& view = node.AddComponent<WheelOfFortuneBoxView>();
    view.CanvasGroup = node.AddComponent<Engine::CanvasGroup>();
    view.Button = node.AddComponent<Engine::Button>();

    // Added before the background, which covers its middle: the marker is 180 + 2 * 6 = 192 wide,
    // so a rim of 6 shows on each side.
    Engine::Image& selection = AddPanel(node, "Selection", {-kSelectionBorder, -kSelectionBorder, kBoxSize + 2 * kSelectionBorder,
                                                            kBoxSize + 2 * kSelectionBorder}, Theme::Accent);
    // The parts on top take no raycasts, so that a click on them still reaches the clear image of
    // the box.
    selection.SetRaycastTarget(false);
    view.Selection = selection.GetNode();
    Engine::Image& background = AddPanel(node, "Background", {0, 0, kBoxSize, kBoxSize}, Theme::Raised);
    background.SetRaycastTarget(false);
    view.Background = background;

    // Centred across the box at (180 - 112) / 2 = 34; it reaches from 52 to 164, clear of the
    // price line, which ends at 48.
    Engine::Image& icon = AddPanel(node, "BoxIcon", {(kBoxSize - kIconSize) / 2, 52, kIconSize, kIconSize}, {1, 1, 1, 1});
    icon.SetPreserveAspect(true);
    icon.SetRaycastTarget(false);
    view.Image = icon;

    PanelParts::AddIcon(node, "EmeraldIcon", {44, 12, 32, 32}, emerald);
    Engine::Text& price = AddLabel(node, "BoxPriceText", {82, 8, 80, 40}, "", Theme::SubheadingSize, Theme::Accent);
    price.SetRaycastTarget(false);
    view.Text = price;
    return view;
}

Engine::Image& BuildAvatarImage(Node& parent)
{
    Node& node = parent.AddChild("BoxAvatar");
    node.SetSizeDelta({kAvatarSize, kAvatarSize});
    node.AddComponent<Engine::LayoutElement>().SetPreferredSize(kAvatarSize, kAvatarSize);
    auto& image = node.AddComponent<Engine::Image>();
    image.SetPreserveAspect(true);
    image.SetRaycastTarget(false);
    // Shown by the panel once it has its picture.
    node.SetActive(false);
    return image;
}

// The row only places its children and leaves their sizes alone, so what goes into it must bring
// its own size, as both builders above do.
Engine::HorizontalLayoutGroup& AddRow(Node& node, float spacing)
{
    auto& row = node.AddComponent<Engine::HorizontalLayoutGroup>();
    row.SetSpacing(spacing);
    row.SetChildControlSize(false, false);
    row.SetChildForceExpand(false, false);
    row.SetChildAlignment(Engine::TextAnchor::MiddleCenter);
    return row;
}

RouletteBehaviour& BuildPanel(Node& parent, std::vector<WheelOfFortuneBoxScriptable> boxes)
{
    Engine::Resources resources;
    const auto emerald = resources.LoadSprite("icons/emerald");
    PanelParts::Card card = PanelParts::AddCard(parent, "RouletteBehaviour", "AVATAR_BOX");
    auto& roulette = card.Root.AddComponent<RouletteBehaviour>();
    roulette.Boxes = std::move(boxes);

    Node& views = AddBox(card.Panel, "BoxViewContent", {0, 330, PanelParts::kCardWidth, 200});
    AddRow(views, Theme::SpaceLarge);

    // A sibling of BoxContent with the same rectangle, because inside it the row would place the
    // ground as one more avatar.
    AddPanel(card.Panel, "ContentGround", {40, 140, PanelParts::kCardWidth - 80, 160}, Theme::Background).SetRaycastTarget(false);
    Node& content = AddBox(card.Panel, "BoxContent", {40, 140, PanelParts::kCardWidth - 80, 160});
    AddRow(content, Theme::SpaceSmall);

    const float bottom = 40.0f;
    // Icon and price share the middle height 72: 48 + 48 / 2 and 40 + 64 / 2.
    PanelParts::AddIcon(card.Panel, "PriceIcon", {300, bottom + 8, 48, 48}, emerald);
    Engine::Text& price = AddLabel(card.Panel, "PriceText", {356, bottom, 120, 64}, "", Theme::HeadingSize, Theme::Accent);
    Engine::Button& start = PanelParts::AddButton(card.Panel, "StartRouletteButton", "AVATAR_BOX_OPEN",
                                                  {500, bottom, 260, 64}, Theme::PrimaryControls());
    // Fills the gap between the price line, which ends at 40 + 64 = 104, and the avatars' ground
    // at 140.
    Engine::Text& complete = AddLabel(card.Panel, "CompleteText", {40, 104, PanelParts::kCardWidth - 80, 36}, "",
                                       Theme::BodySize, Theme::Accent, Engine::TextAnchor::MiddleCenter);
    complete.SetRaycastTarget(false);
    complete.GetNode().SetActive(false);
    // Parts() reads an empty optional until this has run, so the panel must be bound before its
    // parts are used. The box template holds its own share of the emerald sprite, as it can run
    // after this function has returned.
    roulette.Bind({.BoxViewTemplate = {Engine::Template<WheelOfFortuneBoxView>([emerald](Node& row) -> WheelOfFortuneBoxView& {
                                           return BuildBoxView(row, emerald);
                                       }),
                                       views},
                   .BoxContent = content,
                   .BoxContentTemplate = Engine::Template<Engine::Image>(BuildAvatarImage),
                   .PriceText = price,
                   .StartRouletteButton = start,
                   .CompleteText = complete,
                   .BackButton = card.Back});
    return roulette;
}

} // namespace

namespace RouletteLayout {

Engine::Template<RouletteBehaviour> Panel()
{
    // The box file is read when a panel is built, not when the template is made.
    return Engine::Template<RouletteBehaviour>([](Node& parent) -> RouletteBehaviour& {
        Engine::Resources resources;
        return BuildPanel(parent, WheelOfFortuneBoxes::Load(resources));
    });
}

Engine::Template<RouletteBehaviour> Panel(std::vector<WheelOfFortuneBoxScriptable> boxes)
{
    // The captured boxes are copied for each build, so the template can be used more than once.
    return Engine::Template<RouletteBehaviour>(
        [boxes = std::move(boxes)](Node& parent) -> RouletteBehaviour& { return BuildPanel(parent, boxes); });
}

} // namespace RouletteLayout
