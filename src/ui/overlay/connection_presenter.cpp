/*
 * Turns the session's start-up reports into what the player sees. The constructor ties each event
 * to a handler, and the subscriptions end with the presenter. The handlers keep no state: they
 * look up the overlay and the popup manager when a report arrives, because either may be absent.
 * Text for the loader goes through CanvasUtilities::Toggle, and popups with a button action go
 * through ShowPopup.
 */
#include "ui/overlay/connection_presenter.h"

#include <memory>

#include "engine/services/log.h"
#include "net/tazmerin_network_manager.h"
#include "session/localization/language.h"
#include "ui/overlay/canvas_utilities.h"
#include "ui/popups/message_popup.h"
#include "ui/popups/popup_manager.h"

ConnectionPresenter::ConnectionPresenter(ClientSession& session)
{
    _reports += session.OnStartupStep.Subscribe(&ShowStep);
    _reports += session.OnInformation.Subscribe([](const std::string& message) { PopupManager::Show(message); });
    _reports += session.OnMaintenance.Subscribe(&ShowMaintenance);
    _reports += session.OnVersionRejected.Subscribe(&ShowVersionError);
    _reports += session.OnServerKeyRefused.Subscribe(&ShowServerKeyRefused);
    _reports += session.OnTampered.Subscribe(&ShowTampered);
}

// A notification, not a popup: the scene is replaced by "Offline" at once, and the overlay's
// notification outlives the scene.
void ConnectionPresenter::ShowTampered()
{
    if (CanvasUtilities* overlay = CanvasUtilities::Instance()) {
        overlay->ShowNotification(Language::Get("CONNECTION_TAMPERED"), kTamperedNoticeSeconds);
    } else {
        Tazmerin::Engine::Log::Error("No overlay to show: " + Language::Get("CONNECTION_TAMPERED"));
    }
}

void ConnectionPresenter::ShowStep(const std::string& step) { CanvasUtilities::Toggle(true, step); }

void ConnectionPresenter::ShowMaintenance(bool informationShown)
{
    const std::string maintenance = Language::Get("SERVER_MAINTENANCE");
    // When the information message has already been shown, a second popup is left out and only the
    // loader carries the notice.
    if (!informationShown) {
        PopupManager::Show(maintenance);
    }
    // The overlay stays up: the client does not connect in this run.
    CanvasUtilities::Toggle(true, maintenance);
}

void ConnectionPresenter::ShowVersionError()
{
    const std::string text = Language::Get("VERSION_ERROR");
    auto popup = std::make_shared<MessagePopup>(text);
    // The manager is looked up when the button is pressed, not when the popup is made, so nothing
    // here depends on how long it lives.
    popup->OnSubmit = [] {
        if (const TazmerinNetworkManager* manager = TazmerinNetworkManager::Instance()) {
            manager->OpenStorePage();
        }
    };
    // The loader may be switched on together with the popup, because the overlay's Update hides it
    // while a popup is open and brings it back with this text afterwards.
    CanvasUtilities::Toggle(true, text);
    ShowPopup(popup);
}

// The popup comes alone: the loader would cover it. Once read, the loader says why the client
// stays where it is.
void ConnectionPresenter::ShowServerKeyRefused(const ServerKeyRefusal& refusal)
{
    // Without a file name the message names only the server; with one it also names the file, as
    // the second argument.
    const std::string text = refusal.KnownServersFile.empty()
                                 ? Language::Get("SERVER_KEY_MISMATCH", {refusal.Server})
                                 : Language::Get("SERVER_KEY_CHANGED", {refusal.Server, refusal.KnownServersFile});
    auto popup = std::make_shared<MessagePopup>(text);
    // Switches the loader back on after the line below has hidden it. The text is fetched on
    // submit, so it is in the language selected at that moment.
    popup->OnSubmit = [] { CanvasUtilities::Toggle(true, Language::Get("SERVER_KEY_REFUSED")); };
    CanvasUtilities::Toggle(false, "");
    ShowPopup(popup);
}

void ConnectionPresenter::ShowPopup(const std::shared_ptr<MessagePopup>& popup)
{
    if (PopupManager* popups = PopupManager::Instance()) {
        popups->Show(popup);
    } else {
        // The popup is not queued for a later scene, so the log is the only place its message
        // appears.
        Tazmerin::Engine::Log::Error("No popup manager in this scene to show: " + popup->Message());
    }
}
