// What the local player earns in a match, shown and totalled: coins that fly from the letters of
// an accepted word to the counter (and every player's coin award added to their seat's score),
// six emerald circles that fill with accepted words and empty on wrong ones, and the experience.
// The awards are already in the profile (the room event listener put them there); these only
// show and total them for the match and the win screen.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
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

class CoinController final : public Tazmerin::Engine::Behaviour {
public:
    static constexpr float kCounterDelaySeconds = 1.4f;
    static constexpr float kCoinLifeSeconds = 1.5f;

    Tazmerin::Engine::Text* CoinText = nullptr;
    static inline int CollectedCoin = 0;
    GameBehaviour* _gameBehaviour = nullptr;
    Tazmerin::Engine::Node* _letterContent = nullptr;
    Tazmerin::Engine::Template<Tazmerin::Engine::Node> _letterGoldCoinTemplate;
    Tazmerin::Engine::Node* _letterGoldCoinGoToTransform = nullptr;

    void OnSubmitWord(const TazmerinServer::Common::Packets::Response::SubmitWordResponse& response);
    void OnUpdateData(const TazmerinServer::Common::Packets::Response::UpdateUserData& message);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void UpdateCoin();
    Tazmerin::Engine::Coroutine UpdateCoinEnumerator();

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

    Tazmerin::Engine::Template<::EmeraldCircleView> EmeraldCircleView;
    Tazmerin::Engine::Node* Content = nullptr;
    std::vector<::EmeraldCircleView*> emeraldViews;
    int Index = 0;
    static inline int CollectedEmerald = 0;
    Tazmerin::Engine::Text* _totalEmeraldCountText = nullptr;
    Tazmerin::Engine::Image* _emeraldIcon = nullptr;

    void OnGameStart(const TazmerinServer::Common::Packets::Response::StartCountdownResponse& response);
    void OnSumbitWord(const TazmerinServer::Common::Packets::Response::SubmitWordResponse& response);
    void OnUpdateUser(const TazmerinServer::Common::Packets::Response::UpdateUserData& message);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Tazmerin::Engine::Coroutine CreateCircles(int countdown);
    Tazmerin::Engine::Coroutine GiveEmeraldEnumerator();

    Tazmerin::Engine::SubscriptionSet _subscriptions;
};

class XPController final : public Tazmerin::Engine::Behaviour {
public:
    static inline int CollectedXP = 0;

    void OnUpdateData(const TazmerinServer::Common::Packets::Response::UpdateUserData& message);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Tazmerin::Engine::SubscriptionSet _subscriptions;
};
