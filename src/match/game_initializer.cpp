/*
 * Turns the server's countdown message into a running match and keeps the leave question for as
 * long as the screen is enabled. OnStartCountdown resets the room's players and fills
 * InGamePlayers, which the coroutine then reads to create the seats, so that list has to be
 * complete before the coroutine starts. When the count reaches zero, control passes to the match
 * controller with the first word part and timer. The back button, Escape and the held window close
 * all meet in AskToLeave and differ only in what a yes does.
 */
#include "match/game_initializer.h"

#include <memory>
#include <string>

#include "audio/sound_manager.h"
#include "engine/core/application.h"
#include "engine/core/input.h"
#include "engine/core/node.h"
#include "engine/core/require.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "lobby/lobby_manager.h"
#include "session/matchmaking_service.h"
#include "match/game_behaviour.h"
#include "session/lobby.h"
#include "net/network_room_event_listener.h"
#include "session/game_setup.h"
#include "session/localization/language.h"
#include "ui/popups/popup_manager.h"
#include "ui/popups/question_popup.h"

using namespace Tazmerin::Engine;
namespace Responses = TazmerinServer::Common::Packets::Response;
using Tovik::Tazmerin::Session::GameSetup;

// The game type outranks the mode: type 1 with mode 2 gives the wheel's key. Type 0 with mode 3
// gives an empty key, and OnStartCountdown then leaves the label's text alone.
std::string_view GameInitializer::ModeInfoKey(std::uint8_t gameType, std::uint8_t mode)
{
    if (gameType != 0) {
        return "RADIAL_GAME_INFO";
    }
    switch (mode) {
    case 0: return "MODINFO_NORMAL";
    case 1: return "MODINFO_CONTINUOUS";
    case 2: return "MODINFO_COUNT";
    default: return {};
    }
}

void GameInitializer::Bind(const Dependencies& dependencies)
{
    _parts.emplace(dependencies);
}

// Bind must come first, as OnEnable and the handlers read _parts without checking it.
void GameInitializer::Awake() { RequireBound(_parts.has_value(), "GameInitializer"); }

void GameInitializer::OnEnable()
{
    if (NetworkRoomEventListener* listener = _parts->Listener) {
        _subscriptions += listener->OnStartCountdown.Subscribe(
            [this](const Responses::StartCountdownResponse& r) { OnStartCountdown(r); });
        _subscriptions += listener->OnMatchWinner.Subscribe([this](const Responses::MatchWinnerResponse&) {
            CloseLeaveQuestion();
            // The match is over: the window closes as it does anywhere else.
            _closeHeld.Reset();
        });
    }
    // Kept outside the set so that the match's end can release it alone; the back button stays
    // subscribed.
    _closeHeld = App().OnCloseHeld.Subscribe([this] { OnCloseClicked(); });
    _subscriptions += _parts->BackButton->OnClick.Subscribe([this] { OnBackClicked(); });
}

void GameInitializer::OnDisable()
{
    _subscriptions.Clear();
    _closeHeld.Reset();
}

void GameInitializer::Update()
{
    // While a popup is active, Escape is left to it.
    if (App().Input().KeyDown(Key::Escape) && !PopupManager::Active()) {
        OnBackClicked();
    }
}

void GameInitializer::OnStartCountdown(const Responses::StartCountdownResponse& response)
{
    const std::shared_ptr<Lobby>& room = MatchmakingService::CurrentRoom;
    if (room == nullptr) {
        return;
    }
    room->InGamePlayers.clear();
    // Ids that the room does not know are skipped, so InGamePlayers can be shorter than the
    // server's order.
    for (const std::int32_t id : response.OrderOfPlayers) {
        std::shared_ptr<Lobby::Player> player = room->GetPlayer(id);
        if (player == nullptr) {
            continue;
        }
        player->IsDead = false;
        player->SetCombo(1);
        player->MaxCombo = 0;
        player->Score = 0;
        // The same value for everyone, above the player count: four ids give 6. Skipped ids count
        // too.
        player->EliminationOrder = static_cast<std::int32_t>(response.OrderOfPlayers.size()) + 2;
        player->LongestWord.clear();
        room->InGamePlayers.push_back(std::move(player));
    }
    if (const std::string_view key = ModeInfoKey(room->GameType, room->Mode); !key.empty()) {
        _parts->LobbyModInfoText->SetText(Language::Get(key));
    }
    _parts->CountDownGameObject->GetNode().SetActive(true);
    // Delay and fade together last the countdown: 5 gives 0.5 + 4.5 seconds. The max keeps a
    // countdown of 0 from giving a negative duration.
    _parts->CountDownGameObject->DOColor({0.0f, 0.0f, 0.0f, 0.0f}, std::max(0.0f, static_cast<float>(response.Countdown) - kFadeDelaySeconds))
        .SetDelay(kFadeDelaySeconds);
    _parts->TimerText->SetText(std::to_string(response.Countdown));
    // A repeated start message restarts the count rather than running two.
    StopCoroutine(_countdown);
    _countdown = StartCoroutine(CountdownSequence(response));
}

// Takes the message by value because it outlives the handler's reference and its Countdown serves
// as the counter.
Coroutine GameInitializer::CountdownSequence(Responses::StartCountdownResponse message)
{
    _parts->Game->CreatePlayers();
    const auto& players = MatchmakingService::CurrentRoom->InGamePlayers;
    if (!players.empty() && players.front()->Id == GameSetup::LocalPlayerId) {
        _parts->FirstPlayerPanel->SetActive(true);
    }
    // From 3 it plays the sound, waits three times while showing 2, 1 and 0, then starts the game.
    // From 0 it starts without waiting.
    for (;;) {
        if (message.Countdown <= 0) {
            _parts->CountDownGameObject->GetNode().SetActive(false);
            _parts->Game->StartGame(message.FirstWordPart, message.Timer);
            co_return;
        }
        // Tested for equality, so a count that begins below 3 stays silent.
        if (message.Countdown == kCountdownSoundAt) {
            SoundManager::PlayAudio(Sounds::Countdown, false, 0.5f, false, 1.0f);
        }
        co_await WaitForSecondsRealtime(1.0);
        --message.Countdown;
        _parts->TimerText->SetText(std::to_string(message.Countdown));
    }
}

void GameInitializer::OnBackClicked()
{
    AskToLeave([] { LobbyManager::LeaveLobby(); });
}

void GameInitializer::OnCloseClicked()
{
    AskToLeave([app = &App()] { app->Quit(0); });
}

// Does nothing while the question is already shown, so repeated clicks do not stack popups.
void GameInitializer::AskToLeave(std::function<void()> onYes)
{
    PopupManager* popups = PopupManager::Instance();
    if (popups == nullptr || LeaveQuestion() != nullptr) {
        return;
    }
    auto question = std::make_shared<QuestionPopup>(Language::Get("GAME_LEAVE_WARNING"));
    question->OnSubmit = std::move(onYes);
    // Asked during a turn: the bomb does not wait, so the word can still be typed and sent.
    question->EscapeSaysNo = true;
    question->KeepsTyping = true;
    _leaveQuestion = question;
    popups->Show(question);
}

// A question that still exists but has left the popup manager counts as not shown.
QuestionPopup* GameInitializer::LeaveQuestion() const
{
    const std::shared_ptr<QuestionPopup> question = _leaveQuestion.lock();
    PopupManager* popups = PopupManager::Instance();
    return question != nullptr && popups != nullptr && popups->ContainerOf(*question) != nullptr ? question.get() : nullptr;
}

void GameInitializer::CloseLeaveQuestion()
{
    const std::shared_ptr<QuestionPopup> question = _leaveQuestion.lock();
    PopupManager* popups = PopupManager::Instance();
    if (question != nullptr && popups != nullptr) {
        popups->Hide(*question);
    }
}
