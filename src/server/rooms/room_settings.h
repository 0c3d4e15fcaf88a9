// What a room is played with: game type, mode, word language, speed and privacy, as the create
// and settings requests carry them. The ranges the server accepts are the ones the requests'
// properties are declared with (protocol/limits.h).
#pragma once

#include <cstdint>

#include "protocol/limits.h"

namespace Tazmerin::Server {

struct RoomSettings {
    // How many word languages there are (a room, its bots and its dictionary have one).
    static constexpr std::uint8_t kLanguages = TazmerinServer::Common::Limits::kWordLanguages.Count();
    // The mode that a room may be set to but never started in.
    static constexpr std::uint8_t kUnplayableMode = 3;

    std::uint8_t GameType = 0;
    std::uint8_t Mode = 0;
    std::uint8_t Language = 0;
    std::uint8_t Speed = 0;
    bool IsPrivate = false;

    bool operator==(const RoomSettings&) const = default;
};

} // namespace Tazmerin::Server
