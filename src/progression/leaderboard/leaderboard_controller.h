// The leaderboard panel of the main menu: it asks the server for the ranking (at most one
// request in 2 seconds, counted across every opening of the panel) under the loader, then shows
// the first place in its own area in front of a turning light and every further place as a
// row. An empty ranking says so. Back (or Escape) removes the panel; a refusal of the request
// takes the loader away, so that the panel can be left.
#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/event.h"
#include "engine/core/require.h"
#include "engine/core/template.h"
#include "engine/core/weak.h"
#include "engine/tween/tween.h"
#include "progression/leaderboard/leaderboard_player_view.h"
#include "protocol/responses.h"

class NetworkRoomEventListener;
class PacketChannel;

namespace Tazmerin::Engine {
class Button;
class Node;
} // namespace Tazmerin::Engine

class LeaderboardController final : public Tazmerin::Engine::Behaviour {
public:
    static constexpr double kThrottleSeconds = 2.0;

    // What the layout builds for the panel; all of them are its own children.
    struct Dependencies {
        Tazmerin::Engine::Required<Tazmerin::Engine::Text> FirstPlaceNameLabel;
        Tazmerin::Engine::Required<Tazmerin::Engine::Text> FirstPlaceScoreLabel;
        Tazmerin::Engine::Required<Tazmerin::Engine::Text> FirstPlaceWinCountLabel;
        Tazmerin::Engine::Required<Tazmerin::Engine::Image> FirstPlaceAvatarImage;
        // The first-place area, shown once there is a first place, and the text shown instead
        // when the ranking is empty.
        Tazmerin::Engine::Required<Tazmerin::Engine::Node> FirstPlaceArea;
        Tazmerin::Engine::Required<Tazmerin::Engine::Text> EmptyText;
        Tazmerin::Engine::Template<LeaderboardPlayerView> LeaderboardPlayerViewTemplate{};
        Tazmerin::Engine::Required<Tazmerin::Engine::Node> LeaderboardPlayerViewContent;
        std::shared_ptr<Tazmerin::Engine::Sprite> SecondPlaceSprite{};
        std::shared_ptr<Tazmerin::Engine::Sprite> ThirdPlaceSprite{};
        Tazmerin::Engine::Required<Tazmerin::Engine::Node> BackgroundEffect;
        Tazmerin::Engine::Required<Tazmerin::Engine::Button> BackButton;
    };

    void Bind(Dependencies dependencies) { _parts.emplace(std::move(dependencies)); }
    // The parts it was given (after Bind).
    const Dependencies& Parts() const { return *_parts; }

    // Where the request goes and the answer comes from; null means the connection manager's.
    PacketChannel* Channel = nullptr;
    NetworkRoomEventListener* Listener = nullptr;

    void OnLeaderboard(const TazmerinServer::Common::Packets::Response::LeaderboardResponse& response);
    void OnBack();

    // The rows made from the answer, in order.
    std::vector<LeaderboardPlayerView*> Rows() const;
    // When the last request of any panel went out (real seconds since start; −1 before the first).
    static double LastRequest() { return _lastRequest; }
    // Forgets the last request, as at the start of a run.
    static void ResetThrottle() { _lastRequest = -1.0; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    Tazmerin::Engine::Coroutine RequestWhenAllowed();
    void StopWaiting();

    static inline double _lastRequest = -1.0;
    std::optional<Dependencies> _parts;
    bool _destroyed = false;
    bool _waiting = false;
    Tazmerin::Engine::Tween _rotation;
    Tazmerin::Engine::Subscription _leaderboardHandler;
    Tazmerin::Engine::Subscription _failureHandler;
    Tazmerin::Engine::Subscription _back;
    std::vector<Tazmerin::Engine::Weak<LeaderboardPlayerView>> _rows;
};
