// What the running match stands at, held once for the match screen: the round, who is on turn and
// whether that is the local player, the target length of the turn, what the local player earned
// (coins, experience, emeralds), the longest accepted word with its owner, and the letter wheel.
// The game scene owns it, so every match starts from nothing; the controllers of the screen are
// handed it and read or write it there. The program-wide names of these facts
// (`TurnController::IsMyTurn()`, `CoinController::CollectedCoin()`, ...) read this object.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/weak.h"

class NetworkRoomEventListener;
class RadialInputController;

class MatchState final : public Tazmerin::Engine::Behaviour {
public:
    struct Dependencies {
        // May be null: a screen built without a connection (the gallery) hears nothing.
        NetworkRoomEventListener* Listener = nullptr;
    };

    // The state of the match screen now open, or null when none is.
    static MatchState* Current() { return _current.Get(); }
    // What `read` says of the match now open, or `none` when no match screen is open.
    template <class T, class Fact> static T CurrentOr(Fact read, T none)
    {
        const MatchState* state = Current();
        return state != nullptr ? T((state->*read)()) : none;
    }

    void Bind(const Dependencies& dependencies);

    std::int16_t Round() const { return _round; }
    // The player on turn; 0 before the first turn.
    std::int32_t TurnPlayerId() const { return _turnPlayerId; }
    bool IsMyTurn() const { return _isMyTurn; }
    std::uint8_t TargetLength() const { return _targetLength; }
    int CollectedCoin() const { return _collectedCoin; }
    int CollectedXP() const { return _collectedXP; }
    int CollectedEmerald() const { return _collectedEmerald; }
    const std::string& LongestWord() const { return _longestWord; }
    const std::string& LongestWordOwnerName() const { return _longestWordOwnerName; }
    // The letter wheel of a letter-wheel match, from its first turn to the match end.
    RadialInputController* Wheel() const { return _wheel.Get(); }

    // A turn begins for `id` (the match controller decides when, the server who).
    void BeginTurn(std::int32_t id);
    // The match is over: nobody is on turn any more.
    void EndTurns() { _isMyTurn = false; }
    void SetRound(std::int16_t round) { _round = round; }
    void SetTargetLength(std::uint8_t target) { _targetLength = target; }
    void SetLongestWord(std::string word, std::string owner);
    // Null when the wheel goes away.
    void SetWheel(RadialInputController* wheel);

    // The wheel came or went.
    Tazmerin::Engine::Event<RadialInputController*> OnWheelChanged;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static inline Tazmerin::Engine::Weak<MatchState> _current;

    Dependencies _dependencies;
    bool _bound = false;
    std::int16_t _round = 0;
    std::int32_t _turnPlayerId = 0;
    bool _isMyTurn = false;
    std::uint8_t _targetLength = 0;
    int _collectedCoin = 0;
    int _collectedXP = 0;
    int _collectedEmerald = 0;
    std::string _longestWord;
    std::string _longestWordOwnerName;
    Tazmerin::Engine::Weak<RadialInputController> _wheel;
    Tazmerin::Engine::SubscriptionSet _subscriptions;
};
