/*
 * Builds the node tree of the leaderboard and hands the controller the parts it works with.
 * BuildPanel makes the card, then the first-place area on the left and the scrolling list on the
 * right, and binds them together with the row template. BuildRow is run later through that
 * template, once for each further place, and leaves its texts and pictures empty for the row's
 * Show. Positions count from the lower-left corner of the parent box, so a larger y is higher up.
 * The headings and the rows share the same column constants and must keep doing so to stay
 * aligned.
 */
#include "progression/leaderboard/leaderboard_layout.h"

#include <string>

#include "engine/core/node.h"
#include "engine/services/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "progression/panel_parts.h"
#include "progression/turning_light.h"
#include "session/localization/language.h"
#include "ui/scene_parts.h"
#include "ui/theme.h"

namespace Engine = Tazmerin::Engine;
using Engine::Node;
using Engine::TextAnchor;
using Tazmerin::AddBox;
using Tazmerin::AddLabel;
using Tazmerin::KeepInBox;

namespace {

constexpr float kRowHeight = 44.0f;
constexpr float kRowGap = 4.0f;
// Splits the card: the first place keeps to the left of 420 with a margin on both sides, and the
// list runs from 420 to one SpaceLarge before the right edge at 1000.
constexpr float kListX = 420.0f;
constexpr float kListWidth = PanelParts::kCardWidth - kListX - Theme::SpaceLarge;
// Room for nine rows with a gap each, 9 * (44 + 4) = 432, plus the padding above and below. With
// the first place beside them, ten places show without scrolling.
constexpr float kListHeight = 9 * (kRowHeight + kRowGap) + 2 * Theme::SpaceSmall;
constexpr float kListY = 28.0f;

// Column positions inside a row (and the headings above them).
constexpr float kNameX = 150.0f;
// The name ends at 150 + 190 = 340, just before the coins at 346; the coins end at 426 and the
// wins run from 436 to 530. Widening one column means moving those after it.
constexpr float kNameWidth = 190.0f;
constexpr float kCoinsX = 346.0f;
constexpr float kCoinsWidth = 80.0f;
constexpr float kWinsX = 436.0f;
constexpr float kWinsWidth = 94.0f;

// A name as the player chose it: literal, wrapped inside its box and cut below it (ending in an
// ellipsis), so that a long one never runs into the columns beside it.
Engine::Text& AddName(Node& parent, std::string name, Engine::Rect rect, int size, TextAnchor alignment)
{
    Engine::Text& label = AddLabel(parent, std::move(name), rect, "", size, Theme::Text, alignment);
    label.SetHorizontalOverflow(Engine::HorizontalWrapMode::Wrap);
    KeepInBox(label);
    // Keeps the label out of pointer hits, so it does not get in the way of what lies beneath it.
    label.SetRaycastTarget(false);
    return label;
}

// The column boxes span the full row height, so the alignment of each text centres it vertically.
// The row is complete but blank when returned; the controller names it after its place and calls
// Show.
LeaderboardPlayerView& BuildRow(Node& parent)
{
    Node& node = parent.AddChild("LeaderboardPlayerView");
    node.SetSizeDelta({kListWidth, kRowHeight});
    // States the height for the list's layout too, since the size set above is only the node's
    // own.
    node.AddComponent<Engine::LayoutElement>().SetPreferredHeight(kRowHeight);
    node.AddComponent<Engine::Image>().SetColor(Theme::Raised);
    auto& row = node.AddComponent<LeaderboardPlayerView>();
    row.PlaceText = AddLabel(node, "PlaceText", {4, 0, 40, kRowHeight}, "", Theme::BodySize, Theme::TextMuted, TextAnchor::MiddleCenter);
    // Starts without a sprite, because the medal depends on the place: 36 high with 4 above and
    // below fills the row's 44.
    row.PlaceImage = PanelParts::AddIcon(node, "PlaceImage", {46, 4, 36, 36}, nullptr);
    row.AvatarImage = PanelParts::AddIcon(node, "AvatarImage", {96, 2, 40, 40}, nullptr);
    row.DisplayNameLabel = AddName(node, "DisplayNameLabel", {kNameX, 0, kNameWidth, kRowHeight}, Theme::SmallSize, TextAnchor::MiddleLeft);
    row.CoinCountLabel = AddLabel(node, "CoinCountLabel", {kCoinsX, 0, kCoinsWidth, kRowHeight}, "", Theme::BodySize, Theme::Accent,
                                  TextAnchor::MiddleRight);
    row.WinCountLabel = AddLabel(node, "WinCountLabel", {kWinsX, 0, kWinsWidth, kRowHeight}, "", Theme::BodySize, Theme::Text,
                                 TextAnchor::MiddleRight);
    return row;
}

// The first place's own area in front of its turning light.
struct FirstPlace {
    Node& Area;
    Node& Light;
    Engine::Image& Avatar;
    Engine::Text& Name;
    Engine::Text& Score;
    Engine::Text& Wins;
};

// Stacks the area from the top down: medal from 420 to 484, avatar from 220 to 380, name from 140
// to 212, then the coins and the wins. Everything is placed around width / 2, so the area stays
// centred when its width changes.
FirstPlace BuildFirstPlace(Node& panel, Engine::Resources& resources)
{
    Node& area = AddBox(panel, "FirstPlace", {Theme::SpaceLarge, kListY, kListX - 2 * Theme::SpaceLarge, 500});
    const float width = kListX - 2 * Theme::SpaceLarge;
    Tazmerin::AddPanel(area, "Ground", {0, 0, width, 500}, Theme::Background).SetRaycastTarget(false);

    Node& light = AddBox(area, "BackgroundEffect", {width / 2 - 190, 110, 380, 380});
    // Turns about its centre.
    light.SetPivot({0.5f, 0.5f});
    // The position now refers to the pivot, so it has to be the middle of the box: 110 + 380 / 2 =
    // 300. Setting the pivot alone would shift the light.
    light.SetAnchoredPosition({width / 2, 300});
    light.AddComponent<LightRays>().SetRaycastTarget(false);

    PanelParts::AddIcon(area, "Medal", {width / 2 - 32, 420, 64, 64}, resources.LoadSprite("icons/place_1"));
    // Its middle is at 220 + 160 / 2 = 300, the same as the light's, so the rays turn around the
    // avatar.
    Engine::Image& avatar = PanelParts::AddIcon(area, "FirstPlaceAvatarImage", {width / 2 - 80, 220, 160, 160}, nullptr);
    Engine::Text& name = AddName(area, "FirstPlaceNameLabel", {16, 140, width - 32, 72}, Theme::SubheadingSize,
                                  TextAnchor::MiddleCenter);

    PanelParts::AddIcon(area, "CoinIcon", {width / 2 - 110, 92, 36, 36}, resources.LoadSprite("icons/coin"));
    Engine::Text& score = AddLabel(area, "FirstPlaceScoreLabel", {width / 2 - 66, 86, 176, 48}, "", Theme::HeadingSize,
                                    Theme::Accent);
    PanelParts::AddIcon(area, "WinIcon", {width / 2 - 110, 40, 36, 36}, resources.LoadSprite("icons/crown"));
    // Narrower than the score above, as the word for the wins shares this line and starts at width
    // / 2, 6 after this box ends.
    Engine::Text& wins = AddLabel(area, "FirstPlaceWinCountLabel", {width / 2 - 66, 34, 60, 48}, "", Theme::HeadingSize,
                                   Theme::Text);
    AddLabel(area, "WinsHeading", {width / 2, 34, 120, 48}, Language::Get("LEADERBOARD_WINS"), Theme::BodySize, Theme::TextMuted);
    return {area, light, avatar, name, score, wins};
}

// The list of the further places under its headings; returns where the rows go.
Node& BuildList(Node& panel)
{
    // The rows sit inside the list's padding: the headings move in by as much to stand over
    // their columns.
    Node& headings = AddBox(panel, "Headings", {kListX + Theme::SpaceSmall, kListY + kListHeight + 4, kListWidth, 32});
    // Begins 20 further left and is 20 wider than the coin column, which gives a longer word room
    // while its right edge stays at 426, above the numbers.
    AddLabel(headings, "CoinsHeading", {kCoinsX - 20, 0, kCoinsWidth + 20, 32}, Language::Get("LEADERBOARD_COINS"), Theme::SmallSize,
             Theme::TextMuted, TextAnchor::MiddleRight);
    AddLabel(headings, "WinsHeading", {kWinsX, 0, kWinsWidth, 32}, Language::Get("LEADERBOARD_WINS"), Theme::SmallSize, Theme::TextMuted,
             TextAnchor::MiddleRight);

    Engine::ControlStyle style = Theme::Controls();
    style.Background = Theme::Background;
    style.Padding = Theme::SpaceSmall;
    // The padding set in the style is the SpaceSmall by which the headings are moved in; changing
    // one requires changing the other.
    Engine::ScrollRect& list = Engine::DefaultControls::CreateScrollView(panel, "LeaderboardList", {kListWidth, kListHeight}, kRowGap, style);
    Tazmerin::PlaceBox(list.GetNode(), {kListX, kListY, kListWidth, kListHeight});
    // Rows belong under the scroll view's "Content" node, not the list node itself, so that they
    // scroll. The lookup depends on that name.
    return *list.GetNode().Find("Content");
}

LeaderboardController& BuildPanel(Node& parent)
{
    // Needed only while building: the sprites are passed on as shared pointers, which keep them
    // alive afterwards.
    Engine::Resources resources;
    PanelParts::Card card = PanelParts::AddCard(parent, "LeaderboardController", "LEADERBOARD");
    auto& controller = card.Root.AddComponent<LeaderboardController>();
    const FirstPlace first = BuildFirstPlace(card.Panel, resources);
    Node& rows = BuildList(card.Panel);
    // Lies across the whole card, over both the first-place area and the list. The controller
    // hides it at start and shows it in place of the first place when the ranking is empty.
    Engine::Text& empty = AddLabel(card.Panel, "EmptyText", {0, 250, PanelParts::kCardWidth, 60}, Language::Get("LEADERBOARD_EMPTY"),
                                    Theme::SubheadingSize, Theme::TextMuted, TextAnchor::MiddleCenter);
    // Has to happen before the controller's Awake, which requires the parts to be bound. The row
    // template is passed on unbuilt, and the two medals go along because the controller picks one
    // by place.
    controller.Bind({.FirstPlaceNameLabel = first.Name,
                     .FirstPlaceScoreLabel = first.Score,
                     .FirstPlaceWinCountLabel = first.Wins,
                     .FirstPlaceAvatarImage = first.Avatar,
                     .FirstPlaceArea = first.Area,
                     .EmptyText = empty,
                     .LeaderboardPlayerViewTemplate = LeaderboardLayout::Row(),
                     .LeaderboardPlayerViewContent = rows,
                     .SecondPlaceSprite = resources.LoadSprite("icons/place_2"),
                     .ThirdPlaceSprite = resources.LoadSprite("icons/place_3"),
                     .BackgroundEffect = first.Light,
                     .BackButton = card.Back});
    return controller;
}

} // namespace

namespace LeaderboardLayout {

// Wraps the build function; the nodes are made when the template is instantiated.
Engine::Template<LeaderboardController> Panel() { return Engine::Template<LeaderboardController>(BuildPanel); }

Engine::Template<LeaderboardPlayerView> Row() { return Engine::Template<LeaderboardPlayerView>(BuildRow); }

} // namespace LeaderboardLayout
