// The client's look in one place: a dark violet ground, light text and one warm accent, built
// around the colours the game screens fix (the purple seat tint, the purple letter tiles, the
// green turn banner and the purple wheel border); the type scale and the spacing steps. Screens
// take their colours and sizes from here rather than writing their own.
#pragma once

#include "engine/core/math.h"
#include "engine/ui/default_controls.h"

namespace Tazmerin::Theme {

using Engine::Color;

// Fixed by the game screens.
inline constexpr Color SeatTint = Color::FromHex(0x7B3FD1);
inline constexpr Color LetterTile = Color::FromHex(0x8A4FE0);
inline constexpr Color TurnBanner = Color::FromHex(0x2FB55A);
inline constexpr Color WheelBorder = Color::FromHex(0x6A2FC2);

// Grounds, from the screen's back to raised controls.
inline constexpr Color Background = Color::FromHex(0x1B1230);
inline constexpr Color Surface = Color::FromHex(0x2A1F47);
inline constexpr Color Raised = Color::FromHex(0x3B2D63);
inline constexpr Color Outline = Color::FromHex(0x5C4B8C);
// Dims what lies behind a dialog.
inline constexpr Color Scrim = Color::FromHex(0x0B0618B3, true);

inline constexpr Color Text = Color::FromHex(0xF2EEFB);
inline constexpr Color TextMuted = Color::FromHex(0xB4AACF);
// The one accent (buttons that matter, prices, fills, highlights) and text drawn on it.
inline constexpr Color Accent = Color::FromHex(0xFFB545);
inline constexpr Color OnAccent = Color::FromHex(0x24163D);
inline constexpr Color Danger = Color::FromHex(0xE5484D);

// Type scale, in canvas pixels.
inline constexpr int TitleSize = 56;
inline constexpr int HeadingSize = 32;
inline constexpr int SubheadingSize = 26;
inline constexpr int BodySize = 22;
inline constexpr int SmallSize = 18;

// The same scale grouped by role, as the progression screens name it.
struct Type {
    static constexpr int Caption = SmallSize;
    static constexpr int Body = BodySize;
    static constexpr int Subtitle = SubheadingSize;
    static constexpr int Title = HeadingSize;
    static constexpr int Display = TitleSize;
};

// Spacing steps, in canvas pixels.
inline constexpr float SpaceXSmall = 4.0f;
inline constexpr float SpaceSmall = 8.0f;
inline constexpr float SpaceMedium = 16.0f;
inline constexpr float SpaceLarge = 24.0f;
inline constexpr float SpaceXLarge = 40.0f;

// The default controls in the theme: raised grounds, light text, accent marks.
inline Engine::ControlStyle Controls()
{
    Engine::ControlStyle style;
    style.Background = Raised;
    style.Text = Text;
    style.Placeholder = TextMuted.WithAlpha(0.7f);
    style.Accent = Accent;
    style.FontSize = BodySize;
    style.Padding = SpaceMedium;
    return style;
}

// Buttons that are not the main action: a raised ground with light text (a default button is
// filled with the style's accent).
inline Engine::ControlStyle SecondaryControls()
{
    Engine::ControlStyle style = Controls();
    style.Accent = Raised;
    return style;
}

// The same on the accent, for a dialog's main action.
inline Engine::ControlStyle PrimaryControls()
{
    Engine::ControlStyle style = Controls();
    style.Background = Accent;
    style.Text = OnAccent;
    return style;
}

} // namespace Tazmerin::Theme

// Client classes live in the global namespace and say Theme:: there too.
namespace Theme = Tazmerin::Theme;
