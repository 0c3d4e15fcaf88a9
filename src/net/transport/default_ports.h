// The game server's default ports: the server listens on them unless told otherwise, and the
// client and the bot look for a server there, so the three start from these values.
#pragma once

#include <cstdint>

namespace Tazmerin::Net {

// The game's UDP port.
inline constexpr std::uint16_t kDefaultGamePort = 7777;
// The HTTP listener: the reachability page, the remote configuration and the other web pages.
inline constexpr std::uint16_t kDefaultHttpPort = 7778;

} // namespace Tazmerin::Net
