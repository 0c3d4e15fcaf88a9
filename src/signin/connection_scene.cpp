#include "signin/connection_scene.h"

#include <algorithm>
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
    _keyRefused = ClientSession::Current().OnServerKeyRefused.Subscribe([this](const ServerKeyRefusal&) {
        StopWaiting();
        StopRetrying();
    });
    if (!_hasConnection && !ServerKeyRefused()) {
        _connectWait = StartCoroutine(WaitForConnection());
    }
}

void ConnectionSceneController::OnDisable()
{
    _connected = {};
    _disconnected = {};
    _keyRefused = {};
    StopWaiting();
    StopRetrying();
}

void ConnectionSceneController::StopWaiting()
{
    if (_connectWait) {
        StopCoroutine(_connectWait);
        _connectWait = {};
    }
}

// The connection manager reports a refused server key itself and connects no more in this run:
// asking whether to retry would only lead to the same refusal.
bool ConnectionSceneController::ServerKeyRefused()
{
    const TazmerinNetworkManager* manager = TazmerinNetworkManager::Instance();
    return manager != nullptr && manager->ServerKeyRefused();
}

// No connection within the time-out: nothing else would end the wait (an unreachable check page
// or server reports no disconnect), so the player is asked as after a dropped connection.
Coroutine ConnectionSceneController::WaitForConnection()
{
    co_await WaitForSeconds(kConnectTimeoutSeconds);
    _connectWait = {};
    if (!_hasConnection && !_asking && !ServerKeyRefused()) {
        CanvasUtilities::Toggle(false, "");
        Ask(UnreachableQuestion());
    }
}

void ConnectionSceneController::OnConnected(const ServerPeer&)
{
    _hasConnection = true;
    StopWaiting();
    CloseQuestion();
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
    if (_asking) {
        // A background attempt failed: the question is up already, and the next attempt waits.
        _attemptRunning = false;
        _hasConnection = false;
        return;
    }
    // The loader sits above every popup: left up, it would hide the question and take its clicks.
    CanvasUtilities::Toggle(false, "");
    StopWaiting();
    // A run that never had a connection lost none: it was never reached.
    Ask(_hasConnection ? RetryQuestion() : UnreachableQuestion());
    _hasConnection = false;
}

void ConnectionSceneController::Ask(std::string text)
{
    PopupManager* popups = PopupManager::Instance();
    if (popups == nullptr) {
        return;
    }
    auto question = std::make_shared<QuestionPopup>(text);
    Weak<ConnectionSceneController> self(this);
    question->OnSubmit = [self] {
        CanvasUtilities::Toggle(true, Language::Get("CONNECTING"));
        if (ConnectionSceneController* controller = self.Get()) {
            controller->_asking = false;
            controller->StopRetrying();
            controller->ConnectAgain();
            if (!controller->_hasConnection && !controller->_connectWait) {
                controller->_connectWait = controller->StartCoroutine(controller->WaitForConnection());
            }
        }
    };
    question->OnCancel = [self, text] {
        if (ConnectionSceneController* controller = self.Get()) {
            controller->AskToQuit(text);
        }
    };
    Show(question);
}

// Shows a question and keeps connecting behind it until it is answered or a connection comes.
void ConnectionSceneController::Show(const std::shared_ptr<QuestionPopup>& question)
{
    _asking = true;
    _question = question;
    PopupManager::Instance()->Show(question);
    StartRetrying();
}

void ConnectionSceneController::StartRetrying()
{
    if (!_retry && !ServerKeyRefused()) {
        _retry = StartCoroutine(RetryInBackground());
    }
}

void ConnectionSceneController::StopRetrying()
{
    if (_retry) {
        StopCoroutine(_retry);
        _retry = {};
    }
    _attemptRunning = false;
}

// Waits, connects, and waits twice as long before the next attempt; an attempt still running
// after the connect time-out (nothing reported its end) is replaced by the next. It ends by
// itself once the question is closed (a connection may come while it is connecting).
Coroutine ConnectionSceneController::RetryInBackground()
{
    const std::uint64_t round = ++_retryRound;
    double wait = kFirstRetrySeconds;
    while (round == _retryRound && _asking && !ServerKeyRefused()) {
        co_await WaitForSeconds(wait);
        const double attemptWaitFrom = App().Time().TimeSinceSceneLoad();
        while (_attemptRunning && App().Time().TimeSinceSceneLoad() - attemptWaitFrom < kConnectTimeoutSeconds) {
            co_await WaitForSeconds(kIdentityPollSeconds);
        }
        if (round != _retryRound || !_asking || ServerKeyRefused()) {
            break;
        }
        _attemptRunning = true;
        ConnectAgain();
        wait = std::min(wait * 2.0, kLongestRetrySeconds);
    }
    if (round == _retryRound) {
        _retry = {};
    }
}

// May run inside the background attempt's own Connect call, so the attempts are not stopped
// here: they end by themselves at their next step, and a later question starts anew.
void ConnectionSceneController::CloseQuestion()
{
    ++_retryRound;
    _retry = {};
    _attemptRunning = false;
    if (!_asking) {
        return;
    }
    _asking = false;
    const std::shared_ptr<QuestionPopup> question = _question.lock();
    _question.reset();
    if (PopupManager* popups = PopupManager::Instance(); question != nullptr && popups != nullptr) {
        popups->Hide(*question);
    }
}

// "No" to a retry ends the program only once the player said so a second time; otherwise the
// retry question comes back.
void ConnectionSceneController::AskToQuit(std::string retryQuestion)
{
    PopupManager* popups = PopupManager::Instance();
    if (popups == nullptr) {
        return;
    }
    auto question = std::make_shared<QuestionPopup>(Language::Get("QUIT_GAME_QUESTION"));
    Application& app = App();
    question->OnSubmit = [&app] { app.Quit(kQuitExitCode); };
    Weak<ConnectionSceneController> self(this);
    question->OnCancel = [self, retryQuestion] {
        if (ConnectionSceneController* controller = self.Get()) {
            controller->Ask(retryQuestion);
        }
    };
    Show(question);
}

} // namespace Tovik::Tazmerin
