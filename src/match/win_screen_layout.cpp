/*
 * Builds the win screen's node tree in code and stores the nodes that change at run time in the
 * controller and the row views. BuildScreen assembles the panels and hands the controller two row
 * templates, leaving both row columns empty. Rectangles are x, y, width and height from the
 * parent's lower left corner, laid out by hand for a screen 1280 units wide, so moving one part
 * often means moving its neighbours. Children added later lie over earlier ones, which fixes the
 * order of the calls.
 */
#include "match/win_screen_layout.h"

#include <memory>
#include <string>
#include <vector>

#include "ui/scene_parts.h"
#include "ui/theme.h"
#include "engine/core/node.h"
#include "engine/services/resources.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/text.h"
#include "session/localization/language.h"

namespace Engine = Tazmerin::Engine;
using Engine::Node;
using Engine::Rect;
using Engine::TextAnchor;
using Engine::Vector2;
using Tazmerin::AddBox;
using Tazmerin::AddLabel;
using Tazmerin::AddPanel;
using Tazmerin::KeepInBox;
using Tazmerin::KeepOnOneLine;

namespace {

// Seven rows (a room of eight) fit under the heading of the places panel.
constexpr float kPlayerRowHeight = 38.0f;
// Seven rows need 7 × 38 + 6 × 5 = 296 units. The column has 338 less one SpaceSmall and one
// SpaceMedium, so the two together must not exceed 42.
constexpr float kPlayerRowSpacing = 5.0f;
// Leaves room for the three lines of BuildStatRow, the top one ending at 66 + 26 = 92.
constexpr float kStatRowHeight = 100.0f;
// With a margin of 40, the side panels cover 40 to 410 and 870 to 1240. The middle panels, 440 to
// 840, keep a gap of 30 on both sides, so a side panel can grow by less than that.
constexpr float kSideWidth = 370.0f;
constexpr float kSideHeight = 400.0f;
constexpr float kSideBottom = 200.0f;
constexpr float kHeadingHeight = 56.0f;
constexpr float kStripHeight = 6.0f;
constexpr float kWinnerAvatar = 170.0f;
constexpr float kEffectSize = 480.0f;

Engine::Text& Label(Node& parent, std::string name, Rect rect, std::string_view text, int size, Engine::Color colour,
                    TextAnchor alignment = TextAnchor::MiddleLeft)
{
    Engine::Text& label = AddLabel(parent, std::move(name), rect, text, size, colour, alignment);
    // Texts give up the pointer, as the pictures and panels here do, so that clicks end at the
    // backdrop.
    label.SetRaycastTarget(false);
    return label;
}

// The sprite may be null: avatars and the place icon start without one. Keeping the aspect means
// that an image of other proportions is fitted into the rectangle, not stretched.
Engine::Image& Picture(Node& parent, std::string name, Rect rect, std::shared_ptr<Engine::Sprite> sprite)
{
    Engine::Image& image = AddBox(parent, std::move(name), rect).AddComponent<Engine::Image>();
    image.SetSprite(std::move(sprite));
    image.SetPreserveAspect(true);
    image.SetRaycastTarget(false);
    return image;
}

// A themed panel with an accent strip along its top and a heading under it.
Node& AddSidePanel(Node& parent, std::string name, Rect rect, std::string_view heading)
{
    Engine::Image& panel = AddPanel(parent, std::move(name), rect, Theme::Surface);
    panel.SetRaycastTarget(false);
    Node& node = panel.GetNode();
    // The panels scale up from their middles.
    node.SetPivot({0.5f, 0.5f});
    // With the pivot in the middle, the position has to name the middle too, or the panel would
    // shift by half its size. The places panel at 40, 200 with size 370 × 400 gets 225, 400.
    node.SetAnchoredPosition({rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f});
    AddPanel(node, "Strip", {0.0f, rect.height - kStripHeight, rect.width, kStripHeight}, Theme::Accent).SetRaycastTarget(false);
    // The heading sits directly under the strip: its lower edge is at 400 - 56 - 6 = 338 in a side
    // panel and at 78 in the earnings panel, whose values end at 66.
    Label(node, "Heading", {Theme::SpaceMedium, rect.height - kHeadingHeight - kStripHeight, rect.width - 2.0f * Theme::SpaceMedium, kHeadingHeight},
          heading, Theme::SubheadingSize, Theme::Accent, TextAnchor::MiddleCenter);
    return node;
}

// A column of rows under a side panel's heading, from its top.
Node& AddRows(Node& panel, std::string name, Rect rect, float spacing = Theme::SpaceSmall)
{
    Node& content = AddBox(panel, std::move(name), rect);
    auto& column = content.AddComponent<Engine::VerticalLayoutGroup>();
    column.SetSpacing(spacing);
    column.SetChildControlSize(true, true);
    // Rows are widened to the column but not heightened, so a short list keeps its row height
    // instead of spreading over the panel.
    column.SetChildForceExpand(true, false);
    return content;
}

Node& AddRow(Node& parent, std::string name, float height, float width)
{
    Engine::Image& row = parent.AddChild(std::move(name)).AddComponent<Engine::Image>();
    row.SetColor(Theme::Raised);
    row.SetRaycastTarget(false);
    Node& node = row.GetNode();
    node.SetSizeDelta({width, height});
    auto& size = node.AddComponent<Engine::LayoutElement>();
    // Minimum and preferred height are equal so that a crowded column does not squeeze a row,
    // whose labels stand at fixed heights.
    size.SetMinHeight(height);
    size.SetPreferredHeight(height);
    return node;
}

// One place: badge or number, avatar, name over the longest word, and the score.
WinScreenPlayerView& BuildPlayerRow(Node& parent)
{
    // Must equal the width BuildScreen gives the row column, since the score is placed from the
    // right edge computed here.
    const float width = kSideWidth - 2.0f * Theme::SpaceMedium;
    const float height = kPlayerRowHeight;
    Node& row = AddRow(parent, "WinScreenPlayerView", height, width);
    auto& view = row.AddComponent<WinScreenPlayerView>();
    view.Ground = row.GetComponent<Engine::Image>();
    view.OtherColor = Theme::Raised;
    view.OwnColor = Theme::SeatTint;
    Engine::Resources resources;
    // Loaded in place order, so index 0 holds the first medal and index 2 the third.
    for (const char* medal : {"icons/place_1", "icons/place_2", "icons/place_3"}) {
        view._highScorePlaceSprites.push_back(resources.LoadSprite(medal));
    }
    // The medal (4 to 36) and the number (2 to 38) share one spot, so a row is meant to show one
    // of them at a time.
    view._highScoreplaceIcon = Picture(row, "PlaceIcon", {4.0f, 3.0f, 32.0f, 32.0f}, nullptr);
    view.PlaceText = Label(row, "PlaceText", {2.0f, 0.0f, 36.0f, height}, "", Theme::SmallSize, Theme::Text, TextAnchor::MiddleCenter);
    view._playerIcon = Picture(row, "PlayerIcon", {42.0f, 3.0f, 32.0f, 32.0f}, nullptr);
    const float textX = 80.0f;
    const float scoreWidth = 64.0f;
    // The name ends SpaceSmall + 64 units before the right edge and the score begins 68 before it,
    // so SpaceSmall has to be at least 4 to keep them apart.
    const float textWidth = width - textX - scoreWidth - Theme::SpaceSmall;
    // The name fills 17 to 38, right up to the row's top, and the word below it 1 to 18. A second
    // line fits in neither, and a change of kPlayerRowHeight means placing these labels anew.
    view._playerNameText = KeepOnOneLine(Label(row, "PlayerName", {textX, 17.0f, textWidth, 21.0f}, "", Theme::SmallSize, Theme::Text));
    view._longestWordText = KeepOnOneLine(Label(row, "LongestWord", {textX, 1.0f, textWidth, 17.0f}, "", Theme::SmallSize - 4, Theme::TextMuted));
    view._playerScoreTitleText = Label(row, "ScoreTitle", {width - scoreWidth - 4.0f, 24.0f, scoreWidth, 14.0f}, "", Theme::SmallSize - 6, Theme::TextMuted, TextAnchor::MiddleRight);
    view._playerScoreValueText = Label(row, "ScoreValue", {width - scoreWidth - 4.0f, 0.0f, scoreWidth, 26.0f}, "", Theme::BodySize, Theme::Accent, TextAnchor::MiddleRight);
    return view;
}

WinScreenStatUIView& BuildStatRow(Node& parent)
{
    const float width = kSideWidth - 2.0f * Theme::SpaceMedium;
    Node& row = AddRow(parent, "WinScreenStatUIView", kStatRowHeight, width);
    auto& view = row.AddComponent<WinScreenStatUIView>();
    const float inner = width - 2.0f * Theme::SpaceMedium;
    // The lines stack from the top: label 66 to 92, value 30 to 66, owner 6 to 32.
    view.StatLabel = Label(row, "StatLabel", {Theme::SpaceMedium, 66.0f, inner, 26.0f}, "", Theme::SmallSize, Theme::TextMuted);
    // The longest word and its owner come from the server.
    view.ValueLabel = KeepOnOneLine(Label(row, "ValueLabel", {Theme::SpaceMedium, 30.0f, inner, 36.0f}, "", Theme::SubheadingSize, Theme::Accent));
    view.StatOwnerLabel = KeepOnOneLine(Label(row, "StatOwnerLabel", {Theme::SpaceMedium, 6.0f, inner, 26.0f}, "", Theme::SmallSize, Theme::Text));
    return view;
}

// The winner: a heading, the avatar with a crown, the name and the score.
void BuildFirstPlayer(Node& root, WinScreenUIController& screen, Engine::Resources& resources)
{
    const Rect rect{440.0f, 250.0f, 400.0f, 420.0f};
    Node& panel = AddBox(root, "FirstPlayerPanel", rect);
    panel.SetPivot({0.5f, 0.5f});
    // Gives the middle 640, 460, which centres the panel on the 1280 units of width.
    panel.SetAnchoredPosition({rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f});
    screen.FirstPlayerPanel = panel;

    Label(panel, "WinnerTitle", {0.0f, 364.0f, rect.width, 56.0f}, Language::Get("WIN_WINNER"), Theme::TitleSize - 12, Theme::Accent, TextAnchor::MiddleCenter);
    const float avatarX = (rect.width - kWinnerAvatar) / 2.0f;
    // The frame comes before the avatar so that it lies beneath it, showing 6 units on each side:
    // avatarX is (400 - 170) / 2 = 115, so the frame runs from 109 to 291.
    Engine::Image& ring = AddPanel(panel, "AvatarFrame", {avatarX - 6.0f, 154.0f, kWinnerAvatar + 12.0f, kWinnerAvatar + 12.0f}, Theme::SeatTint);
    ring.SetRaycastTarget(false);
    screen.FirstPlaceAvatar = Picture(panel, "FirstPlaceAvatar", {avatarX, 160.0f, kWinnerAvatar, kWinnerAvatar}, nullptr);
    // Spans 300 to 364: it covers the top 30 units of the avatar, which ends at 330, and stops
    // where the title begins.
    Picture(panel, "Crown", {(rect.width - 84.0f) / 2.0f, 300.0f, 84.0f, 64.0f}, resources.LoadSprite("icons/crown"));
    screen.FirstPlaceName = KeepOnOneLine(Label(panel, "FirstPlaceName", {0.0f, 104.0f, rect.width, 44.0f}, "", Theme::HeadingSize, Theme::Text, TextAnchor::MiddleCenter));
    Label(panel, "ScoreTitle", {0.0f, 74.0f, rect.width, 26.0f}, Language::Get("SCORE"), Theme::SmallSize, Theme::TextMuted, TextAnchor::MiddleCenter);
    screen.FirstPlaceScore = Label(panel, "FirstPlaceScore", {0.0f, 30.0f, rect.width, 44.0f}, "", Theme::HeadingSize, Theme::Accent, TextAnchor::MiddleCenter);
}

// What the local player earned: experience, coins and emeralds side by side, and the crown of a
// long match won.
void BuildEarnings(Node& root, WinScreenUIController& screen, Engine::Resources& resources)
{
    // The top edge, 96 + 140 = 236, stays 14 below the winner's panel.
    const Rect rect{440.0f, 96.0f, 400.0f, 140.0f};
    Node& panel = AddSidePanel(root, "EarningsPanel", rect, Language::Get("WIN_EARNINGS"));
    screen.EarningsPanel = panel;
    const float y = 22.0f;
    // The row is packed with gaps of 2: experience to 104, coins 106 to 210, emeralds 212 to 306,
    // crown 308 to 388 of 400. Widening one item means shifting those after it.
    screen.EarnedXPText = Label(panel, "EarnedXPText", {4.0f, y, 100.0f, 44.0f}, "", Theme::SubheadingSize, Theme::Text, TextAnchor::MiddleCenter);
    Picture(panel, "CoinIcon", {106.0f, y + 4.0f, 36.0f, 36.0f}, resources.LoadSprite("icons/coin"));
    screen.EarnedCoinText = Label(panel, "EarnedCoinText", {144.0f, y, 66.0f, 44.0f}, "", Theme::SubheadingSize, Theme::Accent);
    Picture(panel, "EmeraldIcon", {212.0f, y + 4.0f, 36.0f, 36.0f}, resources.LoadSprite("icons/emerald"));
    screen.EarnedEmeraldText = Label(panel, "EarnedEmeraldText", {250.0f, y, 56.0f, 44.0f}, "", Theme::SubheadingSize, Theme::Accent);
    Node& crown = AddBox(panel, "EarnedCrown", {308.0f, y, 80.0f, 44.0f});
    Picture(crown, "CrownIcon", {0.0f, 4.0f, 36.0f, 36.0f}, resources.LoadSprite("icons/crown"));
    KeepOnOneLine(Label(crown, "CrownText", {38.0f, 0.0f, 38.0f, 44.0f}, "+1", Theme::SubheadingSize, Theme::Accent));
    // Hidden until it is earned. Icon and text share one box so that a single SetActive switches
    // both.
    crown.SetActive(false);
    screen.EarnedCrown = crown;
}

void BuildDurationBar(Node& root, WinScreenUIController& screen)
{
    const Rect track{240.0f, 36.0f, 800.0f, 14.0f};
    // Spans 56 to 86, between the track's top at 50 and the earnings panel at 96.
    Label(root, "ReturningText", {track.x, track.y + 20.0f, track.width, 30.0f}, Language::Get("WIN_RETURNING"), Theme::SmallSize, Theme::TextMuted, TextAnchor::MiddleCenter);
    AddPanel(root, "DurationTrack", track, Theme::Raised).SetRaycastTarget(false);
    Engine::Image& bar = AddPanel(root, "DurationBar", track, Theme::Accent);
    bar.SetRaycastTarget(false);
    // The fill amount takes effect only on a filled image; the bar keeps the track's full
    // rectangle and grows from 0, empty, to 1.
    bar.SetType(Engine::ImageType::Filled);
    bar.SetFillMethod(Engine::FillMethod::Horizontal);
    bar.SetFillAmount(0.0f);
    screen.DurationBar = bar;
}

WinScreenUIController& BuildScreen(Node& parent)
{
    Node& root = parent.AddChild("WinScreen");
    root.Stretch();
    // The backdrop covers the match (its labels and the own seat would show through a dimmer
    // one) and catches the clicks meant for it.
    root.AddComponent<Engine::Image>().SetColor(Theme::Background);
    auto& screen = root.AddComponent<WinScreenUIController>();
    // Sits on the root so that it governs the whole screen at once.
    screen.ScreenGroup = root.AddComponent<Engine::CanvasGroup>();
    screen.PlayerTemplate = WinScreenLayout::PlayerRow();
    screen.StatTemplate = WinScreenLayout::StatRow();
    Engine::Resources resources;

    // A light turning behind the winner's avatar.
    Engine::Image& light = Picture(root, "EffectPanel", {640.0f - kEffectSize / 2.0f, 495.0f - kEffectSize / 2.0f, kEffectSize, kEffectSize},
                                   resources.LoadSprite("icons/sparkle"));
    light.GetNode().SetPivot({0.5f, 0.5f});
    // This is the avatar's middle on the screen: 440 + 115 + 85 = 640 and 250 + 160 + 85 = 495.
    // The numbers are not derived, so they must follow when the panel or the avatar moves. The
    // central pivot lets the light turn in place.
    light.GetNode().SetAnchoredPosition({640.0f, 495.0f});
    light.SetColor(Theme::Accent.WithAlpha(0.45f));
    screen.EffectPanel = light.GetNode();

    BuildFirstPlayer(root, screen, resources);
    BuildEarnings(root, screen, resources);

    // The upper edge of the row columns, measured from the panel's bottom and SpaceSmall under the
    // heading. The columns start at SpaceMedium, hence the subtraction in their heights.
    const float rowsTop = kSideHeight - kHeadingHeight - kStripHeight - Theme::SpaceSmall;
    Node& players = AddSidePanel(root, "PlayersPanel", {40.0f, kSideBottom, kSideWidth, kSideHeight}, Language::Get("WIN_NEXT_PLACES"));
    screen.PlayersPanel = players;
    screen.PlayerContent = AddRows(players, "PlayerContent", {Theme::SpaceMedium, Theme::SpaceMedium, kSideWidth - 2.0f * Theme::SpaceMedium, rowsTop - Theme::SpaceMedium},
                                   kPlayerRowSpacing);

    // Mirrors the places panel: x is 1280 - 40 - 370 = 870, leaving the same margin of 40 on the
    // right.
    Node& stats = AddSidePanel(root, "StatsPanel", {1280.0f - 40.0f - kSideWidth, kSideBottom, kSideWidth, kSideHeight}, Language::Get("WIN_HIGHLIGHTS"));
    screen.StatsPanel = stats;
    screen.StatContent = AddRows(stats, "StatContent", {Theme::SpaceMedium, Theme::SpaceMedium, kSideWidth - 2.0f * Theme::SpaceMedium, rowsTop - Theme::SpaceMedium});

    BuildDurationBar(root, screen);
    return screen;
}

} // namespace

namespace WinScreenLayout {

Engine::Template<WinScreenUIController> Screen() { return Engine::Template<WinScreenUIController>(BuildScreen); }

// BuildScreen gives this same template to the controller, so a change in BuildPlayerRow reaches
// the screen's rows as well.
Engine::Template<WinScreenPlayerView> PlayerRow() { return Engine::Template<WinScreenPlayerView>(BuildPlayerRow); }

Engine::Template<WinScreenStatUIView> StatRow() { return Engine::Template<WinScreenStatUIView>(BuildStatRow); }

} // namespace WinScreenLayout
