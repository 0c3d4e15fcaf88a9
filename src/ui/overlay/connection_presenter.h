// Shows what the connection manager reports during start-up: each step as the loader text, the
// remote information message and the maintenance notice as message popups, a rejected version
// as a popup whose button opens the store page, and a refused server key as a popup that says
// what happened and what to do, and a connection ended for tampering as a notification. The
// overlay keeps one while it lives.
#pragma once

#include <memory>
#include <string>

#include "engine/core/event.h"

class ClientSession;
class MessagePopup;
struct ServerKeyRefusal;

class ConnectionPresenter {
public:
    static constexpr int kTamperedNoticeSeconds = 5;

    // Subscribes to the connection manager's reports on `session` until destroyed.
    explicit ConnectionPresenter(ClientSession& session);

private:
    static void ShowStep(const std::string& step);
    static void ShowMaintenance(bool informationShown);
    static void ShowVersionError();
    static void ShowServerKeyRefused(const ServerKeyRefusal& refusal);
    static void ShowTampered();
    // Shows `popup` in the active scene, or logs its text when the scene has no popups.
    static void ShowPopup(const std::shared_ptr<MessagePopup>& popup);

    Tazmerin::Engine::SubscriptionSet _reports;
};
