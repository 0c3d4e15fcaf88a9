// The daily bonus on the main menu: after each sign-in whose answer reports a bonus day, a
// daily bonus panel with the days reached so far marked. Claiming it closes the panel and, when
// the bonus comes with an avatar, celebrates it and records it as unlocked; nothing is sent.
// A day past the last tile marks every tile; a day of 0 or less shows no panel.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/template.h"
#include "engine/core/weak.h"
#include "progression/daily_bonus/daily_bonus_view.h"
#include "protocol/responses.h"

class PlayerStatsManager final : public Tazmerin::Engine::Behaviour {
public:
    Tazmerin::Engine::Template<DailyBonusView> DailyBonusViewTemplate;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> DailyBonusContent;

    void OnLogin(const TazmerinServer::Common::Packets::Response::LoginResponse& data);

    // The panels made and not removed yet, oldest first.
    std::vector<DailyBonusView*> Panels() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static void Claim(const std::string& avatarName);

    Tazmerin::Engine::Subscription _loginHandler;
    std::vector<Tazmerin::Engine::Weak<DailyBonusView>> _panels;
    std::vector<Tazmerin::Engine::Subscription> _claimHandlers;
};
