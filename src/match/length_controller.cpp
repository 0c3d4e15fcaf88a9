/*
 * Shows the turn's target length and how far the entered word is from it. A start message hides
 * the display and waits out the countdown before showing its target, while a turn message shows
 * its own at once. Both end in ShowTarget, which also stores the target in the shared match state.
 * Update reads it back from there and compares it with the letters last reported by the word
 * entry.
 */
#include "match/length_controller.h"

#include <string>

#include "engine/core/node.h"
#include "engine/core/require.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "text/utf8.h"
#include "session/matchmaking_service.h"
#include "match/key_controller.h"
#include "match/match_state.h"
#include "session/lobby.h"
#include "net/network_room_event_listener.h"
#include "protocol/responses.h"

using namespace Tazmerin::Engine;
namespace Responses = TazmerinServer::Common::Packets::Response;

namespace {
constexpr std::uint8_t kLengthMode = 2;
}

std::uint8_t LengthController::TargetLength() { return MatchState::CurrentOr(&MatchState::TargetLength, std::uint8_t{0}); }

void LengthController::Bind(const Dependencies& dependencies)
{
    _parts.emplace(dependencies);
}

void LengthController::Awake() { RequireBound(_parts.has_value(), "LengthController"); }

void LengthController::OnEnable()
{
    _parts->State->SetTargetLength(0);
    _subscriptions += _parts->Keys->OnLettersShown.Subscribe([this](const std::string& letters) { _letters = letters; });
    if (NetworkRoomEventListener* listener = _parts->Listener) {
        _subscriptions += listener->OnTurnChanged.Subscribe([this](const Responses::TurnChangedResponse& r) { OnTurnChanged(r); });
        _subscriptions += listener->OnStartCountdown.Subscribe(
            [this](const Responses::StartCountdownResponse& r) { OnStartCountdown(r); });
    }
}

void LengthController::OnDisable() { _subscriptions.Clear(); }

void LengthController::OnStartCountdown(const Responses::StartCountdownResponse& response)
{
    _parts->LengthObject->SetActive(false);
    StartCoroutine(FirstTurn(response.Countdown, response.TargetLength));
}

Coroutine LengthController::FirstTurn(int countdown, std::uint8_t target)
{
    // Cleared before the wait, so that only a turn arriving after this point holds back the
    // start's target.
    _turnSeen = false;
    co_await WaitForSeconds(countdown);
    // A turn that came before the countdown ended is newer than the start's target.
    if (!_turnSeen) {
        ShowTarget(target);
    }
}

void LengthController::OnTurnChanged(const Responses::TurnChangedResponse& response)
{
    _turnSeen = true;
    ShowTarget(response.TargetLength);
}

void LengthController::ShowTarget(std::uint8_t target)
{
    _parts->MaxLengthText->SetText(std::to_string(target));
    _parts->LengthObject->SetActive(target != 0);
    _parts->State->SetTargetLength(target);
    // In the length mode, Update replaces this with the count of missing letters.
    _parts->LengthLabel->SetText(std::to_string(target));
}

void LengthController::Update()
{
    const auto& room = MatchmakingService::CurrentRoom;
    if (room == nullptr || room->Mode != kLengthMode) {
        return;
    }
    // Counts code points, not bytes: "şiş" is five bytes in UTF-8 but three letters.
    const std::size_t typed = Tazmerin::Utf8::CodePointCount(_letters);
    const std::size_t target = _parts->State->TargetLength();
    _parts->LengthObjectImage->SetColor(typed == target ? kMatchColor : kMismatchColor);
    // Both counts are unsigned, so a word past the target must give 0 instead of wrapping round.
    // With target 5, three letters show 2; seven show 0, in the mismatch colour.
    _parts->LengthLabel->SetText(std::to_string(typed >= target ? 0 : target - typed));
}
