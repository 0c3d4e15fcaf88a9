// The lengths the client and the server both hold text to. Every length counts UTF-16 code
// units, as the game has always counted them, so that the two sides agree on what fits.
#pragma once

#include <cstddef>

namespace TazmerinServer::Common::Limits {

// A player's user or display name.
inline constexpr std::size_t kMinNameUnits = 3;
inline constexpr std::size_t kMaxNameUnits = 20;
// A chat message: the client sends at most this much, the server passes on at most this much.
inline constexpr std::size_t kChatUnits = 100;
// A room's title, made from the host's name and a few words.
inline constexpr std::size_t kRoomTitleUnits = 32;

} // namespace TazmerinServer::Common::Limits
