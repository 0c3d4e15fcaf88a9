// What "Intro" and "Offline" share: while the screen is active they follow the connection
// manager's connect and disconnect events; on a connect they wait for the player id the server
// assigns, record it and load "Menu"; on a disconnect they ask whether to try again. A
// connection that has not come within the connect time-out (no network, no server) is asked
// about in the same way, so that "Connecting..." never spins without an end; declining asks
// once more before the program quits. While a question is up the controller keeps connecting in
// the background, waiting longer after each failed attempt, and a connection that comes closes
// the question: a network that came back needs no click. A server whose key was refused is not
// asked about: the connection manager reports it and connects no more.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/event.h"

struct ServerPeer;
class QuestionPopup;

namespace Tovik::Tazmerin {

class ConnectionSceneController : public ::Tazmerin::Engine::Behaviour {
public:
    static constexpr double kIdentityTimeoutSeconds = 10.0;
    static constexpr double kConnectTimeoutSeconds = 10.0;
    static constexpr double kIdentityPollSeconds = 0.05;
    static constexpr int kQuitExitCode = 4;
    // The background attempts while a question is up: the first after 1 s, each later one after
    // twice the wait before, at most 15 s; an attempt that has not ended after the connect
    // time-out counts as failed.
    static constexpr double kFirstRetrySeconds = 1.0;
    static constexpr double kLongestRetrySeconds = 15.0;

    // Where the player id and a new connection come from; unset, the connection manager's
    // Id and Connect (tests put their own in place).
    std::function<std::int32_t()> PlayerId;
    std::function<void()> Reconnect;

    // Starts the identity wait.
    void OnConnected(const ServerPeer& peer);
    // Asks whether to retry; declining quits with exit code 4.
    void OnDisconnected();
    // Shows the loader and loads "Menu", hiding the loader when it has loaded.
    static void LoadScene(::Tazmerin::Engine::Application& app);

protected:
    void OnEnable() override;
    void OnDisable() override;

    // The message shown once when no id came within the time-out.
    virtual std::string TimeoutMessage() const = 0;
    // The question asked when the connection dropped.
    virtual std::string RetryQuestion() const = 0;
    // The question asked when no connection came within the connect time-out: by default the
    // one asked when the connection dropped.
    virtual std::string UnreachableQuestion() const { return RetryQuestion(); }
    // Whether a signed-in user is welcomed once the id is known.
    virtual bool WelcomesUser() const = 0;

    // Asks the connection manager (or Reconnect) for a new connection.
    void ConnectAgain() const;

private:
    ::Tazmerin::Engine::Coroutine WaitForIdentity();
    ::Tazmerin::Engine::Coroutine WaitForConnection();
    ::Tazmerin::Engine::Coroutine RetryInBackground();
    void Ask(std::string question);
    void Show(const std::shared_ptr<::QuestionPopup>& question);
    void StartRetrying();
    void StopRetrying();
    // Closes the question that is up, if any, and ends the background attempts.
    void CloseQuestion();
    void AskToQuit(std::string retryQuestion);
    void StopWaiting();
    static bool ServerKeyRefused();
    std::int32_t CurrentPlayerId() const;

    ::Tazmerin::Engine::Subscription _connected;
    ::Tazmerin::Engine::Subscription _disconnected;
    ::Tazmerin::Engine::Subscription _keyRefused;
    ::Tazmerin::Engine::CoroutineHandle _wait;
    ::Tazmerin::Engine::CoroutineHandle _connectWait;
    ::Tazmerin::Engine::CoroutineHandle _retry;
    // The retry or quit question on screen while _asking.
    std::weak_ptr<::QuestionPopup> _question;
    bool _hasConnection = false;
    bool _asking = false;
    // A background attempt was started and has neither connected nor failed yet.
    bool _attemptRunning = false;
    // Which run of background attempts is the current one; a closed question ends its run.
    std::uint64_t _retryRound = 0;
    // The identity wait's deadline on the scene clock.
    double _deadline = 0.0;
};

} // namespace Tovik::Tazmerin
