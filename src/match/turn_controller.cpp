/*
 * Shows each change of turn on the banner and announces it through an event. SetTurn stores and
 * shows the round, then takes the local or the other player's branch by comparing ids. Bind has to
 * come first, because the instance methods use the bound parts without checking for them.
 */
#include "match/turn_controller.h"

#include "audio/sound_manager.h"
#include "engine/core/require.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "session/matchmaking_service.h"
#include "session/lobby.h"
#include "match/match_state.h"
#include "session/game_setup.h"
#include "session/localization/language.h"

using Tovik::Tazmerin::Session::GameSetup;

std::int16_t TurnController::Round() { return MatchState::CurrentOr(&MatchState::Round, std::int16_t{0}); }

bool TurnController::IsMyTurn() { return MatchState::CurrentOr(&MatchState::IsMyTurn, false); }

void TurnController::Bind(const Dependencies& dependencies)
{
    _parts.emplace(dependencies);
}

void TurnController::Awake()
{
    // Checked here so that a forgotten Bind shows up at start-up, not at the first turn.
    Tazmerin::Engine::RequireBound(_parts.has_value(), "TurnController");
}

void TurnController::SetTurn(int id, std::int16_t round)
{
    // The round is stored before either event is raised, so listeners that read it from this state
    // find the new one.
    _parts->State->SetRound(round);
    _parts->RoundText->SetText(Language::Get("ROUND", {round}));
    if (id == GameSetup::LocalPlayerId) {
        ClientTurn();
    } else {
        PlayerTurn(id);
    }
}

void TurnController::ClientTurn()
{
    _parts->Border->GetNode().SetActive(true);
    _parts->Background->DOColor(kClientTurnColor, kClientTurnFadeSeconds);
    SoundManager::PlayAudio(Sounds::YourTurn, false, 0.5f, false, 1.0f);
    _parts->InfoText->SetText(Language::Get("YOUR_TURN"));
    // Raised last, when the banner already shows the new turn.
    OnClientTurn.Raise();
}

void TurnController::PlayerTurn(int id)
{
    _parts->Border->GetNode().SetActive(false);
    SoundManager::PlayAudio(Sounds::ChangedPlayer, false, 0.5f, false, 1.0f);
    _parts->Background->DOColor(Tazmerin::Engine::Color::White(), kPlayerTurnFadeSeconds);
    // A turn for somebody the match does not know keeps the last line rather than naming nobody.
    const auto& room = MatchmakingService::CurrentRoom;
    if (room != nullptr) {
        for (const auto& player : room->InGamePlayers) {
            if (player->Id == id) {
                _parts->InfoText->SetText(Language::Get("USERNAME_IS_PLAYING", {player->UserName}));
                break;
            }
        }
    }
    // Raised even when no room or no matching player was found, so listeners cannot take it as
    // proof of a known id.
    OnPlayerTurn.Raise(id);
}

void TurnController::Stop()
{
    _parts->Background->SetColor(kEndColor);
    _parts->Border->GetNode().SetActive(false);
}
