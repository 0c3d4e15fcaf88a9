/*
 * Runs the match screen from the first turn to the return to the lobby. Room events and the key
 * controller's word events arrive here and are passed on to the seats, the match state, the bomb,
 * the turn banner and, in the wheel game, the letter wheel. StartGame opens play, and a turn
 * message that comes before it is kept and replayed. Every turn goes through BeginTurn, which
 * tells the match state first. The player records belong to the room, while the seats are views
 * found by player id; the winner message closes the match once.
 */
#include "match/game_behaviour.h"

#include <algorithm>
#include <utility>

#include "audio/sound_manager.h"
#include "engine/core/application.h"
#include "engine/core/node.h"
#include "engine/core/require.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "text/utf8.h"
#include "session/matchmaking_service.h"
#include "match/bomb_controller.h"
#include "match/key_controller.h"
#include "match/match_state.h"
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

// An empty list that outlives every call, so InGamePlayers can return a reference even when there
// is no room.
Lobby::PlayerList NoPlayers;

const Lobby::PlayerList& InGamePlayers()
{
    return MatchmakingService::CurrentRoom != nullptr ? MatchmakingService::CurrentRoom->InGamePlayers : NoPlayers;
}

// Null when there is no room or the id is not in its list. A non-null answer therefore also means
// that the current room exists, which OnPlayerGuessed relies on.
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

RadialInputController* GameBehaviour::RadialInput()
{
    return MatchState::CurrentOr(&MatchState::Wheel, static_cast<RadialInputController*>(nullptr));
}

void GameBehaviour::Bind(Dependencies dependencies)
{
    _parts.emplace(std::move(dependencies));
}

void GameBehaviour::Awake() { RequireBound(_parts.has_value(), "GameBehaviour"); }

void GameBehaviour::OnEnable()
{
    // A wrong word and a word already used share one handler, so both cost the player the combo.
    auto wrong = [this](int id, const std::string& word) { OnPlayerGuessWrong(id, word); };
    _wordSubscriptions += _parts->Keys->OnClientGuessWrong.Subscribe(wrong);
    _wordSubscriptions += _parts->Keys->OnClientGuessSameWordUsed.Subscribe(wrong);
    _wordSubscriptions += _parts->Keys->OnClientGuessedWord.Subscribe(
        [this](int id, const std::string& word) { OnPlayerGuessed(id, word); });
    if (NetworkRoomEventListener* listener = _parts->Listener) {
        _roomSubscriptions += listener->OnTurnChanged.Subscribe([this](const Responses::TurnChangedResponse& r) { OnTurnChanged(r); });
        _roomSubscriptions += listener->OnPlayerLoadGameSceneComplete.Subscribe(
            [this](const Responses::PlayerLoadedResponse& r) { OnLoadSceneCompletedByPlayer(r); });
        _roomSubscriptions += listener->OnMatchWinner.Subscribe([this](const Responses::MatchWinnerResponse& r) { OnMatchWinner(r); });
        _roomSubscriptions += listener->OnPlayerEliminate.Subscribe(
            [this](const Responses::EliminatePlayerResponse& r) { OnPlayerEliminated(r); });
        _roomSubscriptions += listener->OnPlayerDecreaseHealth.Subscribe(
            [this](const Responses::PlayerDecreaseHealthResponse& r) { OnPlayerDecreaseHealth(r); });
    }
    // The game type is read from the room here, so the room has to be set before this is enabled;
    // without one the type counts as the typed game and these objects stay as they are.
    if (RoomGameType() != kTypedGame) {
        for (const Required<Node>& part : _parts->OriginalModeObjects) {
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
        _parts->WaitingForPlayerText->GetNode().SetActive(false);
        return;
    }
    _parts->WaitingForPlayerText->GetNode().SetActive(true);
    _parts->WaitingForPlayerText->SetText(Language::Get("WAITING_FOR_PLAYERS", {response.LoadedPlayerCount, response.TotalPlayer}));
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
    PlayerUIView* seat = _parts->PlayerUITemplate.Instantiate(*_parts->PlayerUIContent);
    if (seat == nullptr) {
        return;
    }
    seat->SetName(player.UserName);
    seat->SetHealth(2);
    // The local player's seat shows ClientImage in place of Background and Circle; the other seats
    // do the reverse.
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

void GameBehaviour::SetStatusText(const std::string& text) { _parts->GameStatusLabel->SetText(text); }

RadialInputController* GameBehaviour::CreateWheel()
{
    MatchState& state = *_parts->State;
    // The match state holds the wheel, so a later call reuses it instead of building a second one.
    // The result is null if the template yields no wheel, and callers check for that.
    if (state.Wheel() == nullptr) {
        if (RadialInputController* wheel = _parts->RadialInputControllerTemplate.Instantiate(*_parts->RadialInputContent)) {
            // The wheel asks through a weak reference because it may outlive the match state; once
            // the state is gone the answer is false and the turn counts as somebody else's.
            wheel->IsMyTurn = [owner = Weak<MatchState>(state)] {
                const MatchState* current = owner.Get();
                return current != nullptr && current->IsMyTurn();
            };
            state.SetWheel(wheel);
        }
    }
    return state.Wheel();
}

void GameBehaviour::StartGame(const std::string& part, int timer)
{
    const std::uint8_t type = RoomGameType();
    if (type == kWheelGame) {
        if (RadialInputController* wheel = CreateWheel()) {
            wheel->ShowLetters(part);
        }
    } else if (type == kTypedGame) {
        _parts->CurrentWordLabel->SetText(part);
    }
    // Set before the early turn is replayed: OnTurnChanged stores any turn that arrives while this
    // is false, so the replay would only be put away again.
    _isGameStarted = true;
    _parts->WaitingForPlayerText->GetNode().SetActive(false);
    SoundManager::PlayAudio(Sounds::GameStarting);
    // A turn the server has already announced takes the place of the default first turn, including
    // its timer and round. The exchange empties the stored turn before the replay, so it is
    // handled once.
    if (_earlyTurn) {
        const Responses::TurnChangedResponse early = *std::exchange(_earlyTurn, std::nullopt);
        OnTurnChanged(early);
        return;
    }
    const auto& players = InGamePlayers();
    // The index handed on is the place in the whole list, dead players included, because BeginTurn
    // also passes the size of the whole list. With the first of four players dead, the second
    // begins with index 1 of 4.
    const auto first = std::find_if(players.begin(), players.end(), [](const auto& player) { return !player->IsDead; });
    if (first == players.end()) {
        return;
    }
    BeginTurn((*first)->Id, static_cast<int>(first - players.begin()), timer, 1);
    // Read only after BeginTurn, since that call tells the match state whose turn it is.
    const bool mine = _parts->State->IsMyTurn();
    if (type == kWheelGame) {
        if (RadialInputController* wheel = _parts->State->Wheel()) {
            wheel->SetInteractable(mine);
        }
    } else if (mine) {
        _parts->Keys->ShowKeyboard();
    }
}

void GameBehaviour::BeginTurn(int id, int index, int timer, std::int16_t round)
{
    // Whose turn it is is known before the bomb and the banner show it: both ask.
    _parts->State->BeginTurn(id);
    _parts->Bomb->Timer(timer, index, static_cast<int>(InGamePlayers().size()));
    _parts->Turn->SetTurn(id, round);
}

void GameBehaviour::OnTurnChanged(const Responses::TurnChangedResponse& response)
{
    if (!_isGameStarted) {
        // Only the latest early turn is kept; an older one would be out of date by the time the
        // game starts.
        _earlyTurn = response;
        return;
    }
    BeginTurn(response.Id, response.Index, response.Timer, response.Round);
    if (RoomGameType() != kWheelGame) {
        _parts->CurrentWordLabel->SetText(response.NewWordPart);
        return;
    }
    if (RadialInputController* wheel = _parts->State->Wheel()) {
        // BeginTurn above has already updated the match state, so this answer is for the new turn:
        // the wheel opens for the local player and locks for the others.
        wheel->SetInteractable(_parts->State->IsMyTurn());
        wheel->ShowLetters(response.NewWordPart);
    }
    // In the wheel game the letters are on the wheel, so the label is cleared of the last word.
    _parts->CurrentWordLabel->SetText("");
}

void GameBehaviour::OnPlayerGuessed(int id, const std::string& word)
{
    PlayerUIView* seat = Seat(id);
    const auto player = InGamePlayer(id);
    if (seat == nullptr || player == nullptr) {
        return;
    }
    const std::uint8_t mode = MatchmakingService::CurrentRoom->Mode;
    // In modes 2 and 3 every accepted word raises the combo; elsewhere it takes at least six
    // letters, counted in code points. From a combo of 3, "çiçeği" (6 letters, 9 bytes) gives 4,
    // while "kitap" sets it back to 1.
    const bool keepsCombo = Tazmerin::Utf8::CodePointCount(word) >= kLongWord || mode == kLengthMode || mode == kUnstartableMode;
    player->SetCombo(keepsCombo ? player->Combo() + 1 : 1);
    seat->SetCombo(player->Combo());
    seat->LastThingTyped->SetText(WordProvider::Censor(word));
    // Each player's longest word, for their row on the win screen.
    if (Tazmerin::Utf8::CodePointCount(word) > Tazmerin::Utf8::CodePointCount(player->LongestWord)) {
        player->LongestWord = WordProvider::Censor(word);
    }
    if (id == GameSetup::LocalPlayerId) {
        _parts->ScreenComboText->SetText(ComboLine(player->Combo()));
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
    // The combo starts again at 1, not 0, so the label reads "1x". The seat is reset even when the
    // room no longer lists the player.
    seat->SetCombo(1);
    if (id == GameSetup::LocalPlayerId) {
        _parts->ScreenComboText->SetText(ComboLine(1));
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
    // The order is stored on the player's record before the seat is looked up, so it is kept even
    // for a player without a seat.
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
    // From now on the combo label shows the player's elimination order instead: an order of 3
    // reads "3.".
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
    _parts->State->EndTurns();
    if (RadialInputController* wheel = _parts->State->Wheel()) {
        // The match state's pointer is cleared together with the node, so nobody asking for the
        // wheel afterwards gets the destroyed one.
        Destroy(wheel->GetNode());
        _parts->State->SetWheel(nullptr);
    }
    bool crowned = false;
    if (const auto player = InGamePlayer(response.Id)) {
        // The room's record counts a crown for any winner it lists. The profile gets one only when
        // the local player wins and the match has reached round kCrownFromRound; the crowned flag
        // carries that to the win screen.
        ++player->CrownCount;
        if (response.Id == GameSetup::LocalPlayerId && _parts->State->Round() >= kCrownFromRound) {
            UserData::GiveCrown();
            crowned = true;
        }
    }
    // The win screen is opened before the held level-ups are released, so they come after it and
    // not over the running match. It gets the same countdown as the return to the lobby, and both
    // start in this call.
    ShowWinner(response.Id, response.Countdown, crowned);
    CanvasUtilities::HoldLevelUps(false);
    _parts->ScreenComboGameObject->SetActive(false);
    _parts->Bomb->Stop();
    _parts->Turn->Stop();
    _parts->GameStatusLabel->SetText("");
    ReturnToLobby(response.Countdown);
}

void GameBehaviour::ShowWinner(int winnerId, int countdown, bool crowned)
{
    _winScreen = _parts->WinScreenTemplate.Instantiate(*_parts->WinScreenContent);
    WinScreenUIController* screen = _winScreen.Get();
    // Without a win screen there is just no result to show; OnMatchWinner still stops the bomb and
    // the turn banner and starts the return to the lobby.
    if (screen == nullptr) {
        return;
    }
    const MatchState& state = *_parts->State;
    const WinScreenResults::MatchTotals totals{state.CollectedXP(), state.CollectedCoin(), state.CollectedEmerald(),
                                               state.LongestWord(), state.LongestWordOwnerName(), crowned,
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
    // The countdown is in seconds, and the lobby loads when it has passed, whether or not a win
    // screen was opened.
    co_await WaitForSeconds(countdown);
    App().Scenes().LoadScene("Lobby");
}
