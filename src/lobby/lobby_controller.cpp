/*
 * Keeps the waiting room screen in step with MatchmakingService::CurrentRoom, the shared record
 * its methods look up when they run. OnEnable draws the seats from that room, then subscribes to
 * the controls and to the listener's events; OnDisable drops both sets of subscriptions and
 * removes the seats, so the next enable builds them afresh. Requests go out through the listener,
 * and its events come back into the seat, host and settings handlers. Seats and placeholders share
 * one container, whose order the seat methods maintain.
 */
#include "lobby/lobby_controller.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/application.h"
#include "engine/core/input.h"
#include "engine/core/node.h"
#include "engine/core/scene_manager.h"
#include "engine/services/clipboard.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_context.h"
#include "lobby/chat_controller.h"
#include "lobby/lobby_manager.h"
#include "lobby/lobby_player_profile_controller.h"
#include "lobby/lobby_player_view.h"
#include "session/matchmaking_service.h"
#include "net/network_room_event_listener.h"
#include "session/user_data.h"
#include "session/game_setup.h"
#include "session/localization/language.h"
#include "ui/popups/popup_manager.h"
#include "ui/popups/question_popup.h"

namespace Engine = Tazmerin::Engine;
using Tovik::Tazmerin::Session::GameSetup;

namespace {

// Without a popup manager instance the popup is dropped, so its OnSubmit never runs and the action
// it was to confirm does not happen.
void ShowPopup(std::shared_ptr<IPopup> popup)
{
    if (PopupManager* popups = PopupManager::Instance()) {
        popups->Show(std::move(popup));
    }
}

// Takes a node out of the layout at once and destroys it at the end of the frame.
void Remove(const Engine::Component& owner, Engine::Node& node)
{
    node.SetActive(false);
    owner.Destroy(node);
}

} // namespace

// False without a room, so a caller may ask before it has checked that there is one.
bool LobbyController::IsLocalHost() const
{
    const std::shared_ptr<Lobby> room = MatchmakingService::CurrentRoom;
    return room != nullptr && room->HostId == GameSetup::LocalPlayerId;
}

// Null both for an id that has no entry and for an entry whose view is gone; AddSeat treats the
// two alike and makes a new view, which then replaces the stale entry.
LobbyPlayerView* LobbyController::Seat(int playerId) const
{
    const auto found = _lobbyPlayerViews.find(playerId);
    return found != _lobbyPlayerViews.end() ? found->second.Get() : nullptr;
}

void LobbyController::OnEnable()
{
    const std::shared_ptr<Lobby> room = MatchmakingService::CurrentRoom;
    if (room == nullptr) {
        // Only a scene loaded on its own (a check, a tool) has no room: eight empty places.
        ShowHostControls(false);
        RebuildPlaceholders();
        return;
    }
    ShowHostControls(IsLocalHost());
    if (Engine::Toggle* lock = RoomLockToggle.Get()) {
        lock->SetIsOnWithoutNotify(room->IsPrivate);
    }
    if (Engine::Text* code = LobbyCodeText.Get()) {
        code->SetText(room->Code);
    }
    for (const auto& player : room->Players) {
        if (player != nullptr) {
            AddSeat(*player);
        }
    }
    // Runs once after the loop, because AddSeat leaves the placeholders alone; with three players
    // seated it adds five.
    RebuildPlaceholders();

    if (Engine::Button* settings = LobbySettingsButton.Get()) {
        _controls += settings->OnClick.Subscribe([this] { OpenSettings(); });
    }
    if (Engine::Button* start = StartGameButton.Get()) {
        _controls += start->OnClick.Subscribe([this] { StartGame(); });
    }
    if (Engine::Toggle* lock = RoomLockToggle.Get()) {
        _controls += lock->OnValueChanged.Subscribe([this](bool on) { OnLockChanged(on); });
    }
    if (Engine::Button* code = LobbyCodeButton.Get()) {
        _controls += code->OnClick.Subscribe([this] { CopyCode(); });
    }
    if (Engine::Button* back = BackButton.Get()) {
        _controls += back->OnClick.Subscribe([this] { Back(); });
    }

    if (NetworkRoomEventListener* listener = _listener) {
        _subscriptions += listener->OnPlayerLeave.Subscribe([this](int id) { RemoveSeat(id); });
        _subscriptions += listener->OnPlayerJoinRoom.Subscribe([this](const auto& player) {
            if (player != nullptr) {
                AddSeat(*player);
                RebuildPlaceholders();
            }
        });
        _subscriptions += listener->OnHostChanged.Subscribe([this](int id) { OnHostChanged(id); });
        _subscriptions += listener->OnRoomSettingsChange.Subscribe([this] { RefreshSettings(); });
        // Only the avatar is taken from an update, and an update for a player without a seat is
        // ignored.
        _subscriptions += listener->OnPlayerUpdate.Subscribe([this](const auto& player) {
            if (LobbyPlayerView* seat = player != nullptr ? Seat(player->Id) : nullptr) {
                seat->SetAvatar(player->AvatarId);
            }
        });
        _subscriptions += listener->OnGameStart.Subscribe([this] { OnGameStart(); });
        // The end of a match can change who counts as still playing, so besides clearing the
        // seats' status the host controls are worked out again; this is where the start button can
        // replace the waiting line.
        _subscriptions += listener->OnMatchWinner.Subscribe([this](const auto&) {
            for (const auto& [id, seat] : _lobbyPlayerViews) {
                if (LobbyPlayerView* view = seat.Get()) {
                    view->ClearGameStatus();
                }
            }
            ShowHostControls(IsLocalHost());
        });
    }
    RefreshSettings();
    // The server's start came before this screen was up to hear it (in the poll that brought
    // the join, say): the match loads now.
    if (room->MatchStarting) {
        OnGameStart();
    }
}

void LobbyController::OnDisable()
{
    // The subscriptions go first, so no event can reach a handler while the seats are being taken
    // down.
    _subscriptions.Clear();
    _controls.Clear();
    for (auto& [id, seat] : _lobbyPlayerViews) {
        if (LobbyPlayerView* view = seat.Get()) {
            Remove(*this, view->GetNode());
        }
    }
    _lobbyPlayerViews.clear();
    for (auto& empty : _emptyViews) {
        if (Engine::Node* node = empty.Get()) {
            Remove(*this, *node);
        }
    }
    _emptyViews.clear();
    // Reset here as well, so a copy sequence that did not reach its end cannot leave CopyCode
    // refusing clicks after the next enable.
    _copying = false;
}

void LobbyController::ShowHostControls(bool host)
{
    // A host back in the room while the others still play cannot start one: the waiting line
    // takes the start button's place (they share it) until the match ends.
    const bool othersPlaying = OthersInMatch();
    if (Engine::Button* start = StartGameButton.Get()) {
        start->GetNode().SetActive(host && !othersPlaying);
    }
    if (Engine::Button* settings = LobbySettingsButton.Get()) {
        settings->GetNode().SetActive(host);
    }
    if (Engine::Toggle* lock = RoomLockToggle.Get()) {
        lock->SetInteractable(host);
    }
    if (Engine::Node* waiting = WaitingLabel.Get()) {
        // The exact opposite of the start button's condition, so one of the two shows and never
        // both. A host with nobody else playing sees the button; a host with others playing, or
        // any other player, sees the line.
        waiting->SetActive(!host || othersPlaying);
        if (Engine::Text* text = waiting->GetComponent<Engine::Text>()) {
            text->SetText(WaitingText(othersPlaying));
        }
    }
}

// The local player is left out, so their own GameLoaded flag cannot hide the start button from
// them. Without a room nobody counts as playing.
bool LobbyController::OthersInMatch() const
{
    const std::shared_ptr<Lobby> room = MatchmakingService::CurrentRoom;
    return room != nullptr && std::any_of(room->Players.begin(), room->Players.end(), [](const auto& player) {
               return player != nullptr && player->Id != GameSetup::LocalPlayerId && player->GameLoaded;
           });
}

// While the others play, the waiting line says why this player is not playing: back in the room
// after losing the connection mid-match, or come in while the match was on.
std::string LobbyController::WaitingText(bool othersPlaying)
{
    if (!othersPlaying) {
        return Language::Get("ROOM_WAITING_FOR_HOST");
    }
    const std::shared_ptr<Lobby> room = MatchmakingService::CurrentRoom;
    // The room counts as the one dropped out of when its code equals the remembered match's code.
    // An empty code is ruled out first, because two empty codes would also compare equal.
    const bool droppedOut = room != nullptr && !room->Code.empty() && room->Code == MatchmakingService::MatchRoomCode;
    return Language::Get(droppedOut ? "ROOM_DROPPED_OUT" : "ROOM_MATCH_RUNNING");
}

void LobbyController::AddSeat(const TazmerinServer::Common::Player& player)
{
    if (Seat(player.Id) != nullptr) {
        // One seat per player: a second join of the same id refreshes the seat it has.
        Seat(player.Id)->InitializeView(player);
        return;
    }
    // When no view can be made, nothing is stored, so the player's place is still counted as empty
    // by RebuildPlaceholders.
    LobbyPlayerView* seat = PlayerView.Instantiate();
    if (seat == nullptr) {
        return;
    }
    seat->InitializeView(player);
    // Held with the control subscriptions, so it lasts until OnDisable even if the seat is removed
    // earlier.
    _controls += seat->OnClicked.Subscribe([this](int id) { ShowProfile(id); });
    // Stored before the sibling index is worked out, because that index counts the new seat: the
    // third player gives a size of 3 and so index 2, right behind the first two.
    _lobbyPlayerViews[player.Id] = seat;
    // Seats stay before the placeholders, in the order they came.
    seat->GetNode().SetSiblingIndex(static_cast<int>(_lobbyPlayerViews.size()) - 1);
}

void LobbyController::RemoveSeat(int playerId)
{
    const auto found = _lobbyPlayerViews.find(playerId);
    if (found == _lobbyPlayerViews.end()) {
        return;
    }
    if (LobbyPlayerView* seat = found->second.Get()) {
        Remove(*this, seat->GetNode());
    }
    // Erased before the rebuild, which counts the map: going from four seats to three must give
    // five placeholders, not four. The entry goes even when its view is already gone.
    _lobbyPlayerViews.erase(found);
    RebuildPlaceholders();
}

// Throws the old placeholders away and fills up from the number of seats to kSeats, so it can be
// called after any change of the seats without tracking what was there. With eight or more seats
// the loop adds none.
void LobbyController::RebuildPlaceholders()
{
    for (auto& empty : _emptyViews) {
        if (Engine::Node* node = empty.Get()) {
            Remove(*this, *node);
        }
    }
    _emptyViews.clear();
    // The placeholders go into the seats' own container, appended after them; the sibling index
    // set in AddSeat relies on both kinds being siblings.
    Engine::Node* container = PlayerView.Container.Get();
    if (container == nullptr || !EmptyPlayerView) {
        return;
    }
    for (int i = static_cast<int>(_lobbyPlayerViews.size()); i < kSeats; ++i) {
        if (Engine::Node* empty = EmptyPlayerView.Instantiate(*container)) {
            _emptyViews.emplace_back(empty);
        }
    }
}

void LobbyController::OnHostChanged(int newHostId)
{
    for (const auto& [id, seat] : _lobbyPlayerViews) {
        if (LobbyPlayerView* view = seat.Get()) {
            // The old host's marker goes too: a room has one host.
            view->SetHostMarker(id == newHostId);
        }
    }
    // Uses the id from the event instead of IsLocalHost, so the result does not depend on whether
    // the room's HostId has been updated yet.
    const bool host = newHostId == GameSetup::LocalPlayerId;
    ShowHostControls(host);
    if (!host) {
        return;
    }
    for (const auto& [id, seat] : _lobbyPlayerViews) {
        if (LobbyPlayerView* view = seat.Get(); view != nullptr && id != GameSetup::LocalPlayerId) {
            view->SetKickButtonVisible(id);
        }
    }
}

void LobbyController::RefreshSettings()
{
    const std::shared_ptr<Lobby> room = MatchmakingService::CurrentRoom;
    if (room == nullptr) {
        return;
    }
    // The mode is forced to 0 in the shared room itself, not just on screen, so the title below,
    // and later the settings popup and StartGame's mode check, see 0 too.
    if (room->GameType == 1) {
        room->Mode = 0;
    }
    if (Engine::Text* language = LobbyLanguage.Get()) {
        language->SetText(LobbyManager::GetLanguageName(room->Language));
    }
    if (Engine::Text* mode = LobbyMode.Get()) {
        mode->SetText(LobbyManager::GetLobbyModeTitle(room->GameType, room->Mode));
    }
    if (Engine::Text* speed = LobbySped.Get()) {
        speed->SetText(LobbyManager::GetSpeedName(room->Speed));
    }
    if (Engine::Toggle* lock = RoomLockToggle.Get()) {
        // Set without notifying, since a raised OnValueChanged would run OnLockChanged and send
        // the server's own setting back as if the host had just changed it.
        lock->SetIsOnWithoutNotify(room->IsPrivate);
    }
}

void LobbyController::OpenSettings()
{
    const std::shared_ptr<Lobby> room = MatchmakingService::CurrentRoom;
    if (room == nullptr) {
        return;
    }
    auto popup = std::make_shared<LobbySettingsPopup>(room->Language, room->Mode, room->Speed);
    // The popup may still be open when this controller is gone; through the weak reference a late
    // submit then does nothing instead of reaching a destroyed object.
    Engine::Weak<LobbyController> self(this);
    popup->OnSubmit = [self](const LobbySettingChanges& changes) {
        if (LobbyController* controller = self.Get()) {
            controller->ApplySettings(changes);
        }
    };
    ShowPopup(std::move(popup));
}

void LobbyController::ApplySettings(const LobbySettingChanges& changes)
{
    // The choices are stored as the user's own before any check, so they are kept even when the
    // room is gone or nothing differs from it.
    UserData::SetGameLanguage(changes.Language);
    UserData::SetGameMode(changes.GameMode);
    UserData::SetGameSpeed(changes.Speed);
    const std::shared_ptr<Lobby> room = MatchmakingService::CurrentRoom;
    if (room == nullptr) {
        return;
    }
    if (changes.GameMode == room->Mode && changes.Language == room->Language && changes.Speed == room->Speed) {
        return;
    }
    if (_listener != nullptr) {
        _listener->UpdateLobbySettings(changes.Language, changes.GameMode, changes.Speed, changes.IsPrivate);
    }
    // The local room is changed without waiting for an answer, so RefreshSettings shows the new
    // choice at once.
    room->Language = changes.Language;
    room->Mode = changes.GameMode;
    room->Speed = changes.Speed;
    room->IsPrivate = changes.IsPrivate;
    RefreshSettings();
}

void LobbyController::OnLockChanged(bool isPrivate)
{
    const std::shared_ptr<Lobby> room = MatchmakingService::CurrentRoom;
    Engine::Toggle* lock = RoomLockToggle.Get();
    if (!IsLocalHost() || room == nullptr || lock == nullptr) {
        return;
    }
    if (_listener != nullptr) {
        // The request carries all the settings together, so the room's current language, mode and
        // speed are sent along unchanged with the new lock state.
        _listener->UpdateLobbySettings(room->Language, room->Mode, room->Speed, isPrivate);
    }
    lock->SetIsOnWithoutNotify(isPrivate);
    StartCoroutine(LockToggleFor(kLockSeconds));
}

// Keeps the toggle out of use for the given time after a change, 1.2 seconds from OnLockChanged,
// which spaces out the requests a host can cause by clicking it. The toggle is fetched again after
// the wait because it may have gone in the meantime.
Engine::Coroutine LobbyController::LockToggleFor(float seconds)
{
    if (Engine::Toggle* lock = RoomLockToggle.Get()) {
        lock->SetInteractable(false);
    }
    co_await Engine::WaitForSecondsRealtime{seconds};
    if (Engine::Toggle* lock = RoomLockToggle.Get()) {
        // Interactive again only for a player who is still the host.
        lock->SetInteractable(IsLocalHost());
    }
}

// Mode 3 ends in a notice and nothing is sent. Otherwise two or more players start at once, while
// a host alone is asked first and the request goes out only on submit.
void LobbyController::StartGame()
{
    const std::shared_ptr<Lobby> room = MatchmakingService::CurrentRoom;
    NetworkRoomEventListener* listener = _listener;
    if (room == nullptr || listener == nullptr) {
        return;
    }
    if (room->Mode == 3) {
        PopupManager::Show(kModeNotAvailable);
        return;
    }
    if (room->Players.size() > 1) {
        listener->StartGame();
        return;
    }
    auto question = std::make_shared<QuestionPopup>(Language::Get("RECOMMENDED_USER_COUNT"));
    // Captures the listener and not this controller, so the answer works without the screen; the
    // listener has to outlive the popup.
    question->OnSubmit = [listener] { listener->StartGame(); };
    ShowPopup(std::move(question));
}

void LobbyController::OnGameStart()
{
    const std::shared_ptr<Lobby> room = MatchmakingService::CurrentRoom;
    if (room != nullptr) {
        // Cleared before loading, so that coming back to this screen in the same room does not
        // make OnEnable load the match again.
        room->MatchStarting = false;
    }
    NetworkRoomEventListener* listener = _listener;
    // The callback runs once the new scene is loaded, when this controller may no longer exist, so
    // it holds the listener and the room themselves and never touches this. Holding the room also
    // lets it compare with CurrentRoom and skip a room that has since been left.
    App().Scenes().LoadSceneAsync("Game", [listener, room] {
        if (listener == nullptr) {
            return;
        }
        listener->SendLoadingCompletedRequest();
        // The server waits for slow loaders only so long: a match that began while this screen
        // was loading is begun here from its start as it arrived.
        if (room != nullptr && room == MatchmakingService::CurrentRoom && room->MatchStart) {
            // Copied out first, so a handler that changes the room's MatchStart during the event
            // cannot alter the value being passed around.
            const auto start = *room->MatchStart;
            listener->OnStartCountdown.Raise(start);
        }
    });
}

void LobbyController::CopyCode()
{
    // During a sequence the label shows the copied notice instead of the code, so a second run
    // would put that notice on the clipboard and later restore it as the code.
    if (_copying) {
        return;
    }
    StartCoroutine(CopyCodeSequence());
}

Engine::Coroutine LobbyController::CopyCodeSequence()
{
    Engine::Text* label = LobbyCodeText.Get();
    if (label == nullptr) {
        co_return;
    }
    // Set only after the label is known to exist; the early exit above would otherwise leave the
    // flag on and block later copies.
    _copying = true;
    // The code is kept in the coroutine through the 2 second wait, as the label's text is about to
    // be overwritten and is restored from here.
    const std::string code = label->GetText();
    if (Engine::Clipboard* clipboard = Engine::UiContext::Of(App()).GetClipboard()) {
        clipboard->SetText(code);
    }
    label->SetText(Language::Get("ROOMCODE_COPIED"));
    if (Engine::Button* button = LobbyCodeButton.Get()) {
        button->SetInteractable(false);
    }
    co_await Engine::WaitForSeconds{kCopySeconds};
    if (Engine::Button* button = LobbyCodeButton.Get()) {
        button->SetInteractable(true);
    }
    if (Engine::Text* shown = LobbyCodeText.Get()) {
        shown->SetText(code);
    }
    _copying = false;
}

// Shared by the back button and Escape. An open chat uses up the first press, so leaving takes a
// second one and then a confirmed question.
void LobbyController::Back()
{
    if (Tovik::Tazmerin::Chat::ChatController* chat = Chat.Get(); chat != nullptr && chat->IsOpen()) {
        chat->Toggle();
        return;
    }
    auto question = std::make_shared<QuestionPopup>(Language::Get("GAME_LEAVE_WARNING"));
    question->OnSubmit = [] { LobbyManager::LeaveLobby(); };
    ShowPopup(std::move(question));
}

void LobbyController::ShowProfile(int playerId)
{
    const std::shared_ptr<Lobby> room = MatchmakingService::CurrentRoom;
    // Looked up in the room at the time of the click, so the card shows the current record, and a
    // player who has left meanwhile gets no card.
    const auto player = room != nullptr ? room->GetPlayer(playerId) : nullptr;
    if (player == nullptr) {
        return;
    }
    LobbyPlayerProfileController* card = ProfileTemplate.Instantiate();
    if (card == nullptr) {
        return;
    }
    NetworkRoomEventListener* listener = _listener;
    // The gift handler needs only the listener, so it captures that and not the controller; the
    // subscription stays in the set until OnDisable.
    _controls += card->OnSendGift.Subscribe([listener](int id) {
        if (listener != nullptr) {
            listener->GiftPlayer(id);
        }
    });
    card->Show(*player);
}

void LobbyController::Update()
{
    // While a popup is active Escape is left to it; otherwise one press could also stack a leave
    // question on top.
    if (!PopupManager::Active() && App().Input().KeyDown(Engine::Key::Escape)) {
        Back();
    }
}
