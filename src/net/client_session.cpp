/*
 * Keeps the sessions in use as a chain: a new one stores the one before it and takes its place,
 * and its end puts that one back. Sessions therefore have to end in the reverse order of their
 * start. With no session registered, a static fallback answers instead, and without a listener put
 * in, the manager's own is used.
 */
#include "net/client_session.h"

#include "net/tazmerin_network_manager.h"

namespace {

ClientSession* gInUse = nullptr;

} // namespace

ClientSession::ClientSession() : _ownState(std::make_unique<SessionState>()), _previous(gInUse), _registered(true)
{
    _stateInUse.emplace(*_ownState);
    gInUse = this;
}

ClientSession::ClientSession(RunDefault) {}

ClientSession::~ClientSession()
{
    if (_registered && gInUse == this) {
        gInUse = _previous;
    }
}

ClientSession& ClientSession::Current()
{
    if (gInUse != nullptr) {
        return *gInUse;
    }
    // Built on the first call that finds no session in use; its constructor leaves _registered
    // false, so it never becomes gInUse.
    static ClientSession runSession{RunDefault{}};
    return runSession;
}

bool ClientSession::Attach(TazmerinNetworkManager& manager)
{
    if (_networkManager != nullptr && _networkManager != &manager) {
        return false;
    }
    _networkManager = &manager;
    return true;
}

void ClientSession::Detach(const TazmerinNetworkManager& manager)
{
    if (_networkManager == &manager) {
        _networkManager = nullptr;
    }
}

NetworkRoomEventListener* ClientSession::EventListener() const
{
    if (_listener != nullptr) {
        return _listener;
    }
    return _networkManager != nullptr ? _networkManager->Listener() : nullptr;
}

void ClientSession::Reset()
{
    State().Reset();
    OnConnectedToServer.Clear();
    OnDisconnectedFromServer.Clear();
    OnStartupStep.Clear();
    OnInformation.Clear();
    OnMaintenance.Clear();
    OnVersionRejected.Clear();
    OnServerKeyRefused.Clear();
    OnTampered.Clear();
    _listener = nullptr;
}
