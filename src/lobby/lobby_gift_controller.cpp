/*
 * Plays incoming gifts one after another on a single panel. The listener's gift event turns ids
 * into names and an avatar and appends them to _playings; the QueuePlayer coroutine takes entries
 * from the front, has ShowEntry fill and raise the panel, and waits before taking the next. A
 * shown entry also starts a HeartBurst, which fades the panel out when its hearts are done.
 */
#include "lobby/lobby_gift_controller.h"

#include "engine/core/node.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/text.h"
#include "session/localization/language.h"
#include "session/matchmaking_service.h"
#include "net/network_room_event_listener.h"
#include "progression/avatars/avatar_manager.h"

namespace Engine = Tazmerin::Engine;

void LobbyGiftController::AddQueue(std::string owner, int avatarId, std::string target)
{
    _playings.push_back({std::move(owner), avatarId, std::move(target)});
}

void LobbyGiftController::OnEnable()
{
    if (_listener != nullptr) {
        _gifts = _listener->OnGiftPlayer.Subscribe([this](const auto& gift) {
            // Names are resolved on arrival, so a queued entry still shows after its players
            // leave. A gift from an unknown sender is dropped; an unknown target only leaves the
            // target name empty.
            const std::shared_ptr<Lobby> room = MatchmakingService::CurrentRoom;
            if (const auto sender = room != nullptr ? room->GetPlayer(gift.Sender) : nullptr) {
                const auto target = room->GetPlayer(gift.Target);
                AddQueue(sender->UserName, sender->AvatarId, target != nullptr ? target->UserName : std::string());
            }
        });
    }
    // On the first enable Start is still to come and launches the player itself; later enables get
    // no Start, so the launch is asked for here.
    if (Started()) {
        StartQueuePlayer();
    }
}

void LobbyGiftController::Start() { StartQueuePlayer(); }

void LobbyGiftController::StartQueuePlayer()
{
    // One player at a time, since two would take turns overwriting the same panel.
    if (!_queuePlayer) {
        _queuePlayer = StartCoroutine(QueuePlayer());
    }
}

void LobbyGiftController::OnDisable()
{
    _gifts = {};
    StopAllCoroutines();
    // Tweens run apart from the coroutines, so stopping those does not end a movement or fade
    // already under way.
    if (Engine::Node* panel = _senderPanel.Get()) {
        Engine::DOKill(*panel);
    }
    if (Engine::CanvasGroup* group = _senderPanelCanvasGroup.Get()) {
        Engine::DOKill(*group);
    }
}

Engine::Coroutine LobbyGiftController::QueuePlayer()
{
    for (;;) {
        if (_playings.empty()) {
            // The wait hands control back while the queue is empty; without it the loop would spin
            // forever inside one frame.
            co_await Engine::WaitForSeconds{kIdleSeconds};
            continue;
        }
        // Taken as a copy, because pop_front destroys the element the front reference points to.
        const LobbyGiftQueue entry = _playings.front();
        _playings.pop_front();
        ShowEntry(entry);
        co_await Engine::WaitForSeconds{kShowSeconds};
        co_await Engine::WaitForSeconds{kGapSeconds};
    }
}

void LobbyGiftController::ShowEntry(const LobbyGiftQueue& entry)
{
    if (Engine::CanvasGroup* group = _senderPanelCanvasGroup.Get()) {
        group->SetAlpha(0.0f);
        group->DOFade(1.0f, kPanelSeconds);
    }
    if (Engine::Node* panel = _senderPanel.Get()) {
        // The resting height is read once, before the first move. Read again later it could be a
        // position halfway through a tween, and the panel would sink a little with each gift. With
        // a rest of 100 and a rise of 30 it would start at 70 and move to 100.
        if (!_restingKnown) {
            _restingY = panel->AnchoredPosition().y;
            _restingKnown = true;
        }
        panel->SetAnchoredPosition({0.0f, _restingY - kPanelRise});
        Engine::DOAnchorPos(*panel, {0.0f, _restingY}, kPanelSeconds);
    }
    if (Engine::Text* name = _giftOwnerName.Get()) {
        name->SetText(entry.Owner);
    }
    if (Engine::Text* target = GiftTargetName.Get()) {
        // An empty target clears the line, which would otherwise keep the previous gift's name.
        target->SetText(entry.Target.empty() ? std::string() : Language::Get("GIFT_FOR", {entry.Target}));
    }
    if (Engine::Image* icon = _giftOwnerPlayerIcon.Get()) {
        icon->SetSprite(AvatarManager::GetAvatar(entry.AvatarId));
    }
    _burst = StartCoroutine(HeartBurst());
}

Engine::Coroutine LobbyGiftController::HeartBurst()
{
    for (int i = 0; i < kHeartCount; ++i) {
        co_await Engine::WaitForSeconds{_random.Range(0.1f, 0.2f)};
        Engine::Node* area = GiftContent.Get();
        Engine::Image* heart = area != nullptr ? GiftHeartTemplate.Instantiate(*area) : nullptr;
        if (heart == nullptr) {
            // The wait at the top of the loop has already passed, so skipped hearts still keep the
            // burst's usual length.
            continue;
        }
        Engine::Node& node = heart->GetNode();
        node.SetActive(true);
        node.SetLocalScale({0.0f, 0.0f, 1.0f});
        Engine::DOScale(node, _random.Range(0.4f, 2.3f), 0.2f);
        const Engine::Vector2 from = node.AnchoredPosition();
        // The heart drifts up by 150 to 250 and by up to 100 to either side of where it was made.
        const Engine::Vector2 to{from.x + static_cast<float>(_random.Range(-100, 100)),
                                 from.y + static_cast<float>(_random.Range(150, 250))};
        Engine::DOAnchorPos(node, to, _random.Range(1.0f, 1.5f));
        heart->DOColor(Engine::Color{0, 0, 0, 0}, kHeartLifeSeconds);
        // The delay equals the colour fade's length, so the node goes when the heart has become
        // invisible.
        Destroy(node, kHeartLifeSeconds);
    }
    // Waits out the last heart's life before the panel fades.
    co_await Engine::WaitForSeconds{kHeartLifeSeconds};
    if (Engine::CanvasGroup* group = _senderPanelCanvasGroup.Get()) {
        group->DOFade(0.0f, kPanelSeconds);
    }
}
