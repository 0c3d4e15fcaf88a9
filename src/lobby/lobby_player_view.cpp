/*
 * Fills one seat from a player record and turns its clicks into events, popups and room requests.
 * InitializeView may run again on the same seat: it first drops the old handlers and hides the
 * optional controls, then turns on what fits the player and the current room. Avatar and kick
 * requests go through a popup to LobbyManager, so the seat itself changes no room data.
 */
#include "lobby/lobby_player_view.h"

#include <memory>
#include <string>

#include "engine/core/node.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "lobby/lobby_manager.h"
#include "session/matchmaking_service.h"
#include "progression/avatars/avatar_manager.h"
#include "progression/avatars/select_avatar_popup.h"
#include "session/game_setup.h"
#include "session/localization/language.h"
#include "ui/popups/popup_manager.h"
#include "ui/popups/question_popup.h"

namespace Engine = Tazmerin::Engine;
using Tovik::Tazmerin::Session::GameSetup;

namespace {

// False when there is no room, so no kick control appears then.
bool IsLocalHost()
{
    const std::shared_ptr<Lobby> room = MatchmakingService::CurrentRoom;
    return room != nullptr && room->HostId == GameSetup::LocalPlayerId;
}

// Without a popup manager the popup is simply released and nothing is shown.
void ShowPopup(std::shared_ptr<IPopup> popup)
{
    if (PopupManager* popups = PopupManager::Instance()) {
        popups->Show(std::move(popup));
    }
}

} // namespace

void LobbyPlayerView::Awake()
{
    if (Engine::Button* seat = SeatButton.Get()) {
        // Subscribed once for the seat's life. The handler reads `_id` at the click, so a later
        // InitializeView needs no new subscription.
        _seatClick = seat->OnClick.Subscribe([this] { OnClicked.Raise(_id); });
    }
}

void LobbyPlayerView::InitializeView(const TazmerinServer::Common::Player& player)
{
    _id = player.Id;
    // Ends handlers left from an earlier player; a kick click would otherwise still ask about the
    // old id.
    _kickClick = {};
    _editClick = {};
    // Both start hidden, so only the branch that applies below has to show one.
    for (Engine::Button* button : {KickButton.Get(), EditAvatar.Get()}) {
        if (button != nullptr) {
            button->GetNode().SetActive(false);
        }
    }
    const std::shared_ptr<Lobby> room = MatchmakingService::CurrentRoom;
    SetHostMarker(room != nullptr && room->HostId == player.Id);
    if (Engine::Text* status = GameStatusLabel.Get()) {
        status->SetText(player.GameLoaded ? Language::Get("IN_GAME") : std::string());
    }
    Engine::Image* background = Background.Get();
    if (player.Id == GameSetup::LocalPlayerId) {
        if (background != nullptr) {
            background->SetColor(kLocalTint);
        }
        if (Engine::Button* edit = EditAvatar.Get()) {
            edit->GetNode().SetActive(true);
            _editClick = edit->OnClick.Subscribe([] {
                auto popup = std::make_shared<SelectAvatarPopup>();
                // The 0 is a filler, as ChangeAvatar ignores its id. The callback captures nothing
                // of the seat, which may be gone when the choice is made.
                popup->OnSubmit = [](int index) { LobbyManager::ChangeAvatar(0, index); };
                ShowPopup(std::move(popup));
            });
        }
    } else {
        if (IsLocalHost()) {
            SetKickButtonVisible(player.Id);
        }
        if (background != nullptr) {
            // Alpha 0 makes the tint invisible, which also undoes kLocalTint when the seat showed
            // the local player before.
            background->SetColor(Engine::Color{1, 1, 1, 0});
        }
    }
    if (Engine::Text* name = NameLabel.Get()) {
        name->SetText(player.UserName);
    }
    if (Engine::Text* level = StatusLabel.Get()) {
        level->SetText(Language::Get("LEVEL", {player.Level()}));
    }
    SetAvatar(player.AvatarId);
}

void LobbyPlayerView::SetAvatar(int avatarId)
{
    if (Engine::Image* image = ProfileImage.Get()) {
        image->SetSprite(AvatarManager::GetAvatar(avatarId));
    }
}

void LobbyPlayerView::SetKickButtonVisible(int playerId)
{
    Engine::Button* kick = KickButton.Get();
    if (kick == nullptr) {
        return;
    }
    // Assigning replaces the earlier handler, so repeated calls still ask only once, and about the
    // latest `playerId`.
    _kickClick = kick->OnClick.Subscribe([this, playerId] { AskToKick(playerId); });
    kick->GetNode().SetActive(true);
}

void LobbyPlayerView::SetHostMarker(bool host)
{
    if (Engine::Node* marker = HostIcon.Get()) {
        marker->SetActive(host);
    }
}

void LobbyPlayerView::ClearGameStatus()
{
    if (Engine::Text* status = GameStatusLabel.Get()) {
        status->SetText("");
    }
}

void LobbyPlayerView::AskToKick(int playerId)
{
    // Looked up at the click and not when the seat was filled, because the player may have left
    // since.
    const std::shared_ptr<Lobby> room = MatchmakingService::CurrentRoom;
    const auto player = room != nullptr ? room->GetPlayer(playerId) : nullptr;
    if (player == nullptr) {
        PopupManager::Show("{PLAYER_ID_ERROR}");
        return;
    }
    auto question = std::make_shared<QuestionPopup>(Language::Get("KICK_PLAYER_QUESTION", {player->UserName}));
    // Holds the id alone, so confirming works even after the seat or the player record is gone.
    question->OnSubmit = [playerId] { LobbyManager::KickPlayer(playerId); };
    ShowPopup(std::move(question));
}
