/*
 * Fills the profile card from a player record, fades and slides it in, and on closing runs the
 * same movement backwards before destroying its node. Show stores the player id that GiftHeart
 * later raises, and the heart, the close button and Escape all end in Close. Parts are reached
 * through weak references and skipped when absent.
 */
#include "lobby/lobby_player_profile_controller.h"

#include <string>

#include "engine/core/input.h"
#include "engine/core/node.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/text.h"
#include "progression/avatars/avatar_manager.h"
#include "session/game_setup.h"
#include "session/localization/language.h"
#include "ui/popups/popup_manager.h"

namespace Engine = Tazmerin::Engine;
using Tovik::Tazmerin::Session::GameSetup;

void LobbyPlayerProfileController::Awake()
{
    if (Engine::Button* gift = GiftButton.Get()) {
        _giftClick = gift->OnClick.Subscribe([this] { GiftHeart(); });
    }
    if (Engine::Button* close = CloseButton.Get()) {
        _closeClick = close->OnClick.Subscribe([this] { Close(); });
    }
}

void LobbyPlayerProfileController::Show(const TazmerinServer::Common::Player& player)
{
    // Paired with the SetActive(false) in Close, so a card that was shown has to end through
    // Close.
    PopupManager::SetActive(true);
    _selectedPlayerId = player.Id;
    if (Engine::CanvasGroup* group = Group.Get()) {
        // The start values are set outright before the tweens, so the card rises from y -600 to 30
        // whatever state it was in.
        group->SetAlpha(0.0f);
        group->DOFade(1.0f, kFadeSeconds);
    }
    if (Engine::Node* panel = Panel.Get()) {
        panel->SetAnchoredPosition(kHiddenPosition);
        Engine::DOAnchorPos(*panel, kShownPosition, kFadeSeconds);
    }
    if (Engine::Text* name = _nameLabel.Get()) {
        name->SetText(player.UserName);
    }
    if (Engine::Text* crowns = _crownLabel.Get()) {
        crowns->SetText(std::to_string(player.CrownCount));
    }
    if (Engine::Text* level = _levelLabel.Get()) {
        level->SetText(Language::Get("LEVEL", {player.Level()}));
    }
    if (Engine::Image* icon = _playerProfileIcon.Get()) {
        icon->SetSprite(AvatarManager::GetAvatar(player.AvatarId));
    }
    if (Engine::Node* gifts = _giftOptionsPanel.Get()) {
        // Players cannot send a heart to themselves, so the local player's card hides the whole
        // gift row.
        gifts->SetActive(player.Id != GameSetup::LocalPlayerId);
    }
}

void LobbyPlayerProfileController::GiftHeart()
{
    OnSendGift.Raise(_selectedPlayerId);
    Close();
}

void LobbyPlayerProfileController::Close()
{
    // The node lives on for 0.25 seconds after closing begins. A second click in that time would
    // otherwise restart the tweens and release the popup state twice.
    if (_closing) {
        return;
    }
    _closing = true;
    PopupManager::SetActive(false);
    if (Engine::CanvasGroup* group = Group.Get()) {
        group->SetInteractable(false);
        group->DOFade(0.0f, kFadeSeconds);
    }
    if (Engine::Node* panel = Panel.Get()) {
        Engine::DOAnchorPos(*panel, kHiddenPosition, kFadeSeconds);
    }
    // The delay is 0.05 seconds longer than the 0.2 second slide, so the card is out of view
    // before it is destroyed.
    Destroy(GetNode(), kDestroyDelaySeconds);
}

void LobbyPlayerProfileController::Update()
{
    if (!_closing && App().Input().KeyDown(Engine::Key::Escape)) {
        Close();
    }
}
