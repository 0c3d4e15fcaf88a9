/*
 * Switches the turn banner between the local player's turn and another player's, then tells the
 * listeners. SetTurn writes the round first and picks one of two private paths by comparing the id
 * with the local player's. Both paths change the border, background and text and play their sound
 * before raising their event, so listeners run with the banner already updated. The widget
 * pointers must be set before SetTurn or Stop is called.
 */
#include "match/turn_controller.h"

#include "audio/sound_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "session/matchmaking_service.h"
#include "session/lobby.h"
#include "session/game_setup.h"
#include "session/localization/language.h"

using Tovik::Tazmerin::Session::GameSetup;

void TurnController::SetTurn(int id, std::int16_t round)
{
    Round = round;
    RoundText->SetText(Language::Get("ROUND", {round}));
    if (id == GameSetup::LocalPlayerId) {
        ClientTurn();
    } else {
        PlayerTurn(id);
    }
}

void TurnController::ClientTurn()
{
    _border->GetNode().SetActive(true);
    _background->DOColor(kClientTurnColor, kClientTurnFadeSeconds);
    SoundManager::PlayAudio(Sounds::YourTurn, false, 0.5f, false, 1.0f);
    _infoText->SetText(Language::Get("YOUR_TURN"));
    OnClientTurn.Raise();
}

void TurnController::PlayerTurn(int id)
{
    _border->GetNode().SetActive(false);
    SoundManager::PlayAudio(Sounds::ChangedPlayer, false, 0.5f, false, 1.0f);
    _background->DOColor(Tazmerin::Engine::Color::White(), kPlayerTurnFadeSeconds);
    // A turn for somebody the match does not know keeps the last line rather than naming nobody.
    const auto& room = MatchmakingService::CurrentRoom;
    if (room != nullptr) {
        for (const auto& player : room->InGamePlayers) {
            if (player->Id == id) {
                _infoText->SetText(Language::Get("USERNAME_IS_PLAYING", {player->UserName}));
                break;
            }
        }
    }
    OnPlayerTurn.Raise(id);
}

void TurnController::Stop()
{
    // The end colour is set at once, without a fade, and no event is raised.
    _background->SetColor(kEndColor);
    _border->GetNode().SetActive(false);
}
