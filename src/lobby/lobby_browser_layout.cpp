/*
 * Builds the room browser's node tree in code and hands the finished parts to the LobbyBrowser
 * component. BuildLobbyBrowser lays out the panel, card, title, close control and list once.
 * BuildRow is only stored there, in the browser's row template, which makes the rows when an
 * answer arrives; AddCell makes the text columns of such a row.
 */
#include "lobby/lobby_browser_layout.h"

#include <string>

#include "ui/scene_parts.h"
#include "ui/theme.h"
#include "engine/core/node.h"
#include "engine/services/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "lobby/lobby_browser.h"
#include "lobby/lobby_view.h"
#include "session/localization/language.h"

namespace Tazmerin {

using namespace Engine;

namespace {

constexpr Rect kCard{190, 60, 900, 600};
constexpr float kRowHeight = 76.0f;

// The cell is anchored to the row's left edge over its full height, with x as its left side. The
// height delta of -8 makes the box 8 shorter than the row, so 68 in a row of 76.
Text& AddCell(Node& row, std::string name, float x, float width, int size, Color color, TextAnchor alignment)
{
    Node& box = row.AddChild(std::move(name));
    box.SetAnchors({0, 0}, {0, 1});
    box.SetPivot({0, 0.5f});
    box.SetAnchoredPosition({x, 0});
    box.SetSizeDelta({width, -8});
    Text& text = box.AddComponent<Text>();
    text.SetFontSize(size);
    text.SetColor(color);
    text.SetAlignment(alignment);
    text.SetHorizontalOverflow(HorizontalWrapMode::Wrap);
    KeepInBox(text);
    // Text that takes no raycasts leaves clicks to the row's own node, which carries the Button.
    text.SetRaycastTarget(false);
    return text;
}

LobbyView& BuildRow(Node& parent)
{
    Node& row = parent.AddChild("LobbyView");
    row.SetSizeDelta({0, kRowHeight});
    auto& size = row.AddComponent<LayoutElement>();
    size.SetMinHeight(kRowHeight);
    size.SetPreferredHeight(kRowHeight);
    row.AddComponent<Image>().SetColor(Theme::Raised);
    auto& view = row.AddComponent<LobbyView>();
    view.RowButton = row.AddComponent<Button>();
    // The four columns span 20 to 320, 330 to 420, 430 to 580 and 590 to 840, so they stand 10
    // apart and end inside the list's width of 852.
    view.LobbyName = AddCell(row, "LobbyName", 20, 300, Theme::BodySize, Theme::Text, TextAnchor::MiddleLeft);
    view.LobbyPlayerCount = AddCell(row, "LobbyPlayerCount", 330, 90, Theme::SubheadingSize, Theme::Accent, TextAnchor::MiddleCenter);
    view.LanguageText = AddCell(row, "LanguageText", 430, 150, Theme::BodySize - 2, Theme::TextMuted, TextAnchor::MiddleLeft);
    Text& mode = AddCell(row, "Mode", 590, 250, Theme::BodySize - 2, Theme::Text, TextAnchor::MiddleLeft);
    mode.SetRichText(true);
    mode.SetLineSpacing(0.9f);
    view.Mode = mode;
    return view;
}

} // namespace

LobbyBrowser& BuildLobbyBrowser(Node& parent, NetworkRoomEventListener* listener)
{
    // The browser stays active (it binds its controls when it wakes); its panel comes and goes.
    Node& holder = AddFill(parent, "LobbyBrowser");
    auto& browser = holder.AddComponent<LobbyBrowser>(listener);
    Node& panel = AddFill(holder, "LobbyBrowserPanel");
    panel.AddComponent<Image>().SetColor(Theme::Scrim);
    browser.Panel = panel;

    Image& card = AddPanel(panel, "Card", kCard, Theme::Surface);
    AddLabel(card.GetNode(), "Title", {32, kCard.height - 76, 600, 60}, Language::Get("ROOM_BROWSER"), Theme::HeadingSize,
             Theme::Text);
    Button& close = DefaultControls::CreateButton(card.GetNode(), "CloseButton", "\u2715", {56, 56}, Theme::SecondaryControls());
    PlaceBox(close.GetNode(), {kCard.width - 80, kCard.height - 74, 56, 56});
    browser.CloseButton = close;

    // The list is 600 - 120 = 480 tall and placed at 24, so it ends at 504, 20 short of the title
    // that starts at 524.
    const float listHeight = kCard.height - 120;
    ScrollRect& list = DefaultControls::CreateScrollView(card.GetNode(), "LobbyList", {kCard.width - 48, listHeight}, 8.0f,
                                                         Theme::Controls());
    PlaceBox(list.GetNode(), {24, 24, kCard.width - 48, listHeight});
    if (Image* ground = list.GetNode().GetComponent<Image>()) {
        ground->SetColor(Theme::Background);
    }
    browser.LobbyViewTemplate = {Template<LobbyView>(BuildRow), list.Content()};

    // The notice covers the same box as the list, so it must not take raycasts or it would stand
    // between the pointer and the list.
    Text& empty = AddLabel(card.GetNode(), "NoLobbiesText", {24, 24, kCard.width - 48, listHeight},
                           Language::Get("ROOM_BROWSER_EMPTY"), Theme::BodySize, Theme::TextMuted, TextAnchor::MiddleCenter);
    empty.SetRaycastTarget(false);
    empty.GetNode().SetActive(false);
    browser.NoLobbiesText = empty.GetNode();

    // Matches the browser's initial _closed of true: the panel and the polling both wait for Show.
    panel.SetActive(false);
    return browser;
}

} // namespace Tazmerin
