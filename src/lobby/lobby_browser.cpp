/*
 * Drives a polled list of rooms. Open starts it with a request and a subscription to the answers,
 * Update repeats the request once _nextRefreshTime has passed, and OnLobbyQuery rebuilds the rows
 * from the answer. Close drops the subscription and the rows. The _closed flag gates both polling
 * and answers, while Show and Hide add the panel's visibility on top.
 */
#include "lobby/lobby_browser.h"

#include <vector>

#include "engine/core/application.h"
#include "engine/core/input.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "lobby/lobby_view.h"
#include "session/matchmaking_service.h"
#include "net/network_room_event_listener.h"
#include "ui/popups/popup_manager.h"

namespace Engine = Tazmerin::Engine;
namespace Response = TazmerinServer::Common::Packets::Response;

void LobbyBrowser::Awake()
{
    if (Engine::Button* close = CloseButton.Get()) {
        _closeClick = close->OnClick.Subscribe([this] { Hide(); });
    }
    if (Engine::Button* open = OpenButton.Get()) {
        _openClick = open->OnClick.Subscribe([this] { Show(); });
    }
}

void LobbyBrowser::Show()
{
    if (Engine::Node* panel = Panel.Get()) {
        panel->SetActive(true);
    }
    Open();
}

void LobbyBrowser::Hide()
{
    if (Engine::Node* panel = Panel.Get()) {
        panel->SetActive(false);
    }
    Close();
}

void LobbyBrowser::Open()
{
    _closed = false;
    Fetch();
    if (_listener != nullptr) {
        _query = _listener->OnLobbyQuery.Subscribe([this](const Response::LobbiesQueryResponse& response) { OnLobbyQuery(response); });
    }
    ClearRows();
}

void LobbyBrowser::Close()
{
    _closed = true;
    _query = {};
    ClearRows();
}

// Covers being disabled while still open; after Hide the flag is already set and there is nothing
// left to undo.
void LobbyBrowser::OnDisable()
{
    if (!_closed) {
        Close();
    }
}

void LobbyBrowser::Fetch()
{
    // Set before the room check, so the timer also moves on when no request goes out: at 10.0
    // seconds with a rate of 2.0 the next try comes at 12.0.
    _nextRefreshTime = App().Time().ElapsedTime() + LobbyRefreshRate;
    if (MatchmakingService::CurrentRoom != nullptr) {
        return;
    }
    if (_listener != nullptr) {
        _listener->RequestLobbyQuery();
    }
}

void LobbyBrowser::ClearRows()
{
    if (Engine::Node* container = LobbyViewTemplate.Container.Get()) {
        // The child pointers are copied first, so the loop that deactivates and destroys does not
        // walk a list it may be changing.
        std::vector<Engine::Node*> children;
        for (Engine::Node& child : container->Children()) {
            children.push_back(&child);
        }
        for (Engine::Node* child : children) {
            child->SetActive(false);
            Destroy(*child);
        }
    }
    _currentLobbySpawns.clear();
}

void LobbyBrowser::OnLobbyQuery(const Response::LobbiesQueryResponse& response)
{
    if (_closed) {
        return;
    }
    ClearRows();
    for (const auto& room : response.Lobbies) {
        if (LobbyView* row = LobbyViewTemplate.Instantiate()) {
            row->UpdateDetails(room);
            _currentLobbySpawns.emplace_back(row);
        }
    }
    if (Engine::Node* notice = NoLobbiesText.Get()) {
        notice->SetActive(response.Lobbies.empty());
    }
}

void LobbyBrowser::Update()
{
    if (_closed) {
        return;
    }
    if (!PopupManager::Active() && App().Input().KeyDown(Engine::Key::Escape)) {
        Hide();
        return;
    }
    if (App().Time().ElapsedTime() >= _nextRefreshTime) {
        Fetch();
    }
}
