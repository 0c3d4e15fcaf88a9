// The lengths the client and the server both hold text to, and the ranges of the room's
// settings. Every length counts UTF-16 code units, as the game has always counted them, so that
// the two sides agree on what fits. The packets declare their properties with these
// (protocol/requests.h, protocol/responses.h).
#pragma once

#include <cstddef>

#include "protocol/field_range.h"

namespace TazmerinServer::Common::Limits {

// A player's user or display name.
inline constexpr std::size_t kMinNameUnits = 3;
inline constexpr std::size_t kMaxNameUnits = 20;
// A chat message: the client sends at most this much, the server passes on at most this much.
inline constexpr std::size_t kChatUnits = 100;
// A room's title, made from the host's name and a few words.
inline constexpr std::size_t kRoomTitleUnits = 32;
// A promotional code typed in the main menu.
inline constexpr std::size_t kMinCodeUnits = 1;
inline constexpr std::size_t kMaxCodeUnits = 49;

// The room's settings: game type (0 typed words, 1 letter wheel), mode (0 random letter groups,
// 1 continuous, 2 length-limited, 3 not startable), word language (English, Turkish, French,
// Portuguese, Spanish) and speed (slow, normal, fast).
inline constexpr Between kGameTypes{0, 1};
inline constexpr Between kModes{0, 3};
inline constexpr Between kWordLanguages{0, 4};
inline constexpr Between kSpeeds{0, 2};
// A verdict on a word: 0 accepted, 1 wrong, 2 already used in this match, 3 of the wrong length.
inline constexpr Between kWordVerdicts{0, 3};

inline constexpr TextLength kNameLength{kMinNameUnits, kMaxNameUnits};
inline constexpr TextLength kChatLength{0, kChatUnits};
inline constexpr TextLength kCodeLength{kMinCodeUnits, kMaxCodeUnits};

} // namespace TazmerinServer::Common::Limits
