#include "match/game_behaviour.h"

#include <algorithm>
#include <utility>

#include "audio/sound_manager.h"
#include "engine/core/application.h"
#include "engine/core/node.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "text/utf8.h"
#include "session/matchmaking_service.h"
#include "match/bomb_controller.h"
#include "match/currency_controllers.h"
#include "match/guess_word_controller.h"
#include "match/key_controller.h"
#include "match/match_listener.h"
#include "match/player_ui_view.h"
#include "match/radial_input_controller.h"
#include "match/turn_controller.h"
#include "match/win_screen_results.h"
#include "match/win_screen_ui_controller.h"
#include "match/word_provider.h"
#include "session/lobby.h"
#include "net/network_room_event_listener.h"
#include "session/user_data.h"
#include "progression/avatars/avatar_manager.h"
#include "session/game_setup.h"
#include "session/localization/language.h"
#include "ui/overlay/canvas_utilities.h"

using namespace Tazmerin::Engine;
namespace Responses = TazmerinServer::Common::Packets::Response;
using Tovik::Tazmerin::Session::GameSetup;

namespace {

constexpr std::uint8_t kTypedGame = 0;
constexpr std::uint8_t kWheelGame = 1;
constexpr std::uint8_t kLengthMode = 2;
constexpr std::uint8_t kUnstartableMode = 3;
constexpr std::size_t kLongWord = 6;
constexpr std::uint8_t kDisconnected = 1;

Lobby::PlayerList NoPlayers;

const Lobby::PlayerList& InGamePlayers()
{
    return MatchmakingService::CurrentRoom != nullptr ? MatchmakingService::CurrentRoom->InGamePlayers : NoPlayers;
}

std::shared_ptr<Lobby::Player> InGamePlayer(int id)
{
    for (const auto& player : InGamePlayers()) {
        if (player->Id == id) {
            return player;
        }
    }
    return nullptr;
}

std::uint8_t RoomGameType() { return MatchmakingService::CurrentRoom != nullptr ? MatchmakingService::CurrentRoom->GameType : kTypedGame; }

std::string ComboLine(int combo) { return std::to_string(combo) + "x"; }

} // namespace

void GameBehaviour::OnEnable()
{
    if (_keyboardController != nullptr) {
        auto wrong = [this](int id, const std::string& word) { OnPlayerGuessWrong(id, word); };
        _wordSubscriptions += _keyboardController->OnClientGuessWrong.Subscribe(wrong);
        _wordSubscriptions += _keyboardController->OnClientGuessSameWordUsed.Subscribe(wrong);
        _wordSubscriptions += _keyboardController->OnClientGuessedWord.Subscribe(
            [this](int id, const std::string& word) { OnPlayerGuessed(id, word); });
    }
    if (NetworkRoomEventListener* listener = MatchListener::Get()) {
        _roomSubscriptions += listener->OnTurnChanged.Subscribe([this](const Responses::TurnChangedResponse& r) { OnTurnChanged(r); });
        _roomSubscriptions += listener->OnPlayerLoadGameSceneComplete.Subscribe(
            [this](const Responses::PlayerLoadedResponse& r) { OnLoadSceneCompletedByPlayer(r); });
        _roomSubscriptions += listener->OnMatchWinner.Subscribe([this](const Responses::MatchWinnerResponse& r) { OnMatchWinner(r); });
        _roomSubscriptions += listener->OnPlayerEliminate.Subscribe(
            [this](const Responses::EliminatePlayerResponse& r) { OnPlayerEliminated(r); });
        _roomSubscriptions += listener->OnPlayerDecreaseHealth.Subscribe(
            [this](const Responses::PlayerDecreaseHealthResponse& r) { OnPlayerDecreaseHealth(r); });
    }
    if (RoomGameType() != kTypedGame) {
        for (Node* part : OriginalModeObjects) {
            part->SetActive(false);
        }
    }
    // A level reached during play is told on the win screen, not over the bomb.
    CanvasUtilities::HoldLevelUps(true);
}

void GameBehaviour::OnDisable()
{
    CanvasUtilities::HoldLevelUps(false);
    _roomSubscriptions.Clear();
    _wordSubscriptions.Clear();
}

void GameBehaviour::OnLoadSceneCompletedByPlayer(const Responses::PlayerLoadedResponse& response)
{
    // Once the match runs, a seat that never loaded is the server's to settle.
    if (response.TotalPlayer == response.LoadedPlayerCount || _isGameStarted) {
        WaitingForPlayerText->GetNode().SetActive(false);
        return;
    }
    WaitingForPlayerText->GetNode().SetActive(true);
    WaitingForPlayerText->SetText(Language::Get("WAITING_FOR_PLAYERS", {response.LoadedPlayerCount, response.TotalPlayer}));
}

void GameBehaviour::CreatePlayers()
{
    for (const auto& player : InGamePlayers()) {
        CreatePlayerUI(*player);
    }
}

void GameBehaviour::CreatePlayerUI(const Player& player)
{
    // A second start message must not seat anybody twice.
    if (Seat(player.Id) != nullptr) {
        return;
    }
    PlayerUIView* seat = _playerUITemplate.Instantiate(*_playerUIContent);
    if (seat == nullptr) {
        return;
    }
    seat->SetName(player.UserName);
    seat->SetHealth(2);
    const bool local = player.Id == GameSetup::LocalPlayerId;
    seat->ClientImage->GetNode().SetActive(local);
    seat->Background->GetNode().SetActive(!local);
    seat->Circle->GetNode().SetActive(!local);
    seat->PlayerIcon->SetSprite(AvatarManager::GetAvatar(player.AvatarId));
    _players[player.Id] = seat;
}

PlayerUIView* GameBehaviour::Seat(int id) const
{
    const auto found = _players.find(id);
    return found != _players.end() ? found->second.Get() : nullptr;
}

void GameBehaviour::SetStatusText(const std::string& text) { _gameStatusLabel->SetText(text); }

void GameBehaviour::StartGame(const std::string& part, int timer)
{
    const std::uint8_t type = RoomGameType();
    if (type == kWheelGame) {
        if (RadialInput.Get() == nullptr && RadialInputContent != nullptr) {
            RadialInput = RadialInputControllerTemplate.Instantiate(*RadialInputContent);
            if (RadialInputController* wheel = RadialInput.Get()) {
                wheel->IsMyTurn = [] { return TurnController::IsMyTurn; };
            }
        }
        if (RadialInputController* wheel = RadialInput.Get()) {
            wheel->ShowLetters(part);
        }
        _keyboardController->Wheel = RadialInput;
    } else if (type == kTypedGame) {
        _currentWordLabel->SetText(part);
    }
    _isGameStarted = true;
    WaitingForPlayerText->GetNode().SetActive(false);
    SoundManager::PlayAudio(Sounds::GameStarting);
    if (_earlyTurn) {
        const Responses::TurnChangedResponse early = *std::exchange(_earlyTurn, std::nullopt);
        OnTurnChanged(early);
        return;
    }
    const auto& players = InGamePlayers();
    const auto first = std::find_if(players.begin(), players.end(), [](const auto& player) { return !player->IsDead; });
    if (first == players.end()) {
        return;
    }
    const int index = static_cast<int>(first - players.begin());
    const int id = (*first)->Id;
    TurnController::IsMyTurn = id == GameSetup::LocalPlayerId;
    _bombController->Timer(timer, index, static_cast<int>(players.size()));
    _turnController->SetTurn(id, 1);
    if (type == kWheelGame) {
        if (RadialInputController* wheel = RadialInput.Get()) {
            wheel->SetInteractable(TurnController::IsMyTurn);
        }
    } else if (TurnController::IsMyTurn) {
        _keyboardController->ShowKeyboard();
    }
}

void GameBehaviour::OnTurnChanged(const Responses::TurnChangedResponse& response)
{
    if (!_isGameStarted) {
        _earlyTurn = response;
        return;
    }
    TurnController::IsMyTurn = response.Id == GameSetup::LocalPlayerId;
    _bombController->Timer(response.Timer, response.Index, static_cast<int>(InGamePlayers().size()));
    _turnController->SetTurn(response.Id, response.Round);
    if (RoomGameType() != kWheelGame) {
        _currentWordLabel->SetText(response.NewWordPart);
        return;
    }
    if (RadialInputController* wheel = RadialInput.Get()) {
        wheel->SetInteractable(TurnController::IsMyTurn);
        wheel->ShowLetters(response.NewWordPart);
    }
    _currentWordLabel->SetText("");
}

void GameBehaviour::OnPlayerGuessed(int id, const std::string& word)
{
    PlayerUIView* seat = Seat(id);
    const auto player = InGamePlayer(id);
    if (seat == nullptr || player == nullptr) {
        return;
    }
    const std::uint8_t mode = MatchmakingService::CurrentRoom->Mode;
    const bool keepsCombo = Tazmerin::Utf8::CodePointCount(word) >= kLongWord || mode == kLengthMode || mode == kUnstartableMode;
    player->SetCombo(keepsCombo ? player->Combo() + 1 : 1);
    seat->SetCombo(player->Combo());
    seat->LastThingTyped->SetText(WordProvider::Censor(word));
    // Each player's longest word, for their row on the win screen.
    if (Tazmerin::Utf8::CodePointCount(word) > Tazmerin::Utf8::CodePointCount(player->LongestWord)) {
        player->LongestWord = WordProvider::Censor(word);
    }
    if (id == GameSetup::LocalPlayerId) {
        _screenComboText->SetText(ComboLine(player->Combo()));
    }
}

void GameBehaviour::OnPlayerGuessWrong(int id, const std::string& /*word*/)
{
    PlayerUIView* seat = Seat(id);
    if (seat == nullptr) {
        return;
    }
    if (const auto player = InGamePlayer(id)) {
        player->SetCombo(1);
    }
    seat->SetCombo(1);
    if (id == GameSetup::LocalPlayerId) {
        _screenComboText->SetText(ComboLine(1));
    }
}

void GameBehaviour::OnPlayerDecreaseHealth(const Responses::PlayerDecreaseHealthResponse& response)
{
    if (PlayerUIView* seat = Seat(response.Id)) {
        // The bomb went off on this player.
        SoundManager::PlayAudio(Sounds::BombExplode);
        seat->DecreaseHealth();
    }
}

void GameBehaviour::OnPlayerEliminated(const Responses::EliminatePlayerResponse& response)
{
    const auto player = InGamePlayer(response.Id);
    if (player == nullptr) {
        return;
    }
    player->EliminationOrder = WinScreenResults::EliminationOrder(InGamePlayers(), response.Id);
    PlayerUIView* seat = Seat(response.Id);
    if (seat == nullptr) {
        return;
    }
    seat->Eliminated();
    SoundManager::PlayAudio(Sounds::Eliminated);
    if (response.Reason == kDisconnected) {
        seat->Disconnected();
    }
    seat->ComboText->GetNode().SetActive(true);
    seat->ComboText->SetText(std::to_string(player->EliminationOrder) + ".");
}

void GameBehaviour::OnMatchWinner(const Responses::MatchWinnerResponse& response)
{
    // One match has one winner: a second announcement opens no second win screen and gives no
    // second crown.
    if (_matchEnded) {
        return;
    }
    _matchEnded = true;
    TurnController::IsMyTurn = false;
    if (RadialInputController* wheel = RadialInput.Get()) {
        Destroy(wheel->GetNode());
        RadialInput = nullptr;
    }
    bool crowned = false;
    if (const auto player = InGamePlayer(response.Id)) {
        ++player->CrownCount;
        if (response.Id == GameSetup::LocalPlayerId && TurnController::Round >= kCrownFromRound) {
            UserData::GiveCrown();
            crowned = true;
        }
    }
    ShowWinner(response.Id, response.Countdown, crowned);
    CanvasUtilities::HoldLevelUps(false);
    _screenComboGameObject->SetActive(false);
    _bombController->Stop();
    _turnController->Stop();
    _gameStatusLabel->SetText("");
    ReturnToLobby(response.Countdown);
}

void GameBehaviour::ShowWinner(int winnerId, int countdown, bool crowned)
{
    _winScreen = _winScreenContent != nullptr ? _winScreenTemplate.Instantiate(*_winScreenContent) : nullptr;
    WinScreenUIController* screen = _winScreen.Get();
    if (screen == nullptr) {
        return;
    }
    const WinScreenResults::MatchTotals totals{XPController::CollectedXP, CoinController::CollectedCoin,
                                               EmeraldController::CollectedEmerald, GuessWordController::LongestWord,
                                               GuessWordController::LongestWordOwnerName, crowned,
                                               GameSetup::LocalPlayerId};
    // A winner the match does not know still ends it: the room's record of that id, if any.
    std::shared_ptr<Player> roster;
    if (MatchmakingService::CurrentRoom != nullptr) {
        roster = MatchmakingService::CurrentRoom->GetPlayer(winnerId);
    }
    const WinScreenResults::MatchResult result = WinScreenResults::Compose(InGamePlayers(), winnerId, totals, roster.get());
    screen->ShowResult(result.Details, result.Stats, countdown);
}

void GameBehaviour::ReturnToLobby(int countdown) { StartCoroutine(ReturnToLobbyEnumerator(countdown)); }

Coroutine GameBehaviour::ReturnToLobbyEnumerator(int countdown)
{
    co_await WaitForSeconds(countdown);
    App().Scenes().LoadScene("Lobby");
}
