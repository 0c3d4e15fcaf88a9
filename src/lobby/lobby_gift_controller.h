// The room screen's gift celebration: every gift the server announces from a player in the room
// waits in a queue; one at a time, the sender's panel (with whom the gift is for) slides in,
// twelve hearts float up and fade, and the panel fades out, 4 seconds per gift.
#pragma once

#include <deque>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/template.h"
#include "engine/core/weak.h"
#include "engine/services/random.h"

class NetworkRoomEventListener;

namespace Tazmerin::Engine {
class CanvasGroup;
class Image;
class Node;
class Text;
} // namespace Tazmerin::Engine

struct LobbyGiftQueue {
    std::string Owner;
    int AvatarId = 0;
    // The name of the player the gift is for; empty when they are no longer in the room.
    std::string Target;
};

class LobbyGiftController final : public Tazmerin::Engine::Behaviour {
public:
    static constexpr int kHeartCount = 12;
    static constexpr float kShowSeconds = 3.0f;
    static constexpr float kGapSeconds = 1.0f;
    static constexpr float kIdleSeconds = 1.0f;
    static constexpr float kPanelSeconds = 0.5f;
    static constexpr float kPanelRise = 200.0f;
    static constexpr float kHeartLifeSeconds = 1.0f;

    // `listener`: where the screen's requests go and the server's events come from; null when
    // the client has no connection (then nothing is sent and nothing heard).
    explicit LobbyGiftController(NetworkRoomEventListener* listener) : _listener(listener) {}

    Tazmerin::Engine::Template<Tazmerin::Engine::Image> GiftHeartTemplate;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> GiftContent;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> _senderPanel;
    Tazmerin::Engine::Weak<Tazmerin::Engine::CanvasGroup> _senderPanelCanvasGroup;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Image> _giftOwnerPlayerIcon;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> _giftOwnerName;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> GiftTargetName;

    void AddQueue(std::string owner, int avatarId, std::string target = {});
    std::size_t QueuedCount() const { return _playings.size(); }

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    NetworkRoomEventListener* const _listener;
    Tazmerin::Engine::Coroutine QueuePlayer();
    Tazmerin::Engine::Coroutine HeartBurst();
    void ShowEntry(const LobbyGiftQueue& entry);
    void StartQueuePlayer();

    std::deque<LobbyGiftQueue> _playings;
    Tazmerin::Engine::Random _random;
    // The panel's resting height, taken when it first shows.
    float _restingY = 0.0f;
    bool _restingKnown = false;
    Tazmerin::Engine::CoroutineHandle _queuePlayer;
    Tazmerin::Engine::CoroutineHandle _burst;
    Tazmerin::Engine::Subscription _gifts;
};
