/*
 * Builds the room screen's node tree in code and hands its parts to the controllers that drive it.
 * BuildLobbyScene creates the LobbyController first, and each section builder then fills that
 * controller's or its own component's fields, so a field and its node are made in the same place.
 * Seats, chat rows, hearts and profile cards are given as templates, functions that build one copy
 * under a given parent when needed. Rects are x, y, width and height from the parent's bottom left
 * corner, with y growing upwards. RegisterLobbyScenes ties all this to the scene name "Lobby".
 */
#include "lobby/lobby_scene_layout.h"

#include <string>
#include <string_view>
#include <vector>

#include "ui/scene_parts.h"
#include "ui/theme.h"
#include "engine/core/node.h"
#include "engine/core/scene_manager.h"
#include "engine/services/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "lobby/chat_controller.h"
#include "net/client_session.h"
#include "lobby/chat_manager.h"
#include "lobby/chat_message_view.h"
#include "lobby/lobby_controller.h"
#include "lobby/lobby_gift_controller.h"
#include "lobby/lobby_player_profile_controller.h"
#include "lobby/lobby_player_view.h"
#include "progression/avatars/avatar_popup_templates.h"
#include "session/localization/language.h"
#include "ui/popups/popup_manager.h"

namespace Tazmerin {

using namespace Engine;
using Tovik::Tazmerin::Chat::ChatController;
using Tovik::Tazmerin::Chat::ChatMessageView;

namespace {

// The layout is measured in units of a screen 1280 wide; the same margin stays free at the left
// and right edges.
constexpr float kMargin = 32.0f;
constexpr Vector2 kSeatSize{194.0f, 232.0f};
constexpr float kSeatGapX = 12.0f;
constexpr float kSeatGapY = 16.0f;
constexpr int kSeatColumns = 4;
// Four columns and two rows with their gaps: 4 * 194 + 3 * 12 = 812 wide, 2 * 232 + 16 = 480 high.
// The figures repeat kSeatSize, kSeatColumns and the gaps, so a change to one of those must be
// made here too.
constexpr Rect kSeatArea{kMargin, 112.0f, 4 * 194.0f + 3 * 12.0f, 2 * 232.0f + 16.0f};
// Takes what the seats leave: it starts at 32 + 812 + 24 = 868 and is 1280 - 64 - 812 - 24 = 380
// wide, ending at the right margin.
constexpr Rect kChatArea{kMargin + kSeatArea.width + 24.0f, 112.0f, 1280.0f - 2 * kMargin - kSeatArea.width - 24.0f,
                         kSeatArea.height};
// The smallest height of a chat row; the text boxes in BuildChatRow are measured from it.
constexpr float kChatRowHeight = 60.0f;

// Places the active children of its node in rows of `Columns` cells, in sibling order, from the
// top left: the seats first, then the empty places.
class SeatGrid final : public Behaviour {
public:
    // At least 1, as Arrange divides by it.
    int Columns = kSeatColumns;
    Vector2 Cell = kSeatSize;
    Vector2 Gap{kSeatGapX, kSeatGapY};

protected:
    // Placed again each frame as well as on a change of children, because showing or hiding a
    // child also shifts the ones after it.
    void LateUpdate() override { Arrange(); }
    void OnChildrenChanged() override { Arrange(); }

private:
    void Arrange()
    {
        // Rows are counted down from the node's height because y grows upwards.
        const float top = GetNode().Size().y;
        int index = 0;
        for (Node& child : GetNode().Children()) {
            // A hidden child takes no index, so the next active one moves into its cell instead of
            // leaving a hole.
            if (!child.ActiveSelf()) {
                continue;
            }
            const int column = index % Columns;
            const int row = index / Columns;
            // In the 480 high seat area, index 0 lands at x 0, y 480 - 232 = 248. Index 5 is
            // column 1, row 1: x = 194 + 12 = 206, y = 480 - 464 - 16 = 0, the bottom row.
            PlaceBox(child, {column * (Cell.x + Gap.x), top - (row + 1) * Cell.y - row * Gap.y, Cell.x, Cell.y});
            ++index;
        }
    }
};

// The size goes in when the button is made and again with its place, so callers give one rect for
// both.
Button& AddButton(Node& parent, std::string name, std::string_view text, Rect rect, const ControlStyle& style)
{
    Button& button = DefaultControls::CreateButton(parent, std::move(name), text, {rect.width, rect.height}, style);
    PlaceBox(button.GetNode(), rect);
    return button;
}

// Wrapped in its rect, the last line kept ending in an ellipsis when the text goes on.
Text& AddWrappedLabel(Node& parent, std::string name, Rect rect, std::string_view text, int size, Color color,
                      TextAnchor alignment)
{
    Text& label = AddLabel(parent, std::move(name), rect, text, size, color, alignment);
    label.SetHorizontalOverflow(HorizontalWrapMode::Wrap);
    KeepInBox(label);
    // The label takes no clicks, so they reach the button or card behind it.
    label.SetRaycastTarget(false);
    return label;
}

// One seat: a card (the click target), the tint that marks the local player, the avatar large
// in its frame, the host pill, the kick and edit controls, the name, level and in-match line.
LobbyPlayerView& BuildSeat(Node& parent)
{
    Resources resources;
    Node& seat = parent.AddChild("LobbyPlayerView");
    PlaceBox(seat, {0, 0, kSeatSize.x, kSeatSize.y});
    Image& card = seat.AddComponent<Image>();
    card.SetColor(Theme::Surface);
    // The button sits on the seat's own node, which is why the decoration above it gives up its
    // raycasts: a click on the avatar or name still counts as a click on the seat.
    Button& click = seat.AddComponent<Button>();
    auto& view = seat.AddComponent<LobbyPlayerView>();
    view.SeatButton = click;

    // Covers the whole card and starts fully transparent; InitializeView gives it a colour for the
    // local player only.
    Image& tint = AddPanel(seat, "Background", {0, 0, kSeatSize.x, kSeatSize.y}, Color{1, 1, 1, 0});
    tint.SetRaycastTarget(false);
    view.Background = tint;

    // Centred across the card, (194 - 136) / 2 = 29, and ending 12 below its top edge. The avatar
    // inside leaves a rim of 4 on every side.
    Image& frame = AddPanel(seat, "AvatarFrame", {29, 84, 136, 136}, Theme::Raised);
    frame.SetRaycastTarget(false);
    Image& avatar = AddPanel(frame.GetNode(), "ProfileImage", {4, 4, 128, 128}, Color{1, 1, 1, 1});
    avatar.SetPreserveAspect(true);
    avatar.SetRaycastTarget(false);
    view.ProfileImage = avatar;

    // Added after the frame, whose upper left corner it overlaps.
    Image& host = AddPanel(seat, "HostIcon", {6, 196, 124, 30}, Theme::Accent);
    host.SetRaycastTarget(false);
    AddIcon(host.GetNode(), "Crown", {4, 3, 24, 24}, resources, "icons/crown");
    AddLabel(host.GetNode(), "HostText", {30, 0, 92, 30}, Language::Get("ROOM_HOST"), Theme::SmallSize - 3, Theme::OnAccent,
             TextAnchor::MiddleCenter)
        .SetRaycastTarget(false);
    // Hidden until SetHostMarker says otherwise. The field takes the node and not the image,
    // because the whole pill with crown and caption is switched.
    host.GetNode().SetActive(false);
    view.HostIcon = host.GetNode();

    ControlStyle danger = Theme::Controls();
    danger.Accent = Theme::Danger;
    danger.FontSize = Theme::BodySize;
    Button& kick = AddButton(seat, "KickButton", "\u2715", {152, 192, 36, 36}, danger);
    // Starts hidden; only SetKickButtonVisible shows it, so a seat that is not filled yet offers
    // no kick.
    kick.GetNode().SetActive(false);
    view.KickButton = kick;

    // Lies over the lower right corner of the avatar frame and, being a button of its own, takes
    // the click instead of the seat.
    Button& edit = AddButton(seat, "EditAvatar", "", {132, 84, 44, 44}, Theme::PrimaryControls());
    AddIcon(edit.GetNode(), "Icon", {4, 4, 36, 36}, resources, "icons/pencil");
    edit.GetNode().SetActive(false);
    view.EditAvatar = edit;

    // Room for a 20-character name on two lines.
    view.NameLabel = AddWrappedLabel(seat, "NameLabel", {6, 40, kSeatSize.x - 12, 44}, "", Theme::SmallSize, Theme::Text,
                                     TextAnchor::MiddleCenter);
    // The three text lines stack below the avatar: name from 40 to 84, level from 20 to 42,
    // in-match line from 2 to 22.
    view.StatusLabel = AddWrappedLabel(seat, "StatusLabel", {6, 20, kSeatSize.x - 12, 22}, "", Theme::SmallSize - 2,
                                       Theme::TextMuted, TextAnchor::MiddleCenter);
    view.GameStatusLabel = AddWrappedLabel(seat, "GameStatusLabel", {6, 2, kSeatSize.x - 12, 20}, "", Theme::SmallSize - 3,
                                           Theme::TurnBanner, TextAnchor::MiddleCenter);
    // Every field of the view is set by now, so the caller can fill the seat with InitializeView.
    return view;
}

// An empty place: a faint card with an empty frame and its caption.
Node& BuildEmptySeat(Node& parent)
{
    // Has the same size and frame place as a real seat, so SeatGrid can mix both and the row stays
    // even. It has no button, so nothing happens on a click.
    Node& seat = parent.AddChild("EmptyPlayerView");
    PlaceBox(seat, {0, 0, kSeatSize.x, kSeatSize.y});
    seat.AddComponent<Image>().SetColor(Theme::Surface.WithAlpha(0.45f));
    AddPanel(seat, "AvatarFrame", {29, 84, 136, 136}, Theme::Background.WithAlpha(0.6f)).SetRaycastTarget(false);
    AddWrappedLabel(seat, "EmptyText", {6, 30, kSeatSize.x - 12, 40}, Language::Get("ROOM_EMPTY_SEAT"), Theme::SmallSize,
                    Theme::TextMuted, TextAnchor::MiddleCenter);
    return seat;
}

// The card over the screen: a scrim that closes it, and the panel with avatar, name, level,
// crowns and the heart control. The panel fits its rows, so the local player's card, which has
// no heart control, ends below the details instead of leaving an empty half.
LobbyPlayerProfileController& BuildProfileCard(Node& parent)
{
    constexpr float kPadding = 24.0f;
    constexpr Vector2 kDetailsSize{472.0f, 168.0f};
    constexpr Vector2 kGiftSize{472.0f, 64.0f};
    Resources resources;
    // Fills the parent, so a click anywhere beside the panel hits the scrim, whose button is the
    // card's CloseButton.
    Node& root = AddFill(parent, "LobbyPlayerProfile");
    auto& group = root.AddComponent<CanvasGroup>();
    Image& scrim = root.AddComponent<Image>();
    scrim.SetColor(Theme::Scrim);
    Button& close = root.AddComponent<Button>();
    auto& card = root.AddComponent<LobbyPlayerProfileController>();
    card.Group = group;
    card.CloseButton = close;

    Node& panel = root.AddChild("Panel");
    panel.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    panel.SetPivot({0.5f, 0.5f});
    // The width is 472 + 2 * 24 = 520. The height of 300 is only a start value, which the size
    // fitter below replaces; it equals both rows with padding and spacing, 24 + 168 + 20 + 64 +
    // 24.
    panel.SetSizeDelta({kDetailsSize.x + 2 * kPadding, 300});
    // Starts below its resting place, at the position the card's controller names as hidden, so
    // that it can slide in from there.
    panel.SetAnchoredPosition(LobbyPlayerProfileController::kHiddenPosition);
    panel.AddComponent<Image>().SetColor(Theme::Surface);
    // Clicks on the card stay on it instead of closing it.
    panel.AddComponent<Button>();
    auto& rows = panel.AddComponent<VerticalLayoutGroup>();
    rows.SetPadding({kPadding, kPadding, kPadding, kPadding});
    rows.SetSpacing(20.0f);
    // The layout only places the rows and leaves their sizes alone; both rows bring a fixed size.
    rows.SetChildControlSize(false, false);
    rows.SetChildForceExpand(false, false);
    // Follows the preferred heights of the active rows. Without the gift row that gives 24 + 168 +
    // 24 = 216 instead of 300.
    panel.AddComponent<ContentSizeFitter>().SetVerticalFit(FitMode::PreferredSize);
    card.Panel = panel;

    Node& details = AddBox(panel, "Details", {0, 0, kDetailsSize.x, kDetailsSize.y});
    // Without a preferred size the fitter would have nothing to count for this row, as its
    // children are placed by hand.
    details.AddComponent<LayoutElement>().SetPreferredSize(kDetailsSize.x, kDetailsSize.y);
    Image& frame = AddPanel(details, "AvatarFrame", {0, 0, 168, 168}, Theme::Raised);
    frame.SetRaycastTarget(false);
    Image& avatar = AddPanel(frame.GetNode(), "PlayerProfileIcon", {4, 4, 160, 160}, Color{1, 1, 1, 1});
    avatar.SetPreserveAspect(true);
    avatar.SetRaycastTarget(false);
    card._playerProfileIcon = avatar;

    // The text column starts 20 to the right of the 168 wide frame. From the top it holds the
    // name, the level, and the crown icon with its number.
    card._nameLabel = AddWrappedLabel(details, "NameLabel", {188, 104, 290, 64}, "", Theme::HeadingSize - 4, Theme::Text,
                                      TextAnchor::MiddleLeft);
    card._levelLabel =
        AddWrappedLabel(details, "LevelLabel", {188, 64, 290, 34}, "", Theme::BodySize, Theme::Accent, TextAnchor::MiddleLeft);
    AddIcon(details, "CrownIcon", {188, 16, 40, 40}, resources, "icons/crown");
    card._crownLabel =
        AddWrappedLabel(details, "CrownLabel", {236, 16, 240, 40}, "", Theme::SubheadingSize, Theme::Text, TextAnchor::MiddleLeft);

    // A row of its own, so that hiding this one node removes the heart control and lets the panel
    // shrink.
    Node& gifts = AddBox(panel, "GiftOptionsPanel", {0, 0, kGiftSize.x, kGiftSize.y});
    gifts.AddComponent<LayoutElement>().SetPreferredSize(kGiftSize.x, kGiftSize.y);
    Button& gift = AddButton(gifts, "GiftButton", "", {0, 0, kGiftSize.x, kGiftSize.y}, Theme::PrimaryControls());
    AddIcon(gift.GetNode(), "Heart", {120, 12, 40, 40}, resources, "icons/heart");
    // The button was made with an empty text, and its label node is found by name to get the
    // caption afterwards.
    if (Node* label = gift.GetNode().Find("Label")) {
        label->GetComponent<Text>()->SetText(Language::Get("ROOM_SEND_HEART"));
        // Moves the label to the last place among the button's children, after the heart icon that
        // was added later.
        label->SetSiblingIndex(static_cast<int>(gift.GetNode().ChildCount()) - 1);
    }
    card._giftOptionsPanel = gifts;
    card.GiftButton = gift;
    return card;
}

// One builder for both kinds of row; `local` changes only the node's name and the colours, so the
// two stay alike in size and structure.
ChatMessageView& BuildChatRow(Node& parent, bool local)
{
    Node& row = parent.AddChild(local ? "LocalMessageView" : "MessageView");
    row.SetSizeDelta({0, kChatRowHeight});
    // The list reads the height from this element. Minimum and preferred are equal, so a row is
    // not squeezed when many messages are there.
    auto& size = row.AddComponent<LayoutElement>();
    size.SetMinHeight(kChatRowHeight);
    size.SetPreferredHeight(kChatRowHeight);
    row.AddComponent<Image>().SetColor(local ? Theme::SeatTint.WithAlpha(0.55f) : Theme::Raised);
    auto& view = row.AddComponent<ChatMessageView>();
    // Tells the view the height below which a row must not go when it fits itself to a text.
    view.MinRowHeight = kChatRowHeight;

    Node& iconBox = row.AddChild("Icon");
    // Pinned to the row's top left corner, so the icon stays beside the name when a long message
    // makes the row taller.
    iconBox.SetAnchors({0, 1}, {0, 1});
    iconBox.SetPivot({0, 1});
    iconBox.SetAnchoredPosition({8, -8});
    iconBox.SetSizeDelta({40, 40});
    Image& icon = iconBox.AddComponent<Image>();
    icon.SetPreserveAspect(true);
    icon.SetRaycastTarget(false);
    view.Icon = icon;

    // Both text boxes hang from the row's top edge and stretch with its width.
    const auto addText = [&row](std::string name, float top, float height, int size, Color color) -> Text& {
        Node& box = row.AddChild(std::move(name));
        box.SetAnchors({0, 1}, {1, 1});
        box.SetPivot({0, 1});
        box.SetAnchoredPosition({56, -top});
        // A negative width is measured against the stretched anchors: 56 on the left for the icon
        // and 8 free on the right, so a row 340 wide gives a text box of 276.
        box.SetSizeDelta({-64, height});
        Text& text = box.AddComponent<Text>();
        text.SetFontSize(size);
        text.SetColor(color);
        text.SetAlignment(TextAnchor::UpperLeft);
        text.SetHorizontalOverflow(HorizontalWrapMode::Wrap);
        KeepInBox(text);
        text.SetRaycastTarget(false);
        return text;
    };
    view.NameText = addText("NameText", 6, 22, Theme::SmallSize - 2, local ? Theme::Text : Theme::Accent);
    // Starts where the name ends, 6 + 22 = 28, and is 60 - 32 = 28 high, which leaves 4 free at
    // the bottom of a row of the smallest height.
    view.Text = addText("Text", 28, kChatRowHeight - 32, Theme::SmallSize - 1, Theme::Text);
    return view;
}

// A line of the chat list and not a popup: it has the layout element of a row, so it takes its
// place between the messages.
Text& BuildChatWarning(Node& parent)
{
    Node& row = parent.AddChild("WarningObject");
    auto& size = row.AddComponent<LayoutElement>();
    size.SetMinHeight(40);
    size.SetPreferredHeight(40);
    Text& text = row.AddComponent<Text>();
    text.SetFontSize(Theme::SmallSize - 2);
    text.SetColor(Theme::Danger);
    text.SetAlignment(TextAnchor::MiddleCenter);
    text.SetHorizontalOverflow(HorizontalWrapMode::Wrap);
    text.SetText(Language::Get("CHAT_SLOW_DOWN"));
    return text;
}

void BuildTopBar(Node& root, LobbyController& controller, Resources& resources)
{
    // The cards are 88 high and the two buttons 64, so the buttons start 12 higher to stand in the
    // middle of the bar. The seat area ends at 112 + 480 = 592, which leaves a gap of 24.
    const float y = 616;
    controller.BackButton = AddButton(root, "BackButton", "\u2190", {kMargin, y + 12, 72, 64}, Theme::SecondaryControls());

    Image& codeCard = AddPanel(root, "LobbyCode", {kMargin + 88, y, 260, 88}, Theme::Surface);
    // The whole card is the button, hence the labels on it that let clicks through.
    controller.LobbyCodeButton = codeCard.GetNode().AddComponent<Button>();
    AddLabel(codeCard.GetNode(), "CodeTitle", {16, 58, 228, 24}, Language::Get("ROOM_CODE"), Theme::SmallSize,
             Theme::TextMuted)
        .SetRaycastTarget(false);
    // Left empty here, like the values of the chips below; the controller gets the label to fill
    // in.
    Text& code = AddLabel(codeCard.GetNode(), "LobbyCodeText", {16, 6, 228, 54}, "", Theme::HeadingSize + 8, Theme::Accent);
    code.SetRaycastTarget(false);
    controller.LobbyCodeText = code;

    // A small card with a fixed title above a value. It returns the value's label, the only part
    // that changes later.
    const auto chip = [&root](std::string name, Rect rect, std::string_view titleKey) -> Text& {
        // The name must be used here before it is moved into the value label below.
        Image& ground = AddPanel(root, name + " Chip", rect, Theme::Surface);
        ground.SetRaycastTarget(false);
        AddLabel(ground.GetNode(), "Title", {12, rect.height - 30, rect.width - 24, 24}, Language::Get(titleKey),
                 Theme::SmallSize - 2, Theme::TextMuted)
            .SetRaycastTarget(false);
        // With a height of 88 the title takes 58 to 82 and the value 6 to 58, enough for two short
        // lines.
        Text& value = AddWrappedLabel(ground.GetNode(), std::move(name), {12, 6, rect.width - 24, rect.height - 36}, "",
                                      Theme::BodySize, Theme::Text, TextAnchor::MiddleLeft);
        return value;
    };
    controller.LobbyLanguage = chip("LobbyLanguage", {400, y, 170, 88}, "WORDS");
    Text& mode = chip("LobbyMode", {582, y, 250, 88}, "GAMEMODE");
    // The caption made by LobbyManager::GetLobbyModeTitle carries a size tag for its second line,
    // which would show as plain letters without rich text. The smaller font and tighter spacing
    // help both lines fit.
    mode.SetRichText(true);
    mode.SetFontSize(Theme::BodySize - 2);
    mode.SetLineSpacing(0.9f);
    controller.LobbyMode = mode;
    controller.LobbySped = chip("LobbySped", {844, y, 150, 88}, "GAMESPEED");

    Image& lockGround = AddPanel(root, "RoomLock", {1006, y, 142, 88}, Theme::Surface);
    lockGround.SetRaycastTarget(false);
    // A copy of the theme's style, so the smaller font applies to this toggle alone.
    ControlStyle lockStyle = Theme::Controls();
    lockStyle.FontSize = Theme::SmallSize;
    Toggle& lock = DefaultControls::CreateToggle(lockGround.GetNode(), "RoomLockToggle", Language::Get("ROOM_PRIVATE"),
                                                 {130, 44}, nullptr, lockStyle);
    // CreateToggle gets only a size, so its place in the card is set here.
    PlaceBox(lock.GetNode(), {6, 6, 130, 44});
    AddIcon(lockGround.GetNode(), "LockIcon", {12, 54, 28, 28}, resources, "icons/lock");
    controller.RoomLockToggle = lock;

    // Ends at 1160 + 88 = 1248, exactly the right margin of the 1280 wide layout.
    Button& settings = AddButton(root, "LobbySettingsButton", "", {1160, y + 12, 88, 64}, Theme::SecondaryControls());
    AddIcon(settings.GetNode(), "Icon", {20, 8, 48, 48}, resources, "icons/gear");
    controller.LobbySettingsButton = settings;
}

void BuildChat(Node& root, LobbyController& controller, const LobbySceneOptions& options, Resources& resources)
{
    Node& column = AddBox(root, "ChatColumn", kChatArea);
    // What the column shows while the chat is closed.
    Image& hint = AddPanel(column, "ChatHint", {0, 0, kChatArea.width, kChatArea.height}, Theme::Surface.WithAlpha(0.5f));
    hint.SetRaycastTarget(false);
    AddIcon(hint.GetNode(), "ChatIcon", {kChatArea.width / 2 - 40, kChatArea.height / 2, 80, 80}, resources, "icons/chat");
    AddWrappedLabel(hint.GetNode(), "ChatHintText", {24, kChatArea.height / 2 - 90, kChatArea.width - 48, 80},
                    Language::Get("ROOM_CHAT_HINT"), Theme::BodySize - 2, Theme::TextMuted, TextAnchor::UpperCenter);

    // The chat's components sit on a node outside the panel, so closing the panel does not switch
    // them off and messages can still be counted for the badge.
    Node& chatNode = root.AddChild("Chat");
    auto& chat = chatNode.AddComponent<ChatController>();
    // The manager gets the listener, which may be null, and is joined to the controller here.
    auto& manager = chatNode.AddComponent<ChatManager>(options.Listener);
    manager.ChatController = chat;
    controller.Chat = chat;

    // Has the same rect as the hint and comes after it in the column, so the open chat covers the
    // hint and closing it brings the hint back.
    Image& panel = AddPanel(column, "ChatObject", {0, 0, kChatArea.width, kChatArea.height}, Theme::Surface);
    chat.ChatObject = panel.GetNode();
    AddLabel(panel.GetNode(), "ChatTitle", {16, kChatArea.height - 44, kChatArea.width - 32, 40}, Language::Get("CHAT"),
             Theme::SubheadingSize, Theme::Text);
    ScrollRect& scroll = DefaultControls::CreateScrollView(panel.GetNode(), "ScrollRect",
                                                           {kChatArea.width - 16, kChatArea.height - 116}, 6.0f, Theme::Controls());
    // In the 380 by 480 column this is 364 by 364: above the input line, which ends at 56, and
    // below the title, which starts at 436.
    PlaceBox(scroll.GetNode(), {8, 64, kChatArea.width - 16, kChatArea.height - 116});
    if (Image* ground = scroll.GetNode().GetComponent<Image>()) {
        ground->SetColor(Theme::Background);
    }
    chat.ScrollRect = scroll;
    // Rows are built under the scroll view's content node, not under the view itself, so that they
    // scroll.
    chat.MessageContent = scroll.Content();
    InputField& input = DefaultControls::CreateInputField(panel.GetNode(), "Input", Language::Get("CHAT_PLACEHOLDER"),
                                                          {kChatArea.width - 136, 48}, Theme::Controls());
    // The input runs from 8 to 252 and the send button from 260 to 372, so both keep 8 to each
    // other and to the panel's edges.
    PlaceBox(input.GetNode(), {8, 8, kChatArea.width - 136, 48});
    chat.Input = input;
    ControlStyle sendStyle = Theme::PrimaryControls();
    sendStyle.FontSize = Theme::SmallSize;
    chat.SendButton =
        AddButton(panel.GetNode(), "SendButton", Language::Get("CHAT_SEND"), {kChatArea.width - 120, 8, 112, 48}, sendStyle);
    // A template takes a function of the parent alone, so these two wrappers fix which kind of row
    // is built.
    chat.MessageViewTemplate = Template<ChatMessageView>([](Node& parent) -> ChatMessageView& { return BuildChatRow(parent, false); });
    chat.LocalMessageViewTemplate = Template<ChatMessageView>([](Node& parent) -> ChatMessageView& { return BuildChatRow(parent, true); });
    chat.WarningObjectTemplate = Template<Text>(BuildChatWarning);
    // The chat starts closed, showing the hint. This comes last, when all the parts inside have
    // been built and handed over.
    panel.GetNode().SetActive(false);

    // Belongs to the root and not to the panel, so it stays usable while the chat is closed. It
    // stands below the chat column at the same width.
    Button& open = AddButton(root, "ChatButton", Language::Get("CHAT"), {kChatArea.x, 24, kChatArea.width, 68}, Theme::SecondaryControls());
    AddIcon(open.GetNode(), "ChatIcon", {96, 14, 40, 40}, resources, "icons/chat");
    chat.ChatButton = open;
    // Kept near the button's right end, 328 to 364 of 380, and without raycasts so that a click on
    // it still opens the chat.
    Image& badge = AddPanel(open.GetNode(), "NewMessagesCircle", {kChatArea.width - 52, 16, 36, 36}, Theme::Danger);
    badge.SetRaycastTarget(false);
    chat.ChatNewMessageCount = AddLabel(badge.GetNode(), "ChatNewMessageCount", {0, 0, 36, 36}, "0", Theme::SmallSize,
                                        Theme::Text, TextAnchor::MiddleCenter);
    // No unread messages at the start. The controller gets the node to show the badge and the
    // label to set its number.
    badge.GetNode().SetActive(false);
    chat.NewMessagesCircle = badge.GetNode();
}

void BuildBottomBar(Node& root, LobbyController& controller)
{
    // Centred under the seats and not on the screen: 32 + 406 = 438, so the button reaches from
    // 258 to 618.
    const float centre = kSeatArea.x + kSeatArea.width / 2;
    controller.StartGameButton =
        AddButton(root, "StartGameButton", Language::Get("ROOM_START"), {centre - 180, 24, 360, 68}, Theme::PrimaryControls());
    // Lies over the same strip as the start button, so only one of the two should be visible at a
    // time. The field takes the node for that switch.
    Text& waiting = AddLabel(root, "WaitingLabel", {kSeatArea.x, 24, kSeatArea.width, 68}, Language::Get("ROOM_WAITING_FOR_HOST"),
                             Theme::BodySize, Theme::TextMuted, TextAnchor::MiddleCenter);
    waiting.SetRaycastTarget(false);
    controller.WaitingLabel = waiting.GetNode();
}

void BuildGifts(Node& root, const LobbySceneOptions& options, Resources& resources)
{
    Node& layer = AddFill(root, "Gifts");
    auto& gifts = layer.AddComponent<LobbyGiftController>(options.Listener);
    // The hearts' starting place, 80 wide and centred on the seat area. A heart is 40 wide and
    // starts at 20, the middle of it.
    Node& area = AddBox(layer, "GiftContent", {kSeatArea.x + kSeatArea.width / 2 - 40, 180, 80, 80});
    gifts.GiftContent = area;
    // Loaded once and kept by the template, since a burst builds many hearts. The template runs
    // long after BuildLobbyScene has returned, so it must hold the sprite and not refer to
    // `resources`, which is a local there.
    auto heart = resources.LoadSprite("icons/heart");
    gifts.GiftHeartTemplate = Template<Image>([heart](Node& parent) -> Image& {
        Image& image = AddPanel(parent, "GiftHeart", {20, 0, 40, 40}, Color{1, 1, 1, 1});
        image.SetSprite(heart);
        image.SetPreserveAspect(true);
        image.SetRaycastTarget(false);
        return image;
    });

    Node& panel = layer.AddChild("SenderPanel");
    // Anchored and pivoted at the middle of the bottom edge, so the position below is the height
    // of the panel's lower edge above the screen's.
    panel.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    panel.SetPivot({0.5f, 0.0f});
    panel.SetSizeDelta({450, 84});
    // The place where the panel rests while a gift is shown; LobbyGiftController takes its resting
    // height from here.
    panel.SetAnchoredPosition({0, 120});
    auto& group = panel.AddComponent<CanvasGroup>();
    // Invisible until the first gift, with the node itself left active.
    group.SetAlpha(0.0f);
    // The panel lies over the lower row of seats, from 120 to 204, and would catch their clicks
    // even while transparent.
    group.SetBlocksRaycasts(false);
    panel.AddComponent<Image>().SetColor(Theme::Raised);
    gifts._senderPanel = panel;
    gifts._senderPanelCanvasGroup = group;
    Image& avatar = AddPanel(panel, "GiftOwnerPlayerIcon", {10, 10, 64, 64}, Color{1, 1, 1, 1});
    avatar.SetPreserveAspect(true);
    avatar.SetRaycastTarget(false);
    gifts._giftOwnerPlayerIcon = avatar;
    gifts._giftOwnerName =
        AddWrappedLabel(panel, "GiftOwnerName", {86, 40, 300, 38}, "", Theme::SubheadingSize, Theme::Text, TextAnchor::MiddleLeft);
    // The smaller line under the sender's name, for the player the gift is meant for.
    gifts.GiftTargetName =
        AddWrappedLabel(panel, "GiftTargetName", {86, 8, 300, 30}, "", Theme::SmallSize, Theme::TextMuted, TextAnchor::MiddleLeft);
    AddIcon(panel, "Heart", {390, 18, 48, 48}, resources, "icons/heart");
}

} // namespace

void BuildLobbyScene(Node& root, const LobbySceneOptions& options)
{
    // Shared by the builders during this call only. Templates that run later, such as BuildSeat,
    // make their own.
    Resources resources;
    AddFill(root, "Background").AddComponent<Image>().SetColor(Theme::Background);
    // First in the tree: it reads Escape before the chat or a profile card can close on it.
    auto& controller = root.AddChild("LobbyController").AddComponent<LobbyController>(options.Listener);

    BuildTopBar(root, controller, resources);
    // Must exist before PlayerView is set, which pairs the seat template with this node as its
    // parent. SeatGrid then arranges whatever is built there.
    Node& seats = AddBox(root, "ViewContent", kSeatArea);
    seats.AddComponent<SeatGrid>();
    controller.PlayerView = {Template<LobbyPlayerView>(BuildSeat), seats};
    controller.EmptyPlayerView = Template<Node>(BuildEmptySeat);
    BuildBottomBar(root, controller);
    BuildChat(root, controller, options, resources);
    BuildGifts(root, options, resources);

    // Comes after the seats, chat and gifts so that an open card and its scrim lie over them.
    Node& cards = AddFill(root, "ProfileContent");
    controller.ProfileTemplate = {Template<LobbyPlayerProfileController>(BuildProfileCard), cards};

    // Last in the tree, above the cards. The seat's avatar choice and kick question are shown
    // through a popup manager, and the avatar popup needs the templates added here.
    Node& popups = root.AddChild("PopupManager");
    AvatarPopupTemplates::AddTo(popups.AddComponent<PopupManager>());
}

// `session` is kept by reference, so it must live as long as the scene can be loaded.
void RegisterLobbyScenes(SceneManager& scenes, ClientSession& session)
{
    // The listener is read at each load and not at registration, so a screen opened later gets the
    // one the session has then. The name must match the one LobbyManager loads.
    scenes.Register("Lobby", [&session](Node& root) { BuildLobbyScene(root, {session.EventListener()}); });
}

} // namespace Tazmerin
