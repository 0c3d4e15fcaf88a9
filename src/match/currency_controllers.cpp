/*
 * Turns room messages about words and awards into the coin and emerald animations of the match
 * screen. While enabled, the coin and emerald controllers listen to the room event listener: an
 * accepted word of the local player sends coins flying and fills a circle, and an award message
 * refreshes the counters. The totals shown are read from the match state at the moment the text is
 * written; only the seats' scores are added up here. Bind must come before Awake, which insists on
 * it, and the subscriptions last from OnEnable to OnDisable.
 */
#include "match/currency_controllers.h"

#include <string>
#include <utility>

#include "engine/core/node.h"
#include "engine/core/require.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/text.h"
#include "text/utf8.h"
#include "session/matchmaking_service.h"
#include "match/game_behaviour.h"
#include "match/match_state.h"
#include "match/player_ui_view.h"
#include "session/lobby.h"
#include "net/network_room_event_listener.h"
#include "protocol/responses.h"
#include "session/game_setup.h"

using namespace Tazmerin::Engine;
namespace Responses = TazmerinServer::Common::Packets::Response;
using Tovik::Tazmerin::Session::GameSetup;

namespace {

constexpr std::uint8_t kAccepted = 0;
constexpr std::uint8_t kWrong = 1;

bool IsLocal(int id) { return id == GameSetup::LocalPlayerId; }

// Scales up by `factor` and back to 1, the way the counters celebrate.
Sequence Bounce(Node& node, float factor, float up, float down, Ease ease)
{
    return DOSequence(node).Append(DOScale(node, factor, up).SetEase(ease)).Append(DOScale(node, 1.0f, down));
}

} // namespace

int CoinController::CollectedCoin() { return MatchState::CurrentOr(&MatchState::CollectedCoin, 0); }

void CoinController::Bind(Dependencies dependencies)
{
    _parts.emplace(std::move(dependencies));
}

void CoinController::Awake() { RequireBound(_parts.has_value(), "CoinController"); }

void CoinController::OnEnable()
{
    // The handlers capture this, so OnDisable has to clear them; otherwise a second OnEnable would
    // make each message count twice.
    if (NetworkRoomEventListener* listener = _parts->Listener) {
        _subscriptions += listener->OnSubmitWord.Subscribe([this](const Responses::SubmitWordResponse& r) { OnSubmitWord(r); });
        _subscriptions += listener->OnUpdateUserData.Subscribe([this](const Responses::UpdateUserData& r) { OnUpdateData(r); });
    }
}

void CoinController::OnDisable() { _subscriptions.Clear(); }

void CoinController::OnUpdateData(const Responses::UpdateUserData& message)
{
    PlayerUIView* seat = _parts->Game->Seat(message.Id);
    const auto& room = MatchmakingService::CurrentRoom;
    if (seat != nullptr && room != nullptr) {
        for (const auto& player : room->InGamePlayers) {
            if (player->Id == message.Id) {
                // Coin is added as an award, not taken as a new total: a score of 10 and an award
                // of 5 show 15. Without a seat or a room no score is added, but the local counter
                // below still refreshes.
                player->Score += message.Coin;
                seat->SetWordScore(player->Score);
                break;
            }
        }
    }
    if (IsLocal(message.Id)) {
        UpdateCoin();
    }
}

void CoinController::OnSubmitWord(const Responses::SubmitWordResponse& response)
{
    if (response.FailType != kAccepted || !IsLocal(response.SenderId)) {
        return;
    }
    // One coin per letter, counted in code points because a letter such as ç takes two bytes in
    // UTF-8: "çay" gives 3 coins, not 4.
    const std::size_t letters = Tazmerin::Utf8::CodePointCount(response.Word);
    std::vector<Node*> coins;
    for (std::size_t i = 0; i < letters; ++i) {
        if (Node* coin = _parts->LetterGoldCoinTemplate.Instantiate(*_parts->LetterContent)) {
            coins.push_back(coin);
        }
    }
    // The new coins get their places in the row only from a layout pass, so it is forced before
    // the loop below takes them out of the row and animates them from where they stand.
    LayoutRebuilder::ForceRebuildLayoutImmediate(*_parts->LetterContent);
    const Vector2 target = WorldPosition(*_parts->LetterGoldCoinGoToTransform);
    for (Node* coin : coins) {
        if (Node* row = _parts->LetterContent->Parent()) {
            SetParentKeepingPosition(*coin, *row);
        }
        const Vector3 laidOut = coin->LocalScale();
        coin->SetLocalScale(Vector3::Zero());
        DOScale(*coin, laidOut, 0.5f).SetEase(Ease::OutBounce);
        // The steps take 0.5 + 0.5 + 0.4 = 1.4 seconds, which is also the counter's delay, so the
        // number changes as the coins vanish. The growth above ends after 0.5 seconds, before the
        // shrinking starts at 1.0, and the coin's life of 1.5 seconds outlasts the whole flight.
        DOSequence(*coin)
            .Append(DORotate(*coin, {0.0f, -180.0f, 0.0f}, 0.5f))
            .Append(DOMove(*coin, target, 0.5f))
            .Append(DOScale(*coin, 0.0f, 0.4f));
        Destroy(*coin, kCoinLifeSeconds);
    }
    UpdateCoin();
}

void CoinController::UpdateCoin() { StartCoroutine(UpdateCoinEnumerator()); }

Coroutine CoinController::UpdateCoinEnumerator()
{
    // The total is read after the wait, so awards that arrive while the coins fly are included,
    // and overlapping runs each write the total of their own moment.
    co_await WaitForSeconds(kCounterDelaySeconds);
    Bounce(_parts->CoinText->GetNode(), 1.5f, 0.5f, 0.5f, Ease::OutBounce);
    _parts->CoinText->SetText(std::to_string(_parts->State->CollectedCoin()));
}

void EmeraldCircleView::Fill() { _fillImage->DOFillAmount(1.0f, kFillSeconds); }
void EmeraldCircleView::UnFill() { _fillImage->DOFillAmount(0.0f, kFillSeconds); }

int EmeraldController::CollectedEmerald() { return MatchState::CurrentOr(&MatchState::CollectedEmerald, 0); }

void EmeraldController::Bind(Dependencies dependencies)
{
    _parts.emplace(std::move(dependencies));
}

void EmeraldController::Awake() { RequireBound(_parts.has_value(), "EmeraldController"); }

void EmeraldController::OnEnable()
{
    if (NetworkRoomEventListener* listener = _parts->Listener) {
        _subscriptions += listener->OnStartCountdown.Subscribe([this](const Responses::StartCountdownResponse& r) { OnGameStart(r); });
        _subscriptions += listener->OnSubmitWord.Subscribe([this](const Responses::SubmitWordResponse& r) { OnSumbitWord(r); });
        _subscriptions += listener->OnUpdateUserData.Subscribe([this](const Responses::UpdateUserData& r) { OnUpdateUser(r); });
    }
}

void EmeraldController::OnDisable() { _subscriptions.Clear(); }

void EmeraldController::OnGameStart(const Responses::StartCountdownResponse& response)
{
    StartCoroutine(CreateCircles(response.Countdown));
}

Coroutine EmeraldController::CreateCircles(int countdown)
{
    // The check for an existing row comes after the wait: two start messages close together both
    // get here before any circle exists, and only the first to wake finds the row empty.
    co_await WaitForSeconds(countdown);
    // A second start message does not add a second row.
    if (!emeraldViews.empty()) {
        co_return;
    }
    _parts->Content->SetActive(true);
    for (int i = 0; i < kCircles; ++i) {
        if (::EmeraldCircleView* circle = _parts->EmeraldCircleView.Instantiate(*_parts->Content)) {
            // Each new circle goes to the front of both the siblings and the vector, so the two
            // orders stay the same and index 0 is the first child.
            circle->GetNode().SetAsFirstSibling();
            emeraldViews.insert(emeraldViews.begin(), circle);
        }
    }
    Index = 0;
}

void EmeraldController::OnSumbitWord(const Responses::SubmitWordResponse& response)
{
    // Before the circles exist (or while a full row waits for its animation) there is nothing
    // to fill.
    if (!IsLocal(response.SenderId) || emeraldViews.empty()) {
        return;
    }
    // Index is both the number of filled circles and the next one to fill. At 3, an accepted word
    // fills circle 3 and makes it 4; a wrong word then makes it 3 again and empties circle 3. At 0
    // a wrong word leaves Index alone.
    if (response.FailType == kAccepted && Index < static_cast<int>(emeraldViews.size())) {
        emeraldViews[static_cast<std::size_t>(Index)]->Fill();
        ++Index;
        if (Index == kCircles) {
            StartCoroutine(GiveEmeraldEnumerator());
        }
    } else if (response.FailType == kWrong && Index < static_cast<int>(emeraldViews.size())) {
        if (Index > 0) {
            --Index;
        }
        emeraldViews[static_cast<std::size_t>(Index)]->UnFill();
    }
}

void EmeraldController::OnUpdateUser(const Responses::UpdateUserData& message)
{
    if (!IsLocal(message.Id) || message.Emerald == 0) {
        return;
    }
    StartCoroutine(GiveEmeraldEnumerator());
}

Coroutine EmeraldController::GiveEmeraldEnumerator()
{
    // The wait equals the circles' fill time, so the sixth circle is seen full before the row
    // empties.
    co_await WaitForSeconds(0.5);
    for (::EmeraldCircleView* circle : emeraldViews) {
        circle->UnFill();
    }
    Node& icon = _parts->EmeraldIcon->GetNode();
    const Vector3 size = icon.LocalScale();
    Node& total = _parts->TotalEmeraldCountText->GetNode();
    DOSequence(icon)
        .Append(DOScale(icon, 3.0f, 0.7f).SetEase(Ease::OutBounce))
        .Append(DOScale(icon, size, 0.5f))
        .Append(DOScale(total, 1.5f, 0.3f))
        .Append(DOScale(total, 1.0f, 0.5f));
    _parts->TotalEmeraldCountText->SetText(std::to_string(_parts->State->CollectedEmerald()));
    // Until this reset a full row keeps Index at 6, and OnSumbitWord lets both accepted and wrong
    // words pass without touching a circle.
    Index = 0;
}

int XPController::CollectedXP() { return MatchState::CurrentOr(&MatchState::CollectedXP, 0); }
