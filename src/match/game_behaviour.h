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
#include "engine/core/require.h"
#include "engine/core/template.h"
#include "engine/core/weak.h"
#include "protocol/responses.h"

namespace Tazmerin::Engine {
class Node;
class Text;
} // namespace Tazmerin::Engine

class BombController;
class KeyController;
class MatchState;
class NetworkRoomEventListener;
class PlayerUIView;
class RadialInputController;
class TurnController;
class WinScreenUIController;

class GameBehaviour final : public Tazmerin::Engine::Behaviour {
public:
    using Player = TazmerinServer::Common::Player;

    static constexpr int kCrownFromRound = 10;

    struct Dependencies {
        Tazmerin::Engine::Template<PlayerUIView> PlayerUITemplate{};
        Tazmerin::Engine::Required<Tazmerin::Engine::Node> PlayerUIContent;
        Tazmerin::Engine::Required<Tazmerin::Engine::Text> GameStatusLabel;
        Tazmerin::Engine::Required<Tazmerin::Engine::Text> CurrentWordLabel;
        Tazmerin::Engine::Required<BombController> Bomb;
        Tazmerin::Engine::Required<TurnController> Turn;
        Tazmerin::Engine::Required<KeyController> Keys;
        Tazmerin::Engine::Required<Tazmerin::Engine::Text> ScreenComboText;
        Tazmerin::Engine::Required<Tazmerin::Engine::Node> ScreenComboGameObject;
        Tazmerin::Engine::Template<WinScreenUIController> WinScreenTemplate{};
        Tazmerin::Engine::Required<Tazmerin::Engine::Node> WinScreenContent;
        Tazmerin::Engine::Required<Tazmerin::Engine::Text> WaitingForPlayerText;
        Tazmerin::Engine::Template<RadialInputController> RadialInputControllerTemplate{};
        // Where the wheel goes, over the match.
        Tazmerin::Engine::Required<Tazmerin::Engine::Node> RadialInputContent;
        // The parts of the typed game, hidden in the wheel game.
        std::vector<Tazmerin::Engine::Required<Tazmerin::Engine::Node>> OriginalModeObjects{};
        Tazmerin::Engine::Required<MatchState> State;
        // May be null: a screen built without a connection hears nothing.
        NetworkRoomEventListener* Listener = nullptr;
    };

    // The letter wheel of the running letter-wheel match, or null.
    static RadialInputController* RadialInput();

    void Bind(Dependencies dependencies);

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
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Tazmerin::Engine::Coroutine ReturnToLobbyEnumerator(int countdown);
    void ShowWinner(int winnerId, int countdown, bool crowned);
    // The turn of `id` begins: whose it is, the bomb at that seat, the banner.
    void BeginTurn(int id, int index, int timer, std::int16_t round);
    RadialInputController* CreateWheel();

    std::optional<Dependencies> _parts;
    std::map<int, Tazmerin::Engine::Weak<PlayerUIView>> _players;
    bool _isGameStarted = false;
    bool _matchEnded = false;
    // A turn the server started before the countdown here ended; the start shows it instead.
    std::optional<TazmerinServer::Common::Packets::Response::TurnChangedResponse> _earlyTurn;
    Tazmerin::Engine::Weak<WinScreenUIController> _winScreen;
    Tazmerin::Engine::SubscriptionSet _wordSubscriptions;
    Tazmerin::Engine::SubscriptionSet _roomSubscriptions;
};
