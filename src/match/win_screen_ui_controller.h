// The win screen over the match, covering it: the winner (avatar, name, score), what the local
// player earned (a crown too, when won), every other player by place with the local one marked,
// and the best-of-the-match statistics. Its panels come in with fades,
// slides and scale-ups while a bar fills up to the moment the client returns to the room. It
// shows what it is given and nothing else; hiding or destroying it stops its animations.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/template.h"
#include "engine/core/weak.h"
#include "match/win_screen_details.h"
#include "match/win_screen_player_view.h"
#include "match/win_screen_stat_ui_view.h"

namespace Tazmerin::Engine {
class CanvasGroup;
class Image;
class Node;
class Text;
} // namespace Tazmerin::Engine

class WinScreenUIController final : public Tazmerin::Engine::Behaviour {
public:
    static constexpr float kFadeSeconds = 0.4f;
    static constexpr float kSlideSeconds = 0.8f;

    Tazmerin::Engine::Template<WinScreenStatUIView> StatTemplate;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> StatContent;
    Tazmerin::Engine::Template<WinScreenPlayerView> PlayerTemplate;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> PlayerContent;
    Tazmerin::Engine::Weak<Tazmerin::Engine::CanvasGroup> ScreenGroup;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Image> DurationBar;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Image> FirstPlaceAvatar;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> FirstPlaceName;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> FirstPlaceScore;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> EarnedXPText;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> EarnedCoinText;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> EarnedEmeraldText;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> EarningsPanel;
    // The crown with the earnings, shown when the local player won a long match.
    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> EarnedCrown;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> FirstPlayerPanel;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> StatsPanel;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> EffectPanel;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> PlayersPanel;

    void SetStats(const WinScreenDetails& details);
    void AddStat(const WinScreenOwnedStat& stat);
    // Starts the entrance; `duration` is the number of seconds until the client leaves the match.
    // The entrance runs once: a later call is ignored (logged).
    void ShowWinScreen(int duration);
    bool Shown() const { return _shown; }

    // The screen filled and shown in one go, as the match controller does at the winner
    // announcement: the details, the statistics in order, then the entrance. Only the first
    // result counts; a later one (a second winner announcement) changes nothing and gives false.
    bool ShowResult(const WinScreenDetails& details, const std::vector<WinScreenOwnedStat>& stats, int duration);

protected:
    void OnDisable() override { StopAnimations(); }

private:
    void StopAnimations();

    bool _shown = false;
};
