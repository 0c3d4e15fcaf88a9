/*
 * Builds the node trees of the avatar popups and hands them out as templates around builder
 * functions, so a tree is made when its template is instantiated. The builders store the parts
 * they make in the fields of the popup component, which later fills and animates them. The
 * notice's positions and opacity set here are the starting values of the tweens in
 * NewAvatarUnlockedPopup::Init, so the two must be changed together.
 */
#include "progression/avatars/avatar_popup_templates.h"

#include <cmath>
#include <numbers>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/mask.h"
#include "engine/ui/text.h"
#include "progression/avatars/avatar_grid.h"
#include "progression/avatars/popup_avatar_selection.h"
#include "progression/turning_light.h"
#include "session/localization/language.h"
#include "ui/popups/popup_manager.h"
#include "ui/theme.h"

namespace Engine = Tazmerin::Engine;
using Engine::Color;
using Engine::Node;

namespace {

constexpr float kFrameWidth = 4.0f;
constexpr Color kChestWood = Color::FromHex(0x8A5A2E);
constexpr Color kChestDark = Color::FromHex(0x5E3A1C);

Engine::Image& AddImage(Node& parent, std::string name, Color color, Engine::Vector2 size, Engine::Vector2 position = {})
{
    Node& node = parent.AddChild(std::move(name));
    node.SetSizeDelta(size);
    node.SetAnchoredPosition(position);
    auto& image = node.AddComponent<Engine::Image>();
    image.SetColor(color);
    return image;
}

// A frame (the outline that shows the selection), a dark inset and the picture, as one button.
PopupAvatarSelectionItem& BuildItem(Node& parent)
{
    Node& node = parent.AddChild("AvatarItem");
    auto& outline = node.AddComponent<Engine::Image>();
    auto& button = node.AddComponent<Engine::Button>();
    Node& inset = node.AddChild("Inset");
    inset.Stretch();
    // The inset is stretched over the item, so its size delta is relative to the parent: -8 in
    // both directions leaves 4 units of the outline visible on each side.
    inset.SetSizeDelta({-2.0f * kFrameWidth, -2.0f * kFrameWidth});
    auto& insetImage = inset.AddComponent<Engine::Image>();
    insetImage.SetColor(Theme::Background);
    // Inset and picture lie over the button's image; they take no raycasts, so that a click
    // reaches the button.
    insetImage.SetRaycastTarget(false);
    Node& picture = inset.AddChild("Avatar");
    picture.Stretch();
    picture.SetSizeDelta({-kFrameWidth, -kFrameWidth});
    auto& avatar = picture.AddComponent<Engine::Image>();
    avatar.SetPreserveAspect(true);
    avatar.SetRaycastTarget(false);

    auto& item = node.AddComponent<PopupAvatarSelectionItem>();
    item.Avatar = avatar;
    item.Button = button;
    item.Outline = outline;
    return item;
}

PopupAvatarSelection& BuildSelection(Node& parent)
{
    Node& node = parent.AddChild("PopupAvatarSelection");
    // The layout element must sit on the same node as the grid: AvatarGrid writes its height there
    // and skips that step when it finds none.
    node.AddComponent<Engine::LayoutElement>();
    node.AddComponent<AvatarGrid>();
    auto& selection = node.AddComponent<PopupAvatarSelection>();
    selection.Item.Template = Engine::Template<PopupAvatarSelectionItem>(BuildItem);
    // Items are made directly under the grid's node, so new ones are children that AvatarGrid
    // arranges.
    selection.Item.Container = node;
    return selection;
}

// A wooden chest with a darker lid band and a golden lock, and above its lid the window the
// avatar rises through.
void BuildChest(Node& root, NewAvatarUnlockedPopup& popup)
{
    Node& chest = root.AddChild("Chest");
    chest.SetSizeDelta({260.0f, 170.0f});
    // Starts far to the left; Init slides the chest to x = 0.
    chest.SetAnchoredPosition({-900.0f, -90.0f});
    chest.AddComponent<Engine::Image>().SetColor(kChestWood);
    // The chest is 170 high, so its top edge is at 85 from the centre; a band of 36 centred at 67
    // ends exactly there.
    AddImage(chest, "Lid", kChestDark, {260.0f, 36.0f}, {0.0f, 67.0f}).SetRaycastTarget(false);
    AddImage(chest, "Lock", Theme::Accent, {34.0f, 44.0f}, {0.0f, 40.0f}).SetRaycastTarget(false);
    popup.ChestRect = chest;

    Node& window = chest.AddChild("AvatarWindow");
    window.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    // A bottom pivot anchored to the chest's top edge puts the window wholly above the lid. As a
    // child of the chest it slides in along with it.
    window.SetPivot({0.5f, 0.0f});
    window.SetSizeDelta({260.0f, 260.0f});
    // Clips to its rect alone: no graphic, so nothing shows once the notice switches it off.
    auto& mask = window.AddComponent<Engine::Mask>();
    mask.SetShowMaskGraphic(false);
    popup.rectMask = mask;

    Node& avatar = window.AddChild("AvatarImage");
    avatar.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    avatar.SetPivot({0.5f, 0.0f});
    avatar.SetSizeDelta({200.0f, 200.0f});
    // The picture is 200 high and starts at -220 from the window's lower edge, so its top is 20
    // below that edge and the mask hides it. Init raises it to 0, where it stands fully inside the
    // window.
    avatar.SetAnchoredPosition({0.0f, -220.0f});
    auto& image = avatar.AddComponent<Engine::Image>();
    image.SetPreserveAspect(true);
    image.SetRaycastTarget(false);
    popup.AvatarImage = image;
}

NewAvatarUnlockedPopup& BuildNewAvatarUnlocked(Node& parent)
{
    Node& root = parent.AddChild("NewAvatarUnlockedPopup");
    root.Stretch();
    auto& popup = root.AddComponent<NewAvatarUnlockedPopup>();
    auto& group = root.AddComponent<Engine::CanvasGroup>();
    // Invisible until the fade in Init brings the whole popup to full opacity.
    group.SetAlpha(0.0f);
    popup.CanvasGroup = group;
    auto& background = root.AddComponent<Engine::Image>();
    background.SetColor(Theme::Scrim);
    popup.Background = background;

    Node& light = root.AddChild("BackgroundEffect");
    light.SetSizeDelta({560.0f, 560.0f});
    light.SetAnchoredPosition({0.0f, 75.0f});
    light.AddComponent<LightRays>().SetRaycastTarget(false);
    popup.BackgroundEffect = light;

    Engine::Text& title = Engine::DefaultControls::CreateText(root, "Title", Language::Get("NEW_AVATAR"), {1000.0f, 80.0f}, Theme::Controls());
    title.GetNode().SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    title.GetNode().SetPivot({0.5f, 1.0f});
    // With a top pivot, 120 puts the 80 high title between 40 and 120 above the popup's top edge.
    // Init lowers it to kTitleY.
    title.GetNode().SetAnchoredPosition({0.0f, 120.0f});
    title.SetFontSize(Theme::Type::Display);
    title.SetColor(Theme::Accent);
    title.SetAlignment(Engine::TextAnchor::MiddleCenter);
    title.SetRaycastTarget(false);
    popup.Title = title;

    BuildChest(root, popup);

    Engine::Button& close = Engine::DefaultControls::CreateButton(root, "CloseButton", Language::Get("NEW_AVATAR_CLOSE"), {260.0f, 64.0f}, Theme::PrimaryControls());
    close.GetNode().SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    close.GetNode().SetPivot({0.5f, 0.0f});
    close.GetNode().SetAnchoredPosition({0.0f, 60.0f});
    popup.CloseButton = close;
    return popup;
}

} // namespace

namespace AvatarPopupTemplates {

PopupElementTemplate SelectionElement()
{
    return PopupElementTemplate::Of<PopupAvatarSelection>(BuildSelection);
}

// Appends without looking for an earlier entry, so a second call on the same manager adds the
// element twice.
void AddTo(PopupManager& manager)
{
    manager.Elements.push_back(SelectionElement());
}

Engine::Template<NewAvatarUnlockedPopup> NewAvatarUnlocked()
{
    return Engine::Template<NewAvatarUnlockedPopup>(BuildNewAvatarUnlocked);
}

// Builds the same tree as NewAvatarUnlocked, but returns it by its base type, which is what the
// overlay's template field holds. The leading :: picks the type, as this function has the same
// name.
Engine::Template<::NewAvatarNotice> NewAvatarNotice()
{
    return Engine::Template<::NewAvatarNotice>(
        [](Node& parent) -> ::NewAvatarNotice& { return BuildNewAvatarUnlocked(parent); });
}

} // namespace AvatarPopupTemplates
