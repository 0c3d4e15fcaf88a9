/*
 * Builds the daily bonus panel as a node tree and wires its parts into a DailyBonusView. Panel()
 * wraps BuildPanel in a template, and AddTo() hands that template to a new PlayerStatsManager
 * along with the node its panels go under. BuildPanel loads the pictures, lays out backdrop,
 * light, card and claim button, and calls BuildTile for each entry of the server's reward table.
 * Tiles are built in the waiting look; marking reached days is left to the view.
 */
#include "progression/daily_bonus/daily_bonus_layout.h"

#include <array>
#include <string>

#include "engine/core/node.h"
#include "engine/services/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "progression/daily_bonus/player_stats_manager.h"
#include "progression/panel_parts.h"
#include "progression/turning_light.h"
#include "protocol/daily_rewards.h"
#include "session/localization/language.h"
#include "ui/scene_parts.h"
#include "ui/theme.h"

namespace Engine = Tazmerin::Engine;
using Engine::Node;
using Tazmerin::AddLabel;

namespace {

using TazmerinServer::Common::kDailyRewards;

// Indexed like kDailyRewards: entry 0 is day 1.
constexpr std::array<const char*, 7> kDayKeys = {"DAILY_BONUS_DAY_1", "DAILY_BONUS_DAY_2", "DAILY_BONUS_DAY_3", "DAILY_BONUS_DAY_4",
                                                 "DAILY_BONUS_DAY_5", "DAILY_BONUS_DAY_6", "DAILY_BONUS_DAY_7"};
static_assert(kDayKeys.size() == kDailyRewards.size(), "every bonus day has its title");

constexpr float kTileWidth = 128.0f;
constexpr float kTileHeight = 176.0f;
constexpr float kTileGap = 12.0f;
// Seven tiles of 128 and six gaps of 12 make 968, plus a margin on either side. The 7 and 6 are
// written out, so another number of days needs this line changed as well as the titles.
constexpr float kCardWidth = 7 * kTileWidth + 6 * kTileGap + 2 * Theme::SpaceXLarge;
constexpr float kCardHeight = 400.0f;

struct Pictures {
    std::shared_ptr<Engine::Sprite> Tile, Check, Coin, Emerald, Chest;
};

// Builds one tile from the reward at `index` and returns its background image, which the view
// keeps as its handle on that day.
Engine::Image& BuildTile(Node& row, std::size_t index, const Pictures& pictures)
{
    const TazmerinServer::Common::DailyReward& reward = kDailyRewards[index];
    // One step is 140 wide: index 2 starts at 280, and index 6 starts at 840 and ends at 968,
    // exactly the width of the row.
    const float x = static_cast<float>(index) * (kTileWidth + kTileGap);
    Node& node = Tazmerin::AddBox(row, "Day " + std::to_string(index + 1), {x, 0, kTileWidth, kTileHeight});
    auto& tile = node.AddComponent<Engine::Image>();
    tile.SetSprite(pictures.Tile);
    tile.SetColor(DailyBonusLayout::kWaitingTint);
    tile.SetRaycastTarget(false);
    // The tint above colours the tile's own image, while this group fades the labels and icons
    // with it. MarkReached has to undo both.
    node.AddComponent<Engine::CanvasGroup>().SetAlpha(DailyBonusLayout::kWaitingOpacity);

    AddLabel(node, "DayLabel", {0, 132, kTileWidth, 36}, Language::Get(kDayKeys[index]),
             Theme::SmallSize, Theme::Text, Engine::TextAnchor::MiddleCenter);
    // A day with an avatar shows the chest in place of the coin; its coin amount is still written
    // below.
    PanelParts::AddIcon(node, "RewardIcon", {(kTileWidth - 60) / 2, 66, 60, 60}, reward.Avatar ? pictures.Chest : pictures.Coin);
    AddLabel(node, "CoinText", {0, 34, kTileWidth, 30}, "+" + std::to_string(reward.Coins), Theme::BodySize, Theme::Accent,
             Engine::TextAnchor::MiddleCenter);
    if (reward.Emeralds > 0) {
        PanelParts::AddIcon(node, "EmeraldIcon", {36, 8, 24, 24}, pictures.Emerald);
        AddLabel(node, "EmeraldText", {64, 6, 48, 28}, "+" + std::to_string(reward.Emeralds), Theme::SmallSize, Theme::Text);
    }
    // The check mark comes last: the panel shows it on a reached day. A day still to come
    // carries none, so that it never reads as claimed.
    Engine::Image& check = PanelParts::AddIcon(node, "Check", {kTileWidth - 30, kTileHeight - 30, 36, 36}, pictures.Check);
    check.GetNode().SetActive(false);
    return tile;
}

DailyBonusView& BuildPanel(Node& parent)
{
    // The pictures are loaded once per panel built and shared by its tiles.
    Engine::Resources resources;
    const Pictures pictures{resources.LoadSprite("icons/bonus_tile"), resources.LoadSprite("icons/check"),
                            resources.LoadSprite("icons/coin"), resources.LoadSprite("icons/emerald"),
                            resources.LoadSprite("avatars/boxes/mystic")};

    Node& root = parent.AddChild("DailyBonusView");
    root.Stretch();
    root.AddComponent<Engine::Image>().SetColor(Theme::Scrim);
    auto& view = root.AddComponent<DailyBonusView>();
    // The group sits on the root, so fading it fades backdrop, light and card together.
    view.CanvasGroup = root.AddComponent<Engine::CanvasGroup>();

    // Added before the card, so that the light turns behind it.
    Node& light = root.AddChild("BackgroundEffect");
    light.SetSizeDelta({1100.0f, 1100.0f});
    light.SetAnchoredPosition({0.0f, 0.0f});
    light.AddComponent<LightRays>().SetRaycastTarget(false);
    view.BackgroundEffect = light;

    Node& card = root.AddChild("Panel");
    card.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    card.SetPivot({0.5f, 0.5f});
    card.SetSizeDelta({kCardWidth, kCardHeight});
    card.AddComponent<Engine::Image>().SetColor(Theme::Surface);
    Tazmerin::AddPanel(card, "Accent", {0, kCardHeight - 6, kCardWidth, 6}, Theme::Accent).SetRaycastTarget(false);
    AddLabel(card, "Title", {0, kCardHeight - 76, kCardWidth, 60}, Language::Get("DAILY_BONUS"), Theme::HeadingSize, Theme::Text,
             Engine::TextAnchor::MiddleCenter);

    Node& row = Tazmerin::AddBox(card, "Days", {Theme::SpaceXLarge, 112, kCardWidth - 2 * Theme::SpaceXLarge, kTileHeight});
    for (std::size_t day = 0; day < kDailyRewards.size(); ++day) {
        // The order matters: MarkReached takes a position in this list, 0 for day 1.
        view.Days.emplace_back(&BuildTile(row, day, pictures));
    }
    view.ClaimButton = PanelParts::AddButton(card, "ClaimButton", "DAILY_BONUS_CLAIM", {(kCardWidth - 280) / 2, 28, 280, 64},
                                             Theme::PrimaryControls());
    return view;
}

} // namespace

namespace DailyBonusLayout {

Engine::Template<DailyBonusView> Panel() { return Engine::Template<DailyBonusView>(BuildPanel); }

PlayerStatsManager& AddTo(Node& root)
{
    // Added after what `root` already holds, and stretched so that a panel filling it covers the
    // same area as `root`.
    Node& content = root.AddChild("DailyBonusContent");
    content.Stretch();
    auto& manager = root.AddChild("PlayerStatsManager").AddComponent<PlayerStatsManager>();
    manager.DailyBonusViewTemplate = Panel();
    manager.DailyBonusContent = content;
    return manager;
}

} // namespace DailyBonusLayout
