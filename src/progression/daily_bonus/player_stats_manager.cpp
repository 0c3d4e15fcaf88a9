/*
 * Turns a login answer into a daily bonus panel. While enabled, the manager listens for logins; a
 * positive claim day builds a panel, subscribes to its claim and marks its tiles. The panels are
 * held weakly and remove themselves, so the list is filtered when read.
 */
#include "progression/daily_bonus/player_stats_manager.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/services/log.h"
#include "progression/avatars/avatar_unlock.h"
#include "session/event_bus.h"

using namespace Tazmerin::Engine;
namespace Responses = TazmerinServer::Common::Packets::Response;

void PlayerStatsManager::OnEnable()
{
    _loginHandler = EventBus::OnLogin.Subscribe([this](const Responses::LoginResponse& data) { OnLogin(data); });
}

void PlayerStatsManager::OnDisable() { _loginHandler = {}; }

void PlayerStatsManager::OnLogin(const Responses::LoginResponse& data)
{
    if (data.ClaimDay <= 0) {
        return;
    }
    Node* content = DailyBonusContent.Get();
    DailyBonusView* panel = content != nullptr && DailyBonusViewTemplate ? DailyBonusViewTemplate.Instantiate(*content) : nullptr;
    if (panel == nullptr) {
        Log::Error("The daily bonus has no panel or no place to show it");
        return;
    }
    // The avatar name is copied into the handler, because the claim comes long after this call has
    // returned.
    _claimHandlers.push_back(panel->OnClaimed.Subscribe([avatar = data.UnlockAvatar] { Claim(avatar); }));
    const auto day = static_cast<std::size_t>(data.ClaimDay);
    if (day > panel->Days.size()) {
        Log::Info("Daily bonus day " + std::to_string(day) + " is past the last tile; every tile is marked");
    }
    // Day 3 marks tiles 0, 1 and 2; day 9 with seven tiles marks 0 to 6.
    for (std::size_t d = 0; d < std::min(day, panel->Days.size()); ++d) {
        panel->MarkReached(d);
    }
    _panels.emplace_back(panel);
}

void PlayerStatsManager::Claim(const std::string& avatarName)
{
    // An empty name means the bonus has no avatar.
    if (!avatarName.empty()) {
        AvatarUnlock::Celebrate(avatarName);
        AvatarUnlock::Record(avatarName);
    }
}

std::vector<DailyBonusView*> PlayerStatsManager::Panels() const
{
    std::vector<DailyBonusView*> panels;
    for (const auto& panel : _panels) {
        if (DailyBonusView* alive = panel.Get()) {
            panels.push_back(alive);
        }
    }
    return panels;
}
