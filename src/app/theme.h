// The client's palette and type scale: a dark violet ground, light text and one warm accent.
// Screens take their colours and sizes from here rather than writing their own.
#pragma once

#include "engine/core/math.h"

namespace Tazmerin::Theme {

using Engine::Color;

// Grounds, from the screen's back to raised controls.
inline constexpr Color Background = Color::FromHex(0x1B1230);
inline constexpr Color Surface = Color::FromHex(0x2A1F47);
inline constexpr Color Raised = Color::FromHex(0x3B2D63);
inline constexpr Color Outline = Color::FromHex(0x5C4B8C);

inline constexpr Color Text = Color::FromHex(0xF2EEFB);
inline constexpr Color TextMuted = Color::FromHex(0xB4AACF);
// The one accent (buttons that matter, fills, highlights) and text drawn on it.
inline constexpr Color Accent = Color::FromHex(0xFFB545);
inline constexpr Color OnAccent = Color::FromHex(0x24163D);

inline constexpr int TitleSize = 56;
inline constexpr int HeadingSize = 32;
inline constexpr int BodySize = 22;
inline constexpr int SmallSize = 18;

} // namespace Tazmerin::Theme
