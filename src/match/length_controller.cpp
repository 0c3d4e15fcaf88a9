/*
 * Takes the target length from the server's countdown and turn messages and compares it each frame
 * with the word in the tile row. `ShowTarget` is the one place where a new target is applied, both
 * to the display and to the static `TargetLength`, which `KeyController` also reads to colour its
 * tiles. The per-frame part runs only in rooms of the length mode.
 */
#include "match/length_controller.h"

#include <string>

#include "engine/core/node.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "text/utf8.h"
#include "session/matchmaking_service.h"
#include "match/key_controller.h"
#include "match/match_listener.h"
#include "session/lobby.h"
#include "net/network_room_event_listener.h"
#include "protocol/responses.h"

using namespace Tazmerin::Engine;
namespace Responses = TazmerinServer::Common::Packets::Response;

namespace {
constexpr std::uint8_t kLengthMode = 2;
}

void LengthController::OnEnable()
{
    // The value is static and outlives the component, so a target from an earlier match would
    // otherwise still be there.
    TargetLength = 0;
    if (NetworkRoomEventListener* listener = MatchListener::Get()) {
        _subscriptions += listener->OnTurnChanged.Subscribe([this](const Responses::TurnChangedResponse& r) { OnTurnChanged(r); });
        _subscriptions += listener->OnStartCountdown.Subscribe(
            [this](const Responses::StartCountdownResponse& r) { OnStartCountdown(r); });
    }
}

void LengthController::OnDisable() { _subscriptions.Clear(); }

void LengthController::OnStartCountdown(const Responses::StartCountdownResponse& response)
{
    LengthObject->SetActive(false);
    StartCoroutine(FirstTurn(response.Countdown, response.TargetLength));
}

Coroutine LengthController::FirstTurn(int countdown, std::uint8_t target)
{
    _turnSeen = false;
    // With a countdown of 3 and a start target of 5, a turn with target 6 arriving after 2 seconds
    // stays on display, and the 5 is dropped.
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
    _maxLengthText->SetText(std::to_string(target));
    // A target of 0 means no limit for the turn and hides the display.
    LengthObject->SetActive(target != 0);
    TargetLength = target;
    lengthLabel->SetText(std::to_string(target));
}

void LengthController::Update()
{
    const auto& room = MatchmakingService::CurrentRoom;
    if (room == nullptr || room->Mode != kLengthMode || _keyController == nullptr) {
        return;
    }
    const std::size_t typed = Tazmerin::Utf8::CodePointCount(_keyController->CurrentLetters);
    _lengthObjectImageComponent->SetColor(typed == TargetLength ? kMatchColor : kMismatchColor);
    // With a target of 5, three letters leave 2 missing, while five or seven both show 0; only
    // five gets the matching colour. The comparison comes first because the subtraction is
    // unsigned and would wrap around for a longer word.
    lengthLabel->SetText(std::to_string(typed >= TargetLength ? 0 : TargetLength - typed));
}
