// The length display of the length-limited mode: the target length the server sets for each
// turn, how many letters are still missing and whether the word has exactly that length.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"

namespace Tazmerin::Engine {
class Image;
class Node;
class Text;
} // namespace Tazmerin::Engine

namespace TazmerinServer::Common::Packets::Response {
struct StartCountdownResponse;
struct TurnChangedResponse;
} // namespace TazmerinServer::Common::Packets::Response

class KeyController;

class LengthController final : public Tazmerin::Engine::Behaviour {
public:
    static constexpr Tazmerin::Engine::Color kMatchColor{0.33f, 0.76f, 0.27f, 0.68f};
    static constexpr Tazmerin::Engine::Color kMismatchColor{0.76f, 0.35f, 0.27f, 0.68f};

    Tazmerin::Engine::Node* LengthObject = nullptr;
    Tazmerin::Engine::Image* _lengthObjectImageComponent = nullptr;
    Tazmerin::Engine::Text* lengthLabel = nullptr;
    Tazmerin::Engine::Text* _maxLengthText = nullptr;
    KeyController* _keyController = nullptr;

    // The target length of the current turn; 0 = none.
    static inline std::uint8_t TargetLength = 0;

    void OnTurnChanged(const TazmerinServer::Common::Packets::Response::TurnChangedResponse& response);
    void OnStartCountdown(const TazmerinServer::Common::Packets::Response::StartCountdownResponse& response);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void ShowTarget(std::uint8_t target);
    Tazmerin::Engine::Coroutine FirstTurn(int countdown, std::uint8_t target);

    Tazmerin::Engine::SubscriptionSet _subscriptions;
    bool _turnSeen = false;
};
