// Where a match's messages go: to one player, to everyone in it, or to everyone but one. The
// room turns each into an encoded packet for every connection concerned.
#pragma once

#include <cstdint>
#include <variant>

#include "protocol/responses.h"

namespace Tazmerin::Server {

namespace MatchPackets = TazmerinServer::Common::Packets::Response;

using MatchMessage = std::variant<MatchPackets::GameStartResponse, MatchPackets::PlayerLoadedResponse,
                                  MatchPackets::StartCountdownResponse, MatchPackets::TurnChangedResponse,
                                  MatchPackets::SubmitWordResponse, MatchPackets::WordUpdateResponse,
                                  MatchPackets::PlayerDecreaseHealthResponse, MatchPackets::EliminatePlayerResponse,
                                  MatchPackets::MatchWinnerResponse, MatchPackets::UpdateUserData>;

struct Audience {
    enum class Kind { Everyone, One, AllBut };
    Kind To = Kind::Everyone;
    std::int32_t Player = 0; // the one, or the one left out

    static Audience Everyone() { return {}; }
    static Audience Only(std::int32_t player) { return {Kind::One, player}; }
    static Audience AllBut(std::int32_t player) { return {Kind::AllBut, player}; }
    bool Includes(std::int32_t player) const
    {
        return To == Kind::Everyone || (To == Kind::One) == (player == Player);
    }
};

class MatchChannel {
public:
    virtual ~MatchChannel() = default;
    virtual void Send(const Audience& audience, const MatchMessage& message) = 0;
};

} // namespace Tazmerin::Server
