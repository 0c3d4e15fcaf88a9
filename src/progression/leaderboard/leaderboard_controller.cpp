/*
 * Runs the leaderboard panel from the request to the finished list. Start raises the loader and
 * starts a coroutine that keeps the interval between requests, connects the answer and refusal
 * handlers and then sends. OnLeaderboard puts the first entry into its own area and builds rows
 * for the others. The time of the last request is static, so it outlives a panel, while _waiting
 * and _destroyed belong to one panel and decide whether its loader and late answers still matter.
 */
#include "progression/leaderboard/leaderboard_controller.h"

#include <cmath>

#include "engine/core/application.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/services/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "net/network_room_event_listener.h"
#include "net/tazmerin_network_manager.h"
#include "progression/avatars/avatar_manager.h"
#include "progression/turning_light.h"
#include "session/localization/language.h"
#include "ui/overlay/canvas_utilities.h"
#include "ui/popups/popup_manager.h"

using namespace Tazmerin::Engine;
namespace Requests = TazmerinServer::Common::Packets::Request;
namespace Responses = TazmerinServer::Common::Packets::Response;

void LeaderboardController::Awake() { RequireBound(_parts.has_value(), "LeaderboardController"); }

void LeaderboardController::Start()
{
    _back = _parts->BackButton->OnClick.Subscribe([this] { OnBack(); });
    _parts->FirstPlaceArea->SetActive(false);
    _parts->EmptyText->GetNode().SetActive(false);
    CanvasUtilities::Toggle(true, Language::Get("LOADING"), false);
    // Notes that this panel raised the loader, so that StopWaiting takes it away once.
    _waiting = true;
    StartCoroutine(RequestWhenAllowed());
}

Coroutine LeaderboardController::RequestWhenAllowed()
{
    // Before the first request of the run there is nothing to wait for, however soon after the
    // start the panel opens.
    if (_lastRequest >= 0.0 && std::abs(App().Time().RealtimeSinceStartup() - _lastRequest) <= kThrottleSeconds) {
        // Waits the whole interval, not the remainder: a panel opened 1.5 seconds after the last
        // request sends about 3.5 seconds after it.
        co_await WaitForSeconds(kThrottleSeconds);
    }
    // Set before the connection is checked, so an attempt that finds no connection counts towards
    // the interval too.
    _lastRequest = App().Time().RealtimeSinceStartup();
    PacketChannel* channel = Channel != nullptr ? Channel : static_cast<PacketChannel*>(TazmerinNetworkManager::Instance());
    NetworkRoomEventListener* listener = Listener != nullptr ? Listener : TazmerinNetworkManager::EventListener();
    if (channel == nullptr || listener == nullptr) {
        Log::Error("The leaderboard has no connection to ask the server for the ranking");
        StopWaiting();
        co_return;
    }
    _rotation = TurningLight::Start(*_parts->BackgroundEffect);
    // Listening before sending: an answer may come back within the send.
    _leaderboardHandler = listener->OnLeaderboard.Subscribe(
        [this](const Responses::LeaderboardResponse& response) { OnLeaderboard(response); });
    // The handlers stay connected after a refusal, so a ranking that arrives later still fills the
    // panel.
    _failureHandler = listener->OnOperationFail.Subscribe([this](const std::string&) { StopWaiting(); });
    channel->SendPacket(Requests::LeaderboardRequest{});
}

// Called on an answer, a refusal, a missing connection and destruction. The flag makes repeated
// calls harmless; without it a later call could take away a loader raised by somebody else.
void LeaderboardController::StopWaiting()
{
    if (_waiting) {
        _waiting = false;
        CanvasUtilities::Toggle(false, {}, false);
    }
}

void LeaderboardController::OnLeaderboard(const Responses::LeaderboardResponse& response)
{
    // Comes before the check below, so that a hidden or closing panel gives up its loader as well.
    StopWaiting();
    if (!GetNode().ActiveInHierarchy() || _destroyed) {
        return;
    }
    // A second answer (another panel's request) replaces the rows instead of adding to them.
    for (const auto& row : _rows) {
        if (LeaderboardPlayerView* view = row.Get()) {
            Destroy(view->GetNode());
            view->GetNode().SetActive(false);
        }
    }
    _rows.clear();
    const auto& entries = response.LeaderboardData;
    const Dependencies& parts = *_parts;
    parts.EmptyText->GetNode().SetActive(entries.empty());
    parts.FirstPlaceArea->SetActive(!entries.empty());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        if (i == 0) {
            parts.FirstPlaceNameLabel->SetText(entry.DisplayName);
            parts.FirstPlaceScoreLabel->SetText(std::to_string(entry.CoinCount));
            parts.FirstPlaceWinCountLabel->SetText(std::to_string(entry.WinCount));
            auto sprite = AvatarManager::GetAvatar(entry.AvatarID);
            // Reads the sprite before the next line moves it away; a missing avatar hides the
            // image.
            parts.FirstPlaceAvatarImage->GetNode().SetActive(sprite != nullptr);
            parts.FirstPlaceAvatarImage->SetSprite(std::move(sprite));
            continue;
        }
        LeaderboardPlayerView* row = parts.LeaderboardPlayerViewTemplate.Instantiate(*parts.LeaderboardPlayerViewContent);
        if (row == nullptr) {
            return;
        }
        row->GetNode().SetName("LeaderboardPlayerView " + std::to_string(i + 1));
        // Entry 1 is place 2 with the second medal, entry 2 is place 3 with the third, and entry 3
        // is place 4 without one.
        row->Show(entry, static_cast<int>(i + 1), i == 1 ? parts.SecondPlaceSprite : i == 2 ? parts.ThirdPlaceSprite : nullptr);
        _rows.emplace_back(row);
    }
}

void LeaderboardController::OnBack()
{
    // The flag makes OnLeaderboard and Escape ignore a panel that is already on its way out.
    _destroyed = true;
    Destroy(GetNode());
}

void LeaderboardController::Update()
{
    if (App().Input().KeyDown(Key::Escape) && !_destroyed && !PopupManager::Active()) {
        OnBack();
    }
}

// The handlers capture this panel, so they are dropped here before the listener can call into a
// destroyed object.
void LeaderboardController::OnDestroy()
{
    _destroyed = true;
    _rotation.Kill();
    _leaderboardHandler = {};
    _failureHandler = {};
    _back = {};
    // A panel closed before its answer leaves no loader behind.
    StopWaiting();
}

// The first place has no row, so the first element is normally place 2; rows already gone are left
// out.
std::vector<LeaderboardPlayerView*> LeaderboardController::Rows() const
{
    std::vector<LeaderboardPlayerView*> rows;
    for (const auto& row : _rows) {
        if (LeaderboardPlayerView* view = row.Get()) {
            rows.push_back(view);
        }
    }
    return rows;
}
