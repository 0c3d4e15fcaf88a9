// The match screen filled by a scripted server: eight players mid-match, for looking at it, at
// one of its moments.
#pragma once

#include <cstdint>

namespace Tazmerin::Engine {
class Node;
}

namespace Tazmerin {

enum class MatchMoment : std::uint8_t {
    TypedTurn, // a typed turn with its tiles, a rejected word and an elimination
    Countdown, // the count before the first turn
    LengthMode, // the length-limited game with its target
    WheelDrag, // the wheel game, the local player dragging across the letters
    Won,       // the win screen over the match, won in round ten (with its crown)
    WheelLongWord, // the wheel game, another player on turn with the longest word the tile row shows
    WheelWon,      // the same, then the win screen over it
    Lost,          // the win screen of a match the local player went out of first
};

void BuildMatchShowcase(Engine::Node& root, MatchMoment moment = MatchMoment::TypedTurn);

} // namespace Tazmerin
