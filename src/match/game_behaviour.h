// The match screen's controller: the seats of the players, and what the room event listener
// says about the match (loading, turns, hearts, eliminations, the winner) together with the word
// verdicts of the word entry. It keeps the client's copy of combos, finishing places and crowns,
// opens the win screen at the end and then returns to the room. The server decides every turn.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/template.h"
#include "engine/core/weak.h"
#include "protocol/responses.h"

namespace Tazmerin::Engine {
class Node;
class Text;
} // namespace Tazmerin::Engine

class BombController;
class KeyController;
class PlayerUIView;
class RadialInputController;
class TurnController;
class WinScreenUIController;

class GameBehaviour final : public Tazmerin::Engine::Behaviour {
public:
    using Player = TazmerinServer::Common::Player;

    static constexpr int kCrownFromRound = 10;

    Tazmerin::Engine::Template<PlayerUIView> _playerUITemplate;
    Tazmerin::Engine::Node* _playerUIContent = nullptr;
    Tazmerin::Engine::Text* _gameStatusLabel = nullptr;
    Tazmerin::Engine::Text* _currentWordLabel = nullptr;
    BombController* _bombController = nullptr;
    TurnController* _turnController = nullptr;
    KeyController* _keyboardController = nullptr;
    Tazmerin::Engine::Text* _screenComboText = nullptr;
    Tazmerin::Engine::Node* _screenComboGameObject = nullptr;
    Tazmerin::Engine::Template<WinScreenUIController> _winScreenTemplate;
    Tazmerin::Engine::Node* _winScreenContent = nullptr;
    Tazmerin::Engine::Text* WaitingForPlayerText = nullptr;
    Tazmerin::Engine::Template<RadialInputController> RadialInputControllerTemplate;
    // Where the wheel goes, over the match.
    Tazmerin::Engine::Node* RadialInputContent = nullptr;
    static inline Tazmerin::Engine::Weak<RadialInputController> RadialInput;
    std::vector<Tazmerin::Engine::Node*> OriginalModeObjects;

    void CreatePlayers();
    void CreatePlayerUI(const Player& player);
    void StartGame(const std::string& part, int timer);
    void SetStatusText(const std::string& text);

    void OnLoadSceneCompletedByPlayer(const TazmerinServer::Common::Packets::Response::PlayerLoadedResponse& response);
    void OnTurnChanged(const TazmerinServer::Common::Packets::Response::TurnChangedResponse& response);
    void OnPlayerDecreaseHealth(const TazmerinServer::Common::Packets::Response::PlayerDecreaseHealthResponse& response);
    void OnPlayerEliminated(const TazmerinServer::Common::Packets::Response::EliminatePlayerResponse& response);
    void OnMatchWinner(const TazmerinServer::Common::Packets::Response::MatchWinnerResponse& response);
    void OnPlayerGuessed(int id, const std::string& word);
    void OnPlayerGuessWrong(int id, const std::string& word);
    void ReturnToLobby(int countdown);

    // The seat of a player, or null.
    PlayerUIView* Seat(int id) const;
    bool IsGameStarted() const { return _isGameStarted; }
    // The win screen of the ended match, or null.
    WinScreenUIController* WinScreenShown() const { return _winScreen.Get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Tazmerin::Engine::Coroutine ReturnToLobbyEnumerator(int countdown);
    void ShowWinner(int winnerId, int countdown, bool crowned);

    std::map<int, Tazmerin::Engine::Weak<PlayerUIView>> _players;
    bool _isGameStarted = false;
    bool _matchEnded = false;
    // A turn the server started before the countdown here ended; the start shows it instead.
    std::optional<TazmerinServer::Common::Packets::Response::TurnChangedResponse> _earlyTurn;
    Tazmerin::Engine::Weak<WinScreenUIController> _winScreen;
    Tazmerin::Engine::SubscriptionSet _wordSubscriptions;
    Tazmerin::Engine::SubscriptionSet _roomSubscriptions;
};
