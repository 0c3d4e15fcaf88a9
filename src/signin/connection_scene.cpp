#include "signin/connection_scene.h"

#include <memory>

#include "engine/core/application.h"
#include "net/tazmerin_network_manager.h"
#include "session/localization/language.h"
#include "session/user_data.h"
#include "signin/game_setup.h"
#include "ui/overlay/canvas_utilities.h"
#include "ui/popups/popup_manager.h"
#include "ui/popups/question_popup.h"

namespace Tovik::Tazmerin {

using namespace ::Tazmerin::Engine;

void ConnectionSceneController::OnEnable()
{
    _connected = TazmerinNetworkManager::OnConnectedToServer.Subscribe([this](const ServerPeer& peer) { OnConnected(peer); });
    _disconnected = TazmerinNetworkManager::OnDisconnectedFromServer.Subscribe([this] { OnDisconnected(); });
}

void ConnectionSceneController::OnDisable()
{
    _connected = {};
    _disconnected = {};
}

void ConnectionSceneController::OnConnected(const ServerPeer&)
{
    if (_wait) {
        StopCoroutine(_wait);
    }
    _wait = StartCoroutine(WaitForIdentity());
}

Coroutine ConnectionSceneController::WaitForIdentity()
{
    CanvasUtilities::Toggle(true, "ID...");
    _deadline = App().Time().TimeSinceSceneLoad() + kIdentityTimeoutSeconds;
    bool timeoutShown = false;
    for (;;) {
        if (const std::int32_t id = CurrentPlayerId(); id != -1) {
            Initialization::GameSetup::LocalPlayerId = id;
            if (WelcomesUser() && UserData::LoggedIn) {
                if (CanvasUtilities* overlay = CanvasUtilities::Instance()) {
                    overlay->ShowNotification(Language::Get("USER_WELCOME", {UserData::User().UserName}), 2);
                }
            }
            CanvasUtilities::Toggle(false, "");
            LoadScene(App());
            co_return;
        }
        if (App().Time().TimeSinceSceneLoad() > _deadline && !timeoutShown) {
            timeoutShown = true;
            CanvasUtilities::Toggle(false, "");
            PopupManager::Show(TimeoutMessage());
            co_await NextFrame{};
        }
        co_await WaitForSeconds(kIdentityPollSeconds);
    }
}

std::int32_t ConnectionSceneController::CurrentPlayerId() const
{
    if (PlayerId) {
        return PlayerId();
    }
    const TazmerinNetworkManager* manager = TazmerinNetworkManager::Instance();
    return manager != nullptr ? manager->Id() : -1;
}

void ConnectionSceneController::ConnectAgain() const
{
    if (Reconnect) {
        Reconnect();
    } else if (TazmerinNetworkManager* manager = TazmerinNetworkManager::Instance()) {
        manager->Connect();
    }
}

void ConnectionSceneController::LoadScene(Application& app)
{
    CanvasUtilities::Toggle(true, Language::Get("SCENE_LOADING"));
    app.Scenes().LoadSceneAsync("Menu", [] { CanvasUtilities::Toggle(false, ""); });
}

void ConnectionSceneController::OnDisconnected()
{
    // The loader sits above every popup: left up, it would hide the question and take its clicks.
    CanvasUtilities::Toggle(false, "");
    auto question = std::make_shared<QuestionPopup>(RetryQuestion());
    Weak<ConnectionSceneController> self(this);
    question->OnSubmit = [self] {
        CanvasUtilities::Toggle(true, Language::Get("CONNECTING"));
        if (ConnectionSceneController* controller = self.Get()) {
            controller->ConnectAgain();
        }
    };
    Application& app = App();
    question->OnCancel = [&app] { app.Quit(kQuitExitCode); };
    if (PopupManager* popups = PopupManager::Instance()) {
        popups->Show(question);
    }
}

} // namespace Tovik::Tazmerin
