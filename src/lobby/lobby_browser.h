// The main menu's room browser: while open it asks for the room list every LobbyRefreshRate
// seconds (only while the client is in no room) and replaces its rows with each answer; an
// answer after closing is ignored. Escape closes it.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/template.h"
#include "engine/core/weak.h"
#include "protocol/responses.h"

class LobbyView;
class NetworkRoomEventListener;

namespace Tazmerin::Engine {
class Button;
class Node;
} // namespace Tazmerin::Engine

class LobbyBrowser final : public Tazmerin::Engine::Behaviour {
public:
    // `listener`: where the screen's requests go and the server's events come from; null when
    // the client has no connection (then nothing is sent and nothing heard).
    explicit LobbyBrowser(NetworkRoomEventListener* listener) : _listener(listener) {}

    Tazmerin::Engine::InstantiateTemplate<LobbyView> LobbyViewTemplate;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> NoLobbiesText;
    // The panel the browser shows in, hidden by Escape and the close control.
    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> Panel;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Button> CloseButton;
    // The menu's entry that shows the browser.
    Tazmerin::Engine::Weak<Tazmerin::Engine::Button> OpenButton;
    float LobbyRefreshRate = 2.0f;

    // Shows the panel and opens the browser.
    void Show();
    // Hides the panel and closes the browser.
    void Hide();
    void Open();
    void Close();
    bool IsClosed() const { return _closed; }
    std::size_t RowCount() const { return _currentLobbySpawns.size(); }

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    void Fetch();
    void ClearRows();
    void OnLobbyQuery(const TazmerinServer::Common::Packets::Response::LobbiesQueryResponse& response);

    NetworkRoomEventListener* const _listener;
    std::vector<Tazmerin::Engine::Weak<LobbyView>> _currentLobbySpawns;
    double _nextRefreshTime = 0.0;
    bool _closed = true;
    Tazmerin::Engine::Subscription _query;
    Tazmerin::Engine::Subscription _closeClick;
    Tazmerin::Engine::Subscription _openClick;
};
