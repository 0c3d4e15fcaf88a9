// The connection key: a 10-character value (eight ASCII letters, then two digits) that a client
// presents when it connects. It doubles as the protocol version, so the server, the bot and the
// client's build settings all start from this one default.
#pragma once

#include <string_view>

namespace Tazmerin::Net {

inline constexpr std::string_view kDefaultConnectionKey = "TAZMERIN99";
inline constexpr std::size_t kConnectionKeyLength = 10;

// True for exactly eight ASCII letters followed by two ASCII digits.
bool IsValidConnectionKey(std::string_view key);

} // namespace Tazmerin::Net
