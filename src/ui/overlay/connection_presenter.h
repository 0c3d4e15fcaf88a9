// Shows what the connection manager reports during start-up: each step as the loader text, the
// remote information message and the maintenance notice as message popups, and a rejected
// version as a popup whose button opens the store page. The overlay keeps one while it lives.
#pragma once

#include <string>

#include "engine/core/event.h"

class ConnectionPresenter {
public:
    // Subscribes to the manager's reports until destroyed.
    ConnectionPresenter();

private:
    static void ShowStep(const std::string& step);
    static void ShowMaintenance(bool informationShown);
    static void ShowVersionError();

    Tazmerin::Engine::SubscriptionSet _reports;
};
