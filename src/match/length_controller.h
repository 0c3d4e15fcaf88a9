// The length display of the length-limited mode: the target length the server sets for each
// turn, how many letters are still missing and whether the word has exactly that length.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/require.h"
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
class MatchState;
class NetworkRoomEventListener;

class LengthController final : public Tazmerin::Engine::Behaviour {
public:
    static constexpr Tazmerin::Engine::Color kMatchColor{0.33f, 0.76f, 0.27f, 0.68f};
    static constexpr Tazmerin::Engine::Color kMismatchColor{0.76f, 0.35f, 0.27f, 0.68f};

    struct Dependencies {
        Tazmerin::Engine::Required<Tazmerin::Engine::Node> LengthObject;
        Tazmerin::Engine::Required<Tazmerin::Engine::Image> LengthObjectImage;
        Tazmerin::Engine::Required<Tazmerin::Engine::Text> LengthLabel;
        Tazmerin::Engine::Required<Tazmerin::Engine::Text> MaxLengthText;
        // Reports the letters of the word entry's tile row.
        Tazmerin::Engine::Required<KeyController> Keys;
        Tazmerin::Engine::Required<MatchState> State;
        // May be null: a screen built without a connection hears nothing.
        NetworkRoomEventListener* Listener = nullptr;
    };

    // The target length of the current turn in the match now open; 0 = none.
    static std::uint8_t TargetLength();

    void Bind(const Dependencies& dependencies);

    void OnTurnChanged(const TazmerinServer::Common::Packets::Response::TurnChangedResponse& response);
    void OnStartCountdown(const TazmerinServer::Common::Packets::Response::StartCountdownResponse& response);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void ShowTarget(std::uint8_t target);
    Tazmerin::Engine::Coroutine FirstTurn(int countdown, std::uint8_t target);

    std::optional<Dependencies> _parts;
    // The letters the tile row shows, as the word entry last reported them.
    std::string _letters;
    Tazmerin::Engine::SubscriptionSet _subscriptions;
    bool _turnSeen = false;
};
