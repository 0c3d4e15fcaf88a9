// This client's session for the whole run: the facts several screens share (SessionState: the
// current room, the local player id, the profile, the sign-in flags), the connection manager
// once it is up, the room event listener the screens talk through, and the reports of the
// connection manager. The program builds one (app/) and hands it to the scenes; while it lives
// it is the session in use, which the static names of the connection manager (Instance,
// EventListener, OnConnectedToServer, OnDisconnectedFromServer) and of the session state are
// views onto. Main thread only, but for the two connection events (safe from any thread).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/event.h"
#include "net/concurrent_event.h"
#include "net/connection_reports.h"
#include "session/session_state.h"

class NetworkRoomEventListener;
class TazmerinNetworkManager;

class ClientSession {
public:
    // A new session, in use until it is destroyed (the one in use before comes back then).
    ClientSession();
    ~ClientSession();
    ClientSession(const ClientSession&) = delete;
    ClientSession& operator=(const ClientSession&) = delete;

    // The session in use; when the program built none (a test of a single screen, say), the
    // run's own, which shares the run's session state.
    static ClientSession& Current();

    SessionState& State() const { return _ownState ? *_ownState : SessionState::Current(); }

    // The live connection manager, or null. The first manager to wake attaches itself; a later
    // one is refused (it removes itself, as the first one keeps running).
    TazmerinNetworkManager* NetworkManager() const { return _networkManager; }
    bool Attach(TazmerinNetworkManager& manager);
    void Detach(const TazmerinNetworkManager& manager);

    // Where every screen sends room and match requests and hears the server's events: the
    // listener put in with UseEventListener (a test's or a showcase's), else the connection
    // manager's; null while neither exists (before the connection started).
    NetworkRoomEventListener* EventListener() const;
    void UseEventListener(NetworkRoomEventListener* listener) { _listener = listener; }

    // The transport reported the connection established (after the key was accepted).
    ConcurrentEvent<const ServerPeer&> OnConnectedToServer;
    // The connection was lost or could not be made, for any reason but a rejected connection
    // key or a refused server key.
    ConcurrentEvent<> OnDisconnectedFromServer;
    // Start-up reports, raised on the main thread in the order they happen.
    // A start-up step was reached; the text names it ("Services...").
    Tazmerin::Engine::Event<const std::string&> OnStartupStep;
    // The remote configuration asks to show this information message.
    Tazmerin::Engine::Event<const std::string&> OnInformation;
    // The server is under maintenance and the client does not connect in this run; the flag
    // tells whether an information message was reported just before.
    Tazmerin::Engine::Event<bool> OnMaintenance;
    // The server refused this client's connection key: the client is outdated.
    Tazmerin::Engine::Event<> OnVersionRejected;
    // The server did not present the key configured or remembered for it, so the client
    // refused it; it does not connect again in this run.
    Tazmerin::Engine::Event<const ServerKeyRefusal&> OnServerKeyRefused;
    // A message on the connection failed authentication (forged, altered or replayed on the
    // way), so the connection was ended; raised before OnDisconnectedFromServer.
    Tazmerin::Engine::Event<> OnTampered;

    // Back to a new session: the state, no subscriber on any event, no listener put in. The
    // attached manager stays (it belongs to its scene).
    void Reset();

private:
    struct RunDefault {};
    explicit ClientSession(RunDefault);

    std::unique_ptr<SessionState> _ownState;
    std::optional<SessionState::InUse> _stateInUse;
    ClientSession* _previous = nullptr;
    bool _registered = false;
    TazmerinNetworkManager* _networkManager = nullptr;
    NetworkRoomEventListener* _listener = nullptr;
};

// A static name for one event of the session in use, read like the event itself:
// `TazmerinNetworkManager::OnConnectedToServer.Subscribe(...)`.
template <auto Member>
class SessionEvent {
public:
    SessionEvent() = default;
    SessionEvent(const SessionEvent&) = delete;
    SessionEvent& operator=(const SessionEvent&) = delete;

    auto& Get() const { return ClientSession::Current().*Member; }
    template <class Handler>
    Tazmerin::Engine::Subscription Subscribe(Handler&& handler) const
    {
        return Get().Subscribe(std::forward<Handler>(handler));
    }
    template <class... Args>
    void Raise(Args&&... args) const
    {
        Get().Raise(std::forward<Args>(args)...);
    }
};
