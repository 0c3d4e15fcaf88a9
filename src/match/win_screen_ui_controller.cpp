/*
 * Fills the win screen and plays its entrance. ShowResult runs the whole sequence: SetStats writes
 * the winner, the earnings and the player rows, AddStat adds a row per statistic, and
 * ShowWinScreen starts the tweens. The _shown flag is set by ShowWinScreen and not cleared
 * afterwards, so the entrance runs once and a second result is turned down. Disabling the
 * behaviour kills the tweens through StopAnimations.
 */
#include "match/win_screen_ui_controller.h"

#include <string>

#include "engine/core/node.h"
#include "engine/services/log.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/text.h"
#include "progression/avatars/avatar_manager.h"
#include "progression/turning_light.h"

using namespace Tazmerin::Engine;

namespace {

constexpr float kBarFramesPerSecond = 30.0f;

// The panel is moved back by `offset` at once and slides to where it was after `delay` seconds.
void Slide(const Weak<Node>& panel, Vector2 offset, float delay)
{
    Node* node = panel.Get();
    if (node == nullptr) {
        return;
    }
    // The resting position is read before the panel is moved. With home (0, 0) and offset (-900,
    // 0) the panel jumps to (900, 0) and slides back. A second call during the slide would take
    // the point reached so far as home.
    const Vector2 home = node->AnchoredPosition();
    node->SetAnchoredPosition(home - offset);
    DOAnchorPos(*node, home, WinScreenUIController::kSlideSeconds).SetDelay(delay);
}

void ScaleTo(const Weak<Node>& panel, float scale)
{
    if (Node* node = panel.Get()) {
        node->SetLocalScale({scale, scale, scale});
    }
}

void GrowIn(const Weak<Node>& panel, float duration, float delay)
{
    // Only the end scale is given here, so the panel must have been set to 0 by ScaleTo beforehand
    // for any growth to show.
    if (Node* node = panel.Get()) {
        DOScale(*node, 1.0f, duration).SetDelay(delay);
    }
}

void Show(const Weak<Text>& label, const std::string& text)
{
    if (Text* shown = label.Get()) {
        shown->SetText(text);
    }
}

} // namespace

// Rows are added without removing earlier ones, so a second call would list the players twice.
// ShowResult prevents this by checking _shown first.
void WinScreenUIController::SetStats(const WinScreenDetails& details)
{
    if (Image* avatar = FirstPlaceAvatar.Get()) {
        // No picture (an unknown winner) leaves the frame empty rather than a blank box.
        avatar->GetNode().SetActive(details.FirstPlaceAvatar != nullptr);
        avatar->SetSprite(details.FirstPlaceAvatar);
    }
    Show(FirstPlaceName, details.FirstPlaceOwner);
    Show(FirstPlaceScore, details.FirstPlaceScore);
    Show(EarnedXPText, std::to_string(details.EarnedXP) + " XP");
    Show(EarnedCoinText, "+" + std::to_string(details.EarnedCoin));
    Show(EarnedEmeraldText, "+" + std::to_string(details.EarnedEmerald));
    if (Node* crown = EarnedCrown.Get()) {
        crown->SetActive(details.EarnedCrown);
    }
    Node* content = PlayerContent.Get();
    for (const TazmerinServer::Common::Player& player : details.Players) {
        WinScreenPlayerView* row = content != nullptr ? PlayerTemplate.Instantiate(*content) : nullptr;
        if (row == nullptr) {
            break;
        }
        // The row wants a zero-based place: place 2 becomes order 1, which picks the second badge
        // sprite.
        row->SetView(player.UserName, player.EliminationOrder - 1, player.Score, AvatarManager::GetAvatar(player.AvatarId));
        // An OwnPlayerId of 0, the default, marks no row, not even that of a player whose id is 0.
        row->SetWordAndOwner(player.LongestWord, details.OwnPlayerId != 0 && player.Id == details.OwnPlayerId);
    }
}

void WinScreenUIController::AddStat(const WinScreenOwnedStat& stat)
{
    Node* content = StatContent.Get();
    if (WinScreenStatUIView* row = content != nullptr ? StatTemplate.Instantiate(*content) : nullptr) {
        row->SetStat(stat);
    }
}

void WinScreenUIController::ShowWinScreen(int duration)
{
    if (_shown) {
        Log::Error("The win screen's entrance was asked for a second time; it runs once");
        return;
    }
    _shown = true;
    if (CanvasGroup* group = ScreenGroup.Get()) {
        group->SetAlpha(0.0f);
        group->DOFade(1.0f, kFadeSeconds);
    }
    if (Image* bar = DurationBar.Get()) {
        // The countdown to the room creeps along: 30 steps a second show it as smoothly.
        bar->DOFillAmount(1.0f, static_cast<float>(duration)).SetFrameRate(kBarFramesPerSecond);
    }
    ScaleTo(PlayersPanel, 0.0f);
    // Each slide lasts kSlideSeconds after its delay: the statistics settle at 0.3 + 0.8 = 1.1 s,
    // the earnings at 1.3 s and the winner's panel at 1.6 s.
    Slide(EarningsPanel, {0.0f, 300.0f}, 0.5f);
    Slide(FirstPlayerPanel, {-900.0f, 0.0f}, 0.8f);
    Slide(StatsPanel, {0.0f, -300.0f}, 0.3f);
    ScaleTo(StatsPanel, 0.0f);
    ScaleTo(FirstPlayerPanel, 0.0f);
    if (Node* effect = EffectPanel.Get()) {
        TurningLight::Start(*effect);
    }
    // These rely on the zero scales set above. The winner's panel is full size at 0.5 s, before
    // its slide begins at 0.8 s, while the statistics grow from 0.5 to 0.6 s with their slide
    // already under way.
    GrowIn(PlayersPanel, 0.2f, 0.5f);
    GrowIn(StatsPanel, 0.1f, 0.5f);
    GrowIn(FirstPlayerPanel, 0.1f, 0.4f);
}

bool WinScreenUIController::ShowResult(const WinScreenDetails& details, const std::vector<WinScreenOwnedStat>& stats, int duration)
{
    // ShowWinScreen has the same check, but by then SetStats and AddStat would have overwritten
    // the texts and added more rows.
    if (_shown) {
        Log::Error("A second match result reached the win screen; the first one stays");
        return false;
    }
    SetStats(details);
    for (const WinScreenOwnedStat& stat : stats) {
        AddStat(stat);
    }
    ShowWinScreen(duration);
    return true;
}

void WinScreenUIController::StopAnimations()
{
    // Tweens are killed on the object they were started on, so the nodes come first and the canvas
    // group and the bar follow separately.
    for (const Weak<Node>* panel : {&EarningsPanel, &FirstPlayerPanel, &StatsPanel, &EffectPanel, &PlayersPanel}) {
        if (Node* node = panel->Get()) {
            DOKill(*node);
        }
    }
    if (CanvasGroup* group = ScreenGroup.Get()) {
        DOKill(*group);
    }
    if (Image* bar = DurationBar.Get()) {
        DOKill(*bar);
    }
}
