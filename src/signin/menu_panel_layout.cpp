/*
 * Lays out the signed-in menu on a canvas taken to be 1280 units wide, with positions measured
 * from the lower left corner of the parent. BuildMenuPanel makes the panel and passes it through
 * one builder for each region; the builders create the nodes and store the parts the controller
 * drives in its fields. Profile texts start empty and amounts at zero, because filling them is the
 * controller's work. The speaker button and the room browser's entry are not stored there, since
 * other components serve them.
 */
#include "signin/menu_panel_layout.h"

#include <string>
#include <string_view>

#include "engine/core/node.h"
#include "engine/services/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "session/localization/language.h"
#include "signin/menu_controller.h"
#include "signin/settings_button.h"
#include "ui/localization/tmp_localized.h"
#include "ui/scene_parts.h"
#include "ui/theme.h"

namespace Tazmerin {

using namespace Engine;

namespace {

// Free space kept at the left, right and bottom edges; boxes on the right subtract it and their
// own width from 1280.
constexpr float kMargin = 32.0f;
constexpr float kTopBarY = 600.0f;
constexpr float kTopBarHeight = 96.0f;

// A button whose label follows the interface language.
Button& AddButton(Node& parent, std::string name, std::string_view key, Rect rect, const ControlStyle& style)
{
    // The label gets its text at once, and TMPLocalized then takes over with the same key. A
    // button without a "Label" child gets no such component.
    Button& button = DefaultControls::CreateButton(parent, std::move(name), Language::Get(key), {rect.width, rect.height},
                                                   style);
    PlaceBox(button.GetNode(), rect);
    if (Node* label = button.GetNode().Find("Label")) {
        label->AddComponent<TMPLocalized>(std::string(key));
    }
    return button;
}

// A square button showing only an icon.
Button& AddIconButton(Node& parent, std::string name, Rect rect, Resources& resources, std::string_view icon)
{
    Button& button = DefaultControls::CreateButton(parent, std::move(name), "", {rect.width, rect.height}, Theme::SecondaryControls());
    PlaceBox(button.GetNode(), rect);
    // A fifth of the width stays free on each side: a 60-unit button gives an inset of 12 and an
    // icon of 36 by 36. The inset comes from the width alone, so only a square rect gives a square
    // icon.
    const float inset = rect.width * 0.2f;
    AddIcon(button.GetNode(), "Icon", {inset, inset, rect.width - 2 * inset, rect.height - 2 * inset}, resources, icon);
    return button;
}

// The avatar (a button that opens the avatar choice), the names with the edit control, the
// level and the experience bar.
void BuildProfileCard(Node& panel, MenuController& controller, Resources& resources)
{
    Node& card = AddBox(panel, "ProfileCard", {kMargin, kTopBarY, 560, kTopBarHeight});
    AddPanel(card, "Ground", {0, 0, 560, kTopBarHeight}, Theme::Surface);

    // The frame is both the backdrop and the button; the picture sits inside it with a 4-unit
    // border (4 + 72 + 4 = 80).
    Image& frame = AddPanel(card, "ChangeAvatarButton", {10, 8, 80, 80}, Theme::Raised);
    controller.ChangeAvatarButton = frame.GetNode().AddComponent<Button>();
    Image& picture = AddPanel(frame.GetNode(), "ProfilePicture", {4, 4, 72, 72}, Color{1, 1, 1, 1});
    picture.SetPreserveAspect(true);
    // Raycasts pass through the picture to the frame, which holds the Button.
    picture.SetRaycastTarget(false);
    controller.ProfilePicture = picture;

    // Held to one line because the box has room for no more; it ends at 494, just short of the
    // edit button at 500.
    controller.UserName = KeepOnOneLine(AddLabel(card, "UserName", {104, 54, 390, 34}, "", Theme::SubheadingSize, Theme::Text));
    Button& edit = AddIconButton(card, "EditNameButton", {500, 48, 44, 44}, resources, "icons/pencil");
    controller.EditNameButton = edit;
    controller.DisplayNameLabel = KeepOnOneLine(
        AddLabel(card, "DisplayNameLabel", {104, 32, 370, 24}, "", Theme::SmallSize, Theme::TextMuted));

    controller.LevelText = AddLabel(card, "LevelText", {104, 6, 120, 26}, "", Theme::SmallSize, Theme::Accent);
    // The bar begins where the level label ends (104 + 120 = 224) and finishes flush with the edit
    // button, at 544.
    Node& bar = AddBox(card, "XPSlider", {224, 12, 320, 14});
    bar.AddComponent<Image>().SetColor(Theme::Background);
    Slider& slider = bar.AddComponent<Slider>();
    Image& fill = AddPanel(bar, "Fill", {0, 0, 320, 14}, Theme::Accent);
    fill.GetNode().Stretch();
    fill.SetRaycastTarget(false);
    slider.SetFillRect(&fill.GetNode());
    // The bar only displays experience, so the player must not be able to drag it.
    slider.SetInteractable(false);
    controller.XPSlider = slider;
}

// One amount: an icon and the number beside it.
Text& AddAmount(Node& parent, std::string name, float x, Resources& resources, std::string_view icon)
{
    // The chip's name is built before `name` is moved into the label below; the other way round it
    // would read a moved-from string.
    Node& chip = AddBox(parent, name + " Chip", {x, 18, 150, 60});
    AddPanel(chip, "Ground", {0, 0, 150, 60}, Theme::Surface);
    AddIcon(chip, "Icon", {10, 10, 40, 40}, resources, icon);
    return AddLabel(chip, std::move(name), {58, 0, 86, 60}, "0", Theme::SubheadingSize, Theme::Text);
}

void BuildTopRight(Node& panel, MenuController& controller, Resources& resources)
{
    // Starts at 1280 - 32 - 630 = 618, 26 units after the profile card's right edge at 592.
    // Inside, the chips are 150 wide and 160 apart, and the speaker button ends exactly at the
    // bar's width of 630.
    Node& bar = AddBox(panel, "Amounts", {1280 - kMargin - 630, kTopBarY, 630, kTopBarHeight});
    controller.CollecttedLetterText = AddAmount(bar, "CollecttedLetterText", 0, resources, "icons/coin");
    controller.EmeraldCountText = AddAmount(bar, "EmeraldCountText", 160, resources, "icons/emerald");
    controller.CrownCountText = AddAmount(bar, "CrownCountText", 320, resources, "icons/crown");
    controller.MenuSettingsButton = AddIconButton(bar, "MenuSettingsButton", {490, 18, 60, 60}, resources, "icons/gear");
    Button& volume = AddIconButton(bar, "SettingsButton", {570, 18, 60, 60}, resources, "icons/speaker");
    volume.GetNode().AddComponent<SettingsButton>();
}

// The three ways into a room, the largest controls on the screen.
void BuildRoomEntries(Node& panel, MenuController& controller)
{
    AddLabel(panel, "Title", {240, 440, 800, 110}, "Tazmerin", Theme::TitleSize * 3 / 2, Theme::Text,
             TextAnchor::MiddleCenter);
    // The column is centred (440 + 400 + 440 = 1280). When moving an entry, keep its y plus height
    // below the one above: 270 + 68 = 338 stays under 352.
    controller.CreateLobbyButton = AddButton(panel, "CreateLobbyButton", "MENU_CREATE_ROOM", {440, 352, 400, 80},
                                             Theme::PrimaryControls());
    controller.FindLobbyButton = AddButton(panel, "FindLobbyButton", "MENU_QUICK_GAME", {440, 270, 400, 68}, Theme::SecondaryControls());
    controller.LoginLobbyButton = AddButton(panel, "LoginLobbyButton", "MENU_JOIN_ROOM", {440, 192, 400, 68}, Theme::SecondaryControls());
    // The room browser binds this entry itself.
    AddButton(panel, "LobbyBrowserButton", "MENU_ROOMS", {440, 114, 400, 68}, Theme::SecondaryControls());
}

// The roulette box and the leaderboard, beside the room entries.
void BuildProgressionEntries(Node& panel, MenuController& controller)
{
    // Gives 968, so both buttons end at 1248 like the amounts above and stay clear of the room
    // entries, which end at 840.
    const float x = 1280 - kMargin - 280;
    controller.RouletteButton = AddButton(panel, "RouletteButton", "MENU_AVATAR_BOX", {x, 330, 280, 76}, Theme::SecondaryControls());
    controller.LeaderboardButton = AddButton(panel, "LeaderboardButton", "MENU_LEADERBOARD", {x, 234, 280, 76}, Theme::SecondaryControls());
}

void BuildBottomEntries(Node& panel, MenuController& controller)
{
    controller.SuggestWordButton =
        AddButton(panel, "SuggestWordButton", "SUGGEST_WORD", {kMargin, kMargin, 260, 56}, Theme::SecondaryControls());
    // The offset of 276 is the first button's width of 260 plus a gap of 16.
    controller.EnterCodeButton = AddButton(panel, "EnterCodeButton", "CODE", {kMargin + 276, kMargin, 200, 56}, Theme::SecondaryControls());
    controller.CommunityButton = AddButton(panel, "CommunityButton", "MENU_COMMUNITY",
                                           {1280 - kMargin - 260, kMargin, 260, 56}, Theme::SecondaryControls());
}

} // namespace

void BuildMenuPanel(Node& root, MenuController& controller)
{
    Resources resources;
    Node& panel = AddFill(root, "MenuPanel");
    controller.MenuPanel = panel;
    BuildProfileCard(panel, controller, resources);
    BuildTopRight(panel, controller, resources);
    BuildRoomEntries(panel, controller);
    BuildBottomEntries(panel, controller);
    BuildProgressionEntries(panel, controller);
    // Empty containers for panels made later. As children of the menu panel they are shown and
    // hidden together with it.
    Node& selection = AddFill(panel, "GameSelectionViewContent");
    controller.GameSelectionViewContent = selection;
    controller.LeaderboardContent = AddFill(panel, "LeaderboardContent");
    // Switched off last, once the whole tree stands and the controller holds its parts.
    panel.SetActive(false);
}

} // namespace Tazmerin
