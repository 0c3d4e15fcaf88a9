// What the local player earns in a match, shown and totalled: coins that fly from the letters of
// an accepted word to the counter (and every player's coin award added to their seat's score),
// six emerald circles that fill with accepted words and empty on wrong ones, and the experience.
// The awards are already in the profile (the room event listener put them there) and the match
// state totals them for the win screen; these show them.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/require.h"
#include "engine/core/template.h"

namespace Tazmerin::Engine {
class Image;
class Node;
class Text;
} // namespace Tazmerin::Engine

namespace TazmerinServer::Common::Packets::Response {
struct StartCountdownResponse;
struct SubmitWordResponse;
struct UpdateUserData;
} // namespace TazmerinServer::Common::Packets::Response

class GameBehaviour;
class MatchState;
class NetworkRoomEventListener;

class CoinController final : public Tazmerin::Engine::Behaviour {
public:
    static constexpr float kCounterDelaySeconds = 1.4f;
    static constexpr float kCoinLifeSeconds = 1.5f;

    struct Dependencies {
        Tazmerin::Engine::Required<Tazmerin::Engine::Text> CoinText;
        // Finds the seats whose scores grow.
        Tazmerin::Engine::Required<GameBehaviour> Game;
        Tazmerin::Engine::Required<Tazmerin::Engine::Node> LetterContent;
        Tazmerin::Engine::Template<Tazmerin::Engine::Node> LetterGoldCoinTemplate{};
        Tazmerin::Engine::Required<Tazmerin::Engine::Node> LetterGoldCoinGoToTransform;
        // Holds the match's coin total.
        Tazmerin::Engine::Required<const MatchState> State;
        // May be null: a screen built without a connection hears nothing.
        NetworkRoomEventListener* Listener = nullptr;
    };

    // Coins the local player earned in the match now open.
    static int CollectedCoin();

    void Bind(Dependencies dependencies);

    void OnSubmitWord(const TazmerinServer::Common::Packets::Response::SubmitWordResponse& response);
    void OnUpdateData(const TazmerinServer::Common::Packets::Response::UpdateUserData& message);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void UpdateCoin();
    Tazmerin::Engine::Coroutine UpdateCoinEnumerator();

    std::optional<Dependencies> _parts;
    Tazmerin::Engine::SubscriptionSet _subscriptions;
};

class EmeraldCircleView final : public Tazmerin::Engine::Behaviour {
public:
    static constexpr float kFillSeconds = 0.5f;

    Tazmerin::Engine::Image* _fillImage = nullptr;

    void Fill();
    void UnFill();
};

class EmeraldController final : public Tazmerin::Engine::Behaviour {
public:
    static constexpr int kCircles = 6;

    struct Dependencies {
        Tazmerin::Engine::Template<::EmeraldCircleView> EmeraldCircleView{};
        Tazmerin::Engine::Required<Tazmerin::Engine::Node> Content;
        Tazmerin::Engine::Required<Tazmerin::Engine::Text> TotalEmeraldCountText;
        Tazmerin::Engine::Required<Tazmerin::Engine::Image> EmeraldIcon;
        // Holds the match's emerald total.
        Tazmerin::Engine::Required<const MatchState> State;
        // May be null: a screen built without a connection hears nothing.
        NetworkRoomEventListener* Listener = nullptr;
    };

    std::vector<::EmeraldCircleView*> emeraldViews;
    int Index = 0;

    // Emeralds the local player earned in the match now open.
    static int CollectedEmerald();

    void Bind(Dependencies dependencies);

    void OnGameStart(const TazmerinServer::Common::Packets::Response::StartCountdownResponse& response);
    void OnSumbitWord(const TazmerinServer::Common::Packets::Response::SubmitWordResponse& response);
    void OnUpdateUser(const TazmerinServer::Common::Packets::Response::UpdateUserData& message);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Tazmerin::Engine::Coroutine CreateCircles(int countdown);
    Tazmerin::Engine::Coroutine GiveEmeraldEnumerator();

    std::optional<Dependencies> _parts;
    Tazmerin::Engine::SubscriptionSet _subscriptions;
};

// The experience of the match: the match state totals it from the server's awards, so there is
// nothing to show here; the name reads that total.
class XPController final {
public:
    XPController() = delete;

    // Experience the local player earned in the match now open.
    static int CollectedXP();
};
