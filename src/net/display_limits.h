// Text from the server is cut to the protocol's limits before anything shows it, so that a
// name, a room title or a chat line of any length cannot cover the screen. Lengths count UTF-16
// code units, as the server counts them; a cut never splits a character.
#pragma once

#include <cstddef>
#include <string>

#include "protocol/limits.h"

namespace DisplayLimits {

inline constexpr std::size_t kNameUnits = TazmerinServer::Common::Limits::kMaxNameUnits;
inline constexpr std::size_t kRoomTitleUnits = TazmerinServer::Common::Limits::kRoomTitleUnits;
inline constexpr std::size_t kChatUnits = TazmerinServer::Common::Limits::kChatUnits;

// Cuts `text` in place to at most `units` UTF-16 code units.
void Cut(std::string& text, std::size_t units);

} // namespace DisplayLimits
