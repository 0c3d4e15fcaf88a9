/*
 * Holds the facts of the running match for the controllers to write and read. Awake publishes the
 * object as the current one, which static readers reach. OnEnable needs an earlier Bind and starts
 * adding up the local player's awards from server messages.
 */
#include "match/match_state.h"

#include <utility>

#include "engine/core/require.h"
#include "match/radial_input_controller.h"
#include "net/network_room_event_listener.h"
#include "protocol/responses.h"
#include "session/game_setup.h"

using namespace Tazmerin::Engine;
namespace Responses = TazmerinServer::Common::Packets::Response;
using Tovik::Tazmerin::Session::GameSetup;

void MatchState::Bind(const Dependencies& dependencies)
{
    _dependencies = dependencies;
    _bound = true;
}

void MatchState::Awake() { _current = this; }

void MatchState::OnEnable()
{
    if (!_bound) {
        // The listener may be null, so a separate flag tells a missing Bind from a screen without
        // a connection.
        MissingDependency("MatchState", "Bind(Dependencies)");
    }
    NetworkRoomEventListener* listener = _dependencies.Listener;
    if (listener == nullptr) {
        return;
    }
    // The awards are already in the profile; the match keeps what the local player earned in it.
    _subscriptions += listener->OnUpdateUserData.Subscribe([this](const Responses::UpdateUserData& message) {
        if (message.Id != GameSetup::LocalPlayerId) {
            return;
        }
        _collectedCoin += message.Coin;
        _collectedXP += message.XP;
        _collectedEmerald += message.Emerald;
    });
}

void MatchState::OnDisable() { _subscriptions.Clear(); }

void MatchState::BeginTurn(std::int32_t id)
{
    _turnPlayerId = id;
    // Worked out once per turn; EndTurns clears this flag but leaves the id.
    _isMyTurn = id == GameSetup::LocalPlayerId;
}

void MatchState::SetLongestWord(std::string word, std::string owner)
{
    _longestWord = std::move(word);
    _longestWordOwnerName = std::move(owner);
}

void MatchState::SetWheel(RadialInputController* wheel)
{
    _wheel = wheel;
    // Raised after the store, so a subscriber that asks Wheel() already gets the new value.
    OnWheelChanged.Raise(wheel);
}
